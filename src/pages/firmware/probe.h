// Programming a board through a debug probe: the station does not talk to
// the probe itself but hands the work to an installed program, SEGGER's
// J-Link Commander (JLinkExe) with a command file, or OpenOCD (which drives
// ST-Link and J-Link probes alike) with its "program" command.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace orq {

enum class ProbeBackend { JLink, OpenOcd };

constexpr int kTargetF103 = 103;  // STM32F103C8/CB: Mirelo
constexpr int kTargetF407 = 407;  // STM32F407VG: Zerava
inline const char* const kFlashAddress = "0x08000000";

// The J-Link command file: the commands separated by a carriage return
// alone, the file ending in CR CR LF, as J-Link Commander is given it.
std::string jlinkCommandFile(const std::string& image, int target, const std::string& address);
// OpenOCD's command line for the same work.
QStringList openocdArguments(const QString& interfaceConfig, int target, const QString& image, const QString& address);
// The user's templates folder (XDG_TEMPLATES_DIR), or empty when there is none.
QString templatesFolder();

// One run of the probe program: its output line by line as it comes, then
// whether it succeeded (exit status 0).
class ProbeRun : public QObject {
    Q_OBJECT
public:
    explicit ProbeRun(QObject* parent = nullptr);
    ~ProbeRun() override;
    void start(const QString& program, const QStringList& arguments);
    bool running() const { return process_.state() != QProcess::NotRunning; }
    QString program() const { return program_; }

signals:
    void outputLine(const QString& line);
    void finished(bool ok, const QString& summary);

private:
    void takeOutput(bool flush);
    QProcess process_;
    QString program_;
    QByteArray pending_;
};

}  // namespace orq
