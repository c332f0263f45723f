// "固件升级": the application firmware written through the board's own
// bootloader over the open link, and whole images programmed through a
// debug probe by an installed probe program.
#pragma once

#include <functional>
#include <memory>

#include "firmware.h"
#include "workers.h"
#include "page.h"

class QButtonGroup;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace orq {

class ProbeRun;

// Which probe program runs and where it is; kept in BINUP.INI (its keys
// and defaults: binup_set in settings_files.h).
struct ProbeSettings {
    bool openocd = false;  // else J-Link Commander
    QString jlinkProgram, openocdProgram, openocdInterface;
    QString lastOpenPilot, lastTauLabs, lastImage;  // the image files chosen last
};

class FirmwarePage : public Page {
    Q_OBJECT
public:
    explicit FirmwarePage(Station& station, QWidget* parent = nullptr);
    ~FirmwarePage() override;

    void saveSettings() override;   // BINUP.INI
    bool closeQuery() override;     // a probe run would be cut off
    void closing() override;

    // "载入固件" with a file already chosen. A file that holds no image, or
    // one too large for the chosen frame size, is refused with a message and
    // the firmware loaded before stays.
    bool loadFirmware(const QString& path);
    // The same, read off the window's thread (a large HEX or ELF file takes
    // a moment); firmwareLoaded() tells the outcome.
    void loadFirmwareInBackground(const QString& path);
    const FirmwareImage& firmware() const { return firmware_; }
    // "连接下位机": the enter-bootloader burst, and whether the bootloader
    // answered within this long, said in the log.
    int bootloaderAnswerMs = 2000;
    void connectBoard();
    // "写入固件".
    void startUpload();
    bool uploading() const;

    // Programs `image` into the target through the probe program. False
    // (with a message shown) when nothing was started.
    bool probeWrite(const QString& image, int target);
    ProbeSettings probeSettings;
    ProbeRun* probeRun() const { return probe_.get(); }
    // The command file handed to J-Link Commander.
    QString jlinkCommandPath() const;

    QTabWidget* tabs = nullptr;
    // "APP固件在线升级"
    QLabel *blVersion = nullptr, *hwVersion = nullptr, *hwType = nullptr, *swVersion = nullptr;
    QPushButton* linkButton = nullptr;       // btn_link
    QButtonGroup* linkKind = nullptr;        // rdg_link_model
    QSpinBox* frameLength = nullptr;         // num_fream_len
    QProgressBar* progress = nullptr;        // sProgressBar_update
    QLabel *binFileName = nullptr, *binHwType = nullptr, *binHwVersion = nullptr, *binSwVersion = nullptr,
           *binLength = nullptr, *binAddress = nullptr;
    QPushButton* loadButton = nullptr;       // btn_loadbin
    QPushButton* writeButton = nullptr;      // btn_binupdata
    // "ORQ固件烧写" and "自定义烧写"
    QPushButton *bootloaderF103 = nullptr, *bootloaderF407 = nullptr, *openPilot = nullptr, *tauLabs = nullptr;
    QPushButton *custom103 = nullptr, *custom407 = nullptr;
    QLabel* probeToolLabel[2] = {};
    QDialog* probeWindow = nullptr;          // the probe program's output
    QPlainTextEdit* probeOutput = nullptr;

    // The dialogs, so that tests can answer them: a file to open (empty when
    // cancelled), an OK/Cancel question, a message.
    std::function<QString(const QString& title, const QString& filter, const QString& start)> askOpenName;
    std::function<bool(const QString& title, const QString& text)> confirm;
    std::function<void(const QString& text)> message;

signals:
    void uploadFinished(bool ok);
    // A firmware file was taken, or refused with a message.
    void firmwareLoaded(bool ok);

private:
    // A firmware read from `path` (or the reason it was not) in place of
    // the one loaded before.
    bool acceptFirmware(const QString& path, FirmwareImage img, bool read, const Fault& fault);
    QWidget* buildUploadTab();
    QWidget* buildProbeTab(bool maker);
    void showVersion();
    void setUploadControlsEnabled(bool on);
    void uploadEnded(UploadOutcome outcome, const QString& reason);
    void writeCustom(int target);
    void writeFlightImage(bool openPilotImage);
    void editProbeSettings();
    void showProbeTool();
    QString probeProgram(QString* missing) const;

    FirmwareImage firmware_;
    std::unique_ptr<ProbeRun> probe_;
};

}  // namespace orq
