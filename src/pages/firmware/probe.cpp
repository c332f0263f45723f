/*
 * Builds the command lines for the two probe programs and runs one of them as a child process.
 * jlinkCommandFile writes the text of a J-Link Commander script, and openocdArguments builds the
 * argument list for OpenOCD. templatesFolder finds the XDG templates folder. ProbeRun wraps a
 * QProcess, turns its merged output into trimmed lines for outputLine, and emits finished with a
 * summary when the process ends or fails to start.
 */
#include "probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orq {

// Commands end in CR. A target other than F103 or F407 gets no device line. The script resets and
// halts the core, loads the image at the address, resets, runs and quits.
std::string jlinkCommandFile(const std::string& image, int target, const std::string& address) {
    std::string f = "si 1\r";
    if (target == kTargetF103) f += "exec device=stm32f103cb\r";
    if (target == kTargetF407) f += "exec device=stm32f407vg\r";
    f += "r\rh\rloadbin " + image + " " + address + "\rr\rg\rq\r\r\n";
    return f;
}

QStringList openocdArguments(const QString& interfaceConfig, int target, const QString& image, const QString& address) {
    // Any target other than kTargetF103 gets the F4 configuration.
    const QString targetConfig = target == kTargetF103 ? QStringLiteral("target/stm32f1x.cfg") : QStringLiteral("target/stm32f4x.cfg");
    // The image is quoted for OpenOCD's own command parser.
    QString quoted = image;
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again. For example, a"b becomes a\"b.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return {QStringLiteral("-f"), interfaceConfig, QStringLiteral("-f"), targetConfig, QStringLiteral("-c"),
            QStringLiteral("program \"%1\" verify reset exit %2").arg(quoted, address)};
}

// Returns empty when user-dirs.dirs cannot be opened, has no templates key, names the home folder,
// or names something that is not a directory.
QString templatesFolder() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    QFile f(config + QStringLiteral("/user-dirs.dirs"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.startsWith(QLatin1String("XDG_TEMPLATES_DIR="))) continue;
        // 18 is the length of "XDG_TEMPLATES_DIR=", so this keeps only the value.
        QString dir = line.mid(18);
        // The size check keeps a lone quote character from being taken as both the opening and the
        // closing quote.
        if (dir.startsWith(QLatin1Char('"')) && dir.endsWith(QLatin1Char('"')) && dir.size() >= 2) dir = dir.mid(1, dir.size() - 2);
        // For example, "$HOME/Templates" becomes the home path followed by "/Templates".
        dir.replace(QStringLiteral("$HOME"), QDir::homePath());
        // A templates folder set to the home folder itself means "none".
        if (QDir(dir) == QDir::home() || !QFileInfo(dir).isDir()) return {};
        return dir;
    }
    return {};
}

ProbeRun::ProbeRun(QObject* parent) : QObject(parent) {
    // stderr is merged into the same channel, so both streams arrive through readyRead in order.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    connect(&process_, &QProcess::readyRead, this, [this] { takeOutput(false); });
    // The remaining output is flushed before the summary. Success means a normal exit with code 0.
    connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        takeOutput(true);
        const bool ok = status == QProcess::NormalExit && code == 0;
        emit finished(ok, ok ? QCoreApplication::translate("orq", "烧写成功：%1 正常结束").arg(program_)
                             : status == QProcess::NormalExit
                                   ? QCoreApplication::translate("orq", "烧写失败：%1 的退出码为 %2，请查看它的输出").arg(program_).arg(code)
                                   : QCoreApplication::translate("orq", "烧写失败：%1 异常结束").arg(program_));
    });
    // Only FailedToStart is handled here, because in that case QProcess emits no finished signal.
    // A crash still ends in finished with CrashExit.
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) emit finished(false, QCoreApplication::translate("orq", "烧写失败：无法启动 %1").arg(program_));
    });
}

ProbeRun::~ProbeRun() {
    // Kills a run still going when the object is destroyed and waits up to one second for it to
    // end.
    if (running()) {
        process_.kill();
        process_.waitForFinished(1000);
    }
}

void ProbeRun::start(const QString& program, const QStringList& arguments) {
    program_ = program;
    // Clearing pending_ keeps a partial line from the previous run off the new output.
    pending_.clear();
    process_.start(program, arguments);
}

// Splits at each CR or LF. For example, "a\r\nb" gives "a", then an empty piece that is dropped,
// while "b" stays pending until more output or the flush.
void ProbeRun::takeOutput(bool flush) {
    pending_ += process_.readAll();
    // J-Link Commander ends its lines with CR, CR LF or LF.
    for (;;) {
        int at = -1;
        for (int i = 0; i < pending_.size(); ++i)
            if (pending_[i] == '\n' || pending_[i] == '\r') {
                at = i;
                break;
            }
        if (at < 0) break;
        const QString line = QString::fromLocal8Bit(pending_.left(at)).trimmed();
        pending_.remove(0, at + 1);
        if (!line.isEmpty()) emit outputLine(line);
    }
    if (flush && !pending_.trimmed().isEmpty()) emit outputLine(QString::fromLocal8Bit(pending_).trimmed());
    if (flush) pending_.clear();
}

}  // namespace orq
