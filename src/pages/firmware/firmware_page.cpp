/*
 * Builds and drives the firmware page, which has three tabs. The first tab uploads an application
 * image to the board's bootloader over the station link. The other two tabs hand a chosen image
 * file to an external probe program, either J-Link Commander or OpenOCD. The constructor reads the
 * probe settings, builds the tabs and a separate output window, and connects the ProbeRun signals
 * to that window and to the station log. Loading a file, directly or through a background read,
 * ends in acceptFirmware, which checks the image against the chosen frame options before replacing
 * firmware_. startUpload hands a copy of that image to the station, and the station's progress and
 * outcome come back through queued calls that end in uploadEnded.
 */
#include "firmware_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

#include "background_work.h"
#include "commands.h"
#include "frames.h"
#include "ini_file.h"
#include "number_text.h"
#include "errors.h"
#include "file_io.h"
#include "probe.h"
#include "settings_files.h"
#include "station.h"
#include "texts.h"

namespace orq {

ORQ_PAGE_ROW(firmware) = {QT_TRANSLATE_NOOP("orq", "固件升级"), nullptr, "TabSheet_binup", "HELP_BINUP", 80, makePage<FirmwarePage>};

namespace {

const QString kSettingsFile = QString::fromLatin1(binup_set::kFile);
// QT_TRANSLATE_NOOP only marks these strings for the translation tools. Each use passes them
// through QCoreApplication::translate with the same "orq" context; a different context would leave
// them untranslated.
const char* const kTitle = QT_TRANSLATE_NOOP("orq", "ORQzu地面站");
const char* const kUploadNote = QT_TRANSLATE_NOOP("orq", "  注意：APP固件升级功能必须配合ORQ官方BootLoader使用。");
const char* const kProbeNote = QT_TRANSLATE_NOOP("orq", "  注意：使用此功能时请使用SWD连接目标板。");
const char* const kConfirmTitle = QT_TRANSLATE_NOOP("orq", "确认烧写");
const char* const kConfirmText = QT_TRANSLATE_NOOP("orq", "确认烧写？？（烧写需使用SWD连接Zerava飞控，飞控需USB或电调供电。）");
const char* const kImageFilter = QT_TRANSLATE_NOOP("orq", "bin格式固件 (*.bin);;所有文件 (*)");

// A bold red warning line, placed at the top of the upload tab and both probe tabs.
QLabel* noteLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #c0392b;"));
    return l;
}

// The prefix must be a marked literal so that translate can find it. The version is appended in
// numberText's two-place form.
QString versionCaption(const char* prefix, float version) {
    return QCoreApplication::translate("orq", prefix) + numberText(static_cast<double>(version), 2);
}

}  // namespace

FirmwarePage::FirmwarePage(Station& st, QWidget* parent) : Page(st, parent), probe_(std::make_unique<ProbeRun>()) {
    setObjectName(QStringLiteral("TForm_binup"));
    // The defaults open modal Qt dialogs parented to this page. getOpenFileName returns an empty
    // string on cancel, and every caller treats that as "do nothing".
    askOpenName = [this](const QString& title, const QString& filter, const QString& start) {
        return QFileDialog::getOpenFileName(this, title, start, filter);
    };
    confirm = [this](const QString& title, const QString& text) {
        // Any answer but Ok counts as no, including closing the box.
        return QMessageBox::question(this, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    message = [this](const QString& text) { QMessageBox::information(this, QCoreApplication::translate("orq", kTitle), text); };

    // The settings are read only here. Later edits live in probeSettings until saveSettings writes
    // them back.
    IniFile ini;
    st.loadSettingsFile(ini, kSettingsFile);
    auto text = [&](const SettingKey& key) { return QString::fromStdString(readSettingText(ini, key)); };
    // The comparison ignores case. Any other value, including an empty one, selects J-Link
    // Commander.
    probeSettings.openocd = text(binup_set::kBackend).compare(QLatin1String("openocd"), Qt::CaseInsensitive) == 0;
    probeSettings.jlinkProgram = text(binup_set::kJLink);
    probeSettings.openocdProgram = text(binup_set::kOpenOcd);
    probeSettings.openocdInterface = text(binup_set::kOpenOcdInterface);
    probeSettings.lastOpenPilot = text(binup_set::kLastOpenPilot);
    probeSettings.lastTauLabs = text(binup_set::kLastTauLabs);
    probeSettings.lastImage = text(binup_set::kLastImage);

    auto* v = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("RzPageControl_binup"));
    tabs->setTabPosition(QTabWidget::West);
    tabs->addTab(buildUploadTab(), QCoreApplication::translate("orq", "APP固件在线升级"));
    // buildProbeTab(true) fills probeToolLabel[0] and buildProbeTab(false) fills
    // probeToolLabel[1]. Both must exist before showProbeTool runs, because it writes to both
    // labels without a null check.
    tabs->addTab(buildProbeTab(true), QCoreApplication::translate("orq", "ORQ固件烧写"));
    tabs->addTab(buildProbeTab(false), QCoreApplication::translate("orq", "自定义烧写"));
    // Tab indexes follow the order added: 0 is the upload tab, 1 the ORQ probe tab, 2 the custom
    // tab. The page opens on index 1.
    tabs->setCurrentIndex(1);
    v->addWidget(tabs);
    showProbeTool();

    // The output window is a plain non-modal dialog owned by the page. It is hidden and shown,
    // never recreated, so the text of the last run stays until probeWrite clears it.
    probeWindow = new QDialog(this);
    probeWindow->setWindowTitle(QCoreApplication::translate("orq", "烧写输出"));
    probeWindow->resize(640, 360);
    auto* pw = new QVBoxLayout(probeWindow);
    probeOutput = new QPlainTextEdit(probeWindow);
    probeOutput->setReadOnly(true);
    // Only the newest 5000 lines are kept; older blocks are dropped as new ones arrive.
    probeOutput->setMaximumBlockCount(5000);
    probeOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pw->addWidget(probeOutput);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, probeWindow);
    // Close only hides the window; the "烧写输出…" button on either probe tab shows it again.
    connect(close, &QDialogButtonBox::rejected, probeWindow, &QDialog::hide);
    pw->addWidget(close);

    // Each complete line that ProbeRun reports goes both to the window and to the station log.
    connect(probe_.get(), &ProbeRun::outputLine, this, [this](const QString& line) {
        probeOutput->appendPlainText(line);
        station().AddLog(line);
    });
    // The success flag is not used here, because the summary already says it. This re-enables the
    // four image buttons that probeWrite disabled. The two bootloader buttons are not in the list,
    // so they stay disabled.
    connect(probe_.get(), &ProbeRun::finished, this, [this](bool, const QString& summary) {
        probeOutput->appendPlainText(summary);
        station().AddLog(summary);
        for (QPushButton* b : {openPilot, tauLabs, custom103, custom407}) b->setEnabled(true);
    });
    // A version report from the board refreshes the four device labels on the upload tab.
    connect(&st, &Station::versionReported, this, &FirmwarePage::showVersion);
}

FirmwarePage::~FirmwarePage() {
    // The upload posts its progress to this page: it must have ended first.
    station().endUpload();
}

// Creates the upload tab, stores each widget in its public member, and connects the link, load and
// write buttons.
QWidget* FirmwarePage::buildUploadTab() {
    auto* tab = new QWidget(this);
    auto* v = new QVBoxLayout(tab);
    v->addWidget(noteLabel(QCoreApplication::translate("orq", kUploadNote), tab));

    auto* info = new QGroupBox(QCoreApplication::translate("orq", "下位机信息"), tab);
    auto* ig = new QGridLayout(info);
    // Each label gets an object name so it can be found by name. The caption passed in is its text
    // until showVersion or acceptFirmware replaces it.
    auto label = [](const QString& caption, const char* objectName, QWidget* parent) {
        auto* l = new QLabel(caption, parent);
        l->setObjectName(QLatin1String(objectName));
        return l;
    };
    blVersion = label(QCoreApplication::translate("orq", "Bootloader版本："), "lbl_bl_ver", info);
    hwVersion = label(QCoreApplication::translate("orq", "硬件版本："), "lbl_hw_ver", info);
    hwType = label(QCoreApplication::translate("orq", "硬件名称："), "lbl_hw_type", info);
    swVersion = label(QCoreApplication::translate("orq", "软件版本："), "lbl_sw_ver", info);
    ig->addWidget(blVersion, 0, 0);
    ig->addWidget(hwVersion, 0, 1);
    ig->addWidget(hwType, 1, 0);
    ig->addWidget(swVersion, 1, 1);
    linkButton = new QPushButton(QCoreApplication::translate("orq", "连接下位机"), info);
    linkButton->setObjectName(QStringLiteral("btn_link"));
    linkButton->setToolTip(QCoreApplication::translate("orq", "让下位机进入Bootloader"));
    // The link button spans both info rows in the third column.
    ig->addWidget(linkButton, 0, 2, 2, 1);
    connect(linkButton, &QPushButton::clicked, this, &FirmwarePage::connectBoard);
    v->addWidget(info);

    auto* kinds = new QGroupBox(QCoreApplication::translate("orq", "连接方式"), tab);
    kinds->setObjectName(QStringLiteral("rdg_link_model"));
    auto* kl = new QVBoxLayout(kinds);
    linkKind = new QButtonGroup(this);
    // Button ids run from 0 to kFrameKindCustom inclusive, so the id is the frame kind that
    // checkedId later hands to UploadOptions. The group is exclusive, and button 0 is checked
    // below, so checkedId always returns one of these ids.
    for (int i = 0; i <= kFrameKindCustom; ++i) {
        auto* r = new QRadioButton(QCoreApplication::translate("orq", frameKindCaption(i)), kinds);
        linkKind->addButton(r, i);
        kl->addWidget(r);
    }
    linkKind->button(0)->setChecked(true);
    auto* lenRow = new QHBoxLayout;
    lenRow->addWidget(new QLabel(QCoreApplication::translate("orq", "自定义帧长度："), kinds));
    frameLength = new QSpinBox(kinds);
    frameLength->setObjectName(QStringLiteral("num_fream_len"));
    // The frame's length byte holds the image bytes + 2: 260 is the most a
    // frame can be.
    frameLength->setRange(kMinCustomFrameLen, kMaxCustomFrameLen);
    frameLength->setValue(100);
    lenRow->addWidget(frameLength);
    // %2 appears twice, so the maximum is shown both as the upper bound and as the largest frame
    // the length byte can describe.
    lenRow->addWidget(new QLabel(QCoreApplication::translate("orq", "字节（%1～%2：帧内长度字节最多表示%2字节的帧）")
                                     .arg(kMinCustomFrameLen)
                                     .arg(kMaxCustomFrameLen),
                                 kinds));
    lenRow->addStretch(1);
    kl->addLayout(lenRow);
    v->addWidget(kinds);

    progress = new QProgressBar(tab);
    progress->setObjectName(QStringLiteral("sProgressBar_update"));
    // The upload's progress value is set as it comes, so it reads as a percentage. QProgressBar
    // ignores values outside 0–100.
    progress->setRange(0, 100);
    progress->setValue(0);
    v->addWidget(progress);

    auto* file = new QGroupBox(QCoreApplication::translate("orq", "固件信息"), tab);
    auto* fg = new QGridLayout(file);
    binFileName = label(QCoreApplication::translate("orq", "已选文件："), "lbl_binfilename", file);
    binHwType = label(QCoreApplication::translate("orq", "适用硬件名称："), "lbl_bin_hw_type", file);
    binHwVersion = label(QCoreApplication::translate("orq", "适用硬件版本："), "lbl_bin_hw_ver", file);
    binSwVersion = label(QCoreApplication::translate("orq", "固件版本："), "lbl_bin_sw_ver", file);
    binLength = label(QCoreApplication::translate("orq", "固件大小："), "lbl_binlen", file);
    binAddress = label(QCoreApplication::translate("orq", "地址："), "lbl_bin_address", file);
    // The file name and address can be selected, so the user can copy them.
    binFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    binAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fg->addWidget(binFileName, 0, 0, 1, 2);
    fg->addWidget(binHwType, 1, 0);
    fg->addWidget(binHwVersion, 1, 1);
    fg->addWidget(binSwVersion, 2, 0);
    fg->addWidget(binLength, 2, 1);
    fg->addWidget(binAddress, 3, 0, 1, 2);
    loadButton = new QPushButton(QCoreApplication::translate("orq", "载入固件"), file);
    loadButton->setObjectName(QStringLiteral("btn_loadbin"));
    writeButton = new QPushButton(QCoreApplication::translate("orq", "写入固件"), file);
    writeButton->setObjectName(QStringLiteral("btn_binupdata"));
    fg->addWidget(loadButton, 0, 2);
    fg->addWidget(writeButton, 2, 2);
    fg->setColumnStretch(0, 1);
    fg->setColumnStretch(1, 1);
    // An empty path means the dialog was cancelled and nothing happens. A chosen file is read off
    // the window thread, and the dialog starts at the station's program data location.
    connect(loadButton, &QPushButton::clicked, this, [this] {
        const QString path = askOpenName(QCoreApplication::translate("orq", "载入固件"), QCoreApplication::translate("orq", "固件文件 (*.orq *.bin *.hex *.ihex *.srec *.s19 *.s28 *.s37 *.mot *.elf *.axf);;ORQ固件 (*.orq);;bin固件 (*.bin);;Intel HEX (*.hex *.ihex);;S-record (*.srec *.s19 *.s28 *.s37 *.mot);;ELF (*.elf *.axf);;所有文件 (*)"),
                                         station().PROGRAM_DATA_FILE);
        if (!path.isEmpty()) loadFirmwareInBackground(path);
    });
    connect(writeButton, &QPushButton::clicked, this, &FirmwarePage::startUpload);
    v->addWidget(file);
    v->addStretch(1);
    return tab;
}

// maker selects which tab is built: true gives the ORQ tab with fixed-purpose buttons, false the
// custom tab with one button per chip. Both tabs get a tool label, a settings button and an output
// button.
QWidget* FirmwarePage::buildProbeTab(bool maker) {
    auto* tab = new QWidget(this);
    auto* v = new QVBoxLayout(tab);
    v->addWidget(noteLabel(QCoreApplication::translate("orq", kProbeNote), tab));
    // Buttons are added to the tab's layout in the order they are created, so creation order is
    // display order.
    auto button = [&](const QString& caption, const char* objectName) {
        auto* b = new QPushButton(caption, tab);
        b->setObjectName(QLatin1String(objectName));
        b->setMinimumHeight(36);
        v->addWidget(b);
        return b;
    };
    if (maker) {
        // The maker's bootloader images are not carried by this program.
        bootloaderF103 = button(QCoreApplication::translate("orq", "写入 Mirelo BootLoader"), "btn_write_bl_f103");
        bootloaderF407 = button(QCoreApplication::translate("orq", "写入 Zerava BootLoader"), "btn_write_bl_f407");
        // Nothing in this page enables these two buttons.
        bootloaderF103->setEnabled(false);
        bootloaderF407->setEnabled(false);
        openPilot = button(QCoreApplication::translate("orq", "写入 Zerava OpenPilot 固件"), "btn_write_pilot_cc3d");
        tauLabs = button(QCoreApplication::translate("orq", "写入 Zerava TauLabs 固件"), "btn_write_pilot_taulabs");
        openPilot->setToolTip(QCoreApplication::translate("orq", "选择OpenPilot固件文件（bin），经SWD写入Zerava飞控（STM32F407VG）"));
        tauLabs->setToolTip(QCoreApplication::translate("orq", "选择TauLabs固件文件（bin），经SWD写入Zerava飞控（STM32F407VG）"));
        // Both buttons go through writeFlightImage, which always programs the F407 target.
        connect(openPilot, &QPushButton::clicked, this, [this] { writeFlightImage(true); });
        connect(tauLabs, &QPushButton::clicked, this, [this] { writeFlightImage(false); });
    } else {
        custom103 = button(QCoreApplication::translate("orq", "写入STM32F103C8 && CB"), "btn1");
        custom407 = button(QCoreApplication::translate("orq", "写入STM32F407VG"), "btn2");
        connect(custom103, &QPushButton::clicked, this, [this] { writeCustom(kTargetF103); });
        connect(custom407, &QPushButton::clicked, this, [this] { writeCustom(kTargetF407); });
    }
    auto* toolRow = new QHBoxLayout;
    // A reference to the array slot, so assigning tool stores the label in probeToolLabel[0] for
    // the maker tab and in probeToolLabel[1] for the custom tab.
    QLabel*& tool = probeToolLabel[maker ? 0 : 1];
    tool = new QLabel(tab);
    toolRow->addWidget(tool, 1);
    auto* setup = new QPushButton(QCoreApplication::translate("orq", "烧写工具设置…"), tab);
    connect(setup, &QPushButton::clicked, this, &FirmwarePage::editProbeSettings);
    toolRow->addWidget(setup);
    auto* output = new QPushButton(QCoreApplication::translate("orq", "烧写输出…"), tab);
    // show() does not block and does not clear the window, so it shows the last run's output.
    connect(output, &QPushButton::clicked, this, [this] { probeWindow->show(); });
    toolRow->addWidget(output);
    v->addStretch(1);
    v->addLayout(toolRow);
    return tab;
}

// The file is loaded first and only these seven keys are overwritten, so any other keys in it
// survive. The backend is written in lower case as "openocd" or "jlink", which the constructor
// reads back without regard to case.
void FirmwarePage::saveSettings() {
    IniFile ini;
    station().loadSettingsFile(ini, kSettingsFile);
    auto put = [&](const SettingKey& key, const QString& value) { writeSettingText(ini, key, value.toStdString()); };
    put(binup_set::kBackend, probeSettings.openocd ? QStringLiteral("openocd") : QStringLiteral("jlink"));
    put(binup_set::kJLink, probeSettings.jlinkProgram);
    put(binup_set::kOpenOcd, probeSettings.openocdProgram);
    put(binup_set::kOpenOcdInterface, probeSettings.openocdInterface);
    put(binup_set::kLastOpenPilot, probeSettings.lastOpenPilot);
    put(binup_set::kLastTauLabs, probeSettings.lastTauLabs);
    put(binup_set::kLastImage, probeSettings.lastImage);
    station().saveSettingsFile(ini, kSettingsFile);
}

// Returns true, letting the page close, when no probe program runs. Otherwise the user decides. An
// upload in progress is not asked about here; closing() stops it.
bool FirmwarePage::closeQuery() {
    if (!probe_->running()) return true;
    return confirm(QCoreApplication::translate("orq", "烧写未完成"),
                   QCoreApplication::translate("orq", "%1 仍在烧写，现在退出会中断它，目标板上的固件可能不完整。确定退出？").arg(probe_->program()));
}

// Stops an application upload that is still running when the page closes.
void FirmwarePage::closing() { station().stopUpload(); }

void FirmwarePage::showVersion() {
    // The same captions as the program settings page shows.
    const FlightRecord& r = station().record();
    blVersion->setText(versionCaption(QT_TRANSLATE_NOOP("orq", "Bootloader版本：V"), r.VER_BOOTLOADER));
    // The hardware name changes only when hardwareName knows the type. For an unknown type the
    // previous text stays.
    if (const char* name = hardwareName(r.HARDWARE_TYPE)) hwType->setText(QCoreApplication::translate("orq", "硬件名称：") + QCoreApplication::translate("orq", name));
    hwVersion->setText(versionCaption(QT_TRANSLATE_NOOP("orq", "硬件版本：V"), r.VER_HARDWARE));
    swVersion->setText(versionCaption(QT_TRANSLATE_NOOP("orq", "软件版本：V"), r.VER_SOFTWARE));
}

// The synchronous form of loading a file. The path is encoded with QFile::encodeName for the
// std::string file API. It returns acceptFirmware's verdict, so a refused file leaves firmware_
// unchanged.
bool FirmwarePage::loadFirmware(const QString& path) {
    FirmwareImage img;
    Fault fault;
    const bool read = loadFirmwareFile(QFile::encodeName(path).toStdString(), &img, &fault);
    return acceptFirmware(path, std::move(img), read, fault);
}

void FirmwarePage::loadFirmwareInBackground(const QString& path) {
    // The worker's three results travel together in one shared_ptr, so a single value moves from
    // the worker to the callback.
    struct Read {
        FirmwareImage image;
        Fault fault;
        bool ok = false;
    };
    // The load button is disabled while the file is read, so a second read cannot start. It comes
    // back on only if no upload has started in the meantime, because an upload also keeps it
    // disabled.
    loadButton->setEnabled(false);
    runInBackground<std::shared_ptr<Read>>(
        this, QCoreApplication::translate("orq", "正在读取固件文件……"),
        [file = QFile::encodeName(path).toStdString()] {
            auto r = std::make_shared<Read>();
            r->ok = loadFirmwareFile(file, &r->image, &r->fault);
            return r;
        },
        [this, path](std::shared_ptr<Read> r) {
            loadButton->setEnabled(!station().uploading());
            acceptFirmware(path, std::move(r->image), r->ok, r->fault);
        });
}

// Checks run in order: a failed read, then an image that does not fit the current frame options.
// Each refusal shows a message, emits firmwareLoaded(false) and returns before any label or
// firmware_ changes. Only an accepted image updates the labels and replaces firmware_.
bool FirmwarePage::acceptFirmware(const QString& path, FirmwareImage img, bool read, const Fault& fault) {
    if (!read) {
        message(QCoreApplication::translate("orq", "无法载入 %1：%2").arg(QFileInfo(path).fileName(), faultShown(fault)));
        emit firmwareLoaded(false);
        return false;
    }
    UploadOptions opt;
    // The frame options in force at load time are used here. startUpload checks them again,
    // because the user can change them afterwards.
    opt.frameKind = linkKind->checkedId();
    opt.customFrameLen = frameLength->value();
    // checkUpload fills D and F, but only its verdict is used here.
    int D = 0, F = 0;
    Reason reason;
    if (!checkUpload(img, opt, &D, &F, &reason)) {
        message(QCoreApplication::translate("orq", "无法载入 %1：%2").arg(QFileInfo(path).fileName(), reason.shown()));
        emit firmwareLoaded(false);
        return false;
    }
    // An image without a header is still accepted; the message only informs the user.
    if (!img.hasHeader) message(QCoreApplication::translate("orq", text::kCustomFirmware));
    binFileName->setText(QCoreApplication::translate("orq", "固件名称：") + QFileInfo(path).fileName());
    binFileName->setToolTip(QFileInfo(path).absoluteFilePath());
    if (img.hasHeader) {
        if (const char* name = hardwareName(img.hwType)) binHwType->setText(QCoreApplication::translate("orq", "适用硬件名称：") + QCoreApplication::translate("orq", name));
        // Versions as the device's labels beside them show theirs.
        binHwVersion->setText(QCoreApplication::translate("orq", "适用硬件版本：V") + numberText(img.hwVersion / 100.0, 2));
        binSwVersion->setText(QCoreApplication::translate("orq", "固件版本：V") + numberText(img.swVersion / 100.0, 2));
    } else {
        // The header values of the firmware before are kept, only not shown.
        img.hwType = firmware_.hwType;
        img.hwVersion = firmware_.hwVersion;
        img.swVersion = firmware_.swVersion;
        binHwType->setText(QCoreApplication::translate("orq", "适用硬件名称：无"));
        binHwVersion->setText(QCoreApplication::translate("orq", "适用硬件版本：无"));
        binSwVersion->setText(QCoreApplication::translate("orq", "固件版本：无"));
    }
    binLength->setText(QCoreApplication::translate("orq", "固件大小：") + QString::number(img.data.size()));
    // Where the bootloader puts the program only the board knows: the
    // range is shown for the user to judge, never checked against a guess.
    binAddress->setText(img.hasAddress ? QCoreApplication::translate("orq", "地址：%1（%2）")
                                             .arg(QString::fromStdString(addressRange(img, "–")), QString::fromLatin1(formatName(img.format)))
                                       : QCoreApplication::translate("orq", "地址：无（文件中没有地址）"));
    // firmware_ is replaced last, after every label has been filled from img.
    firmware_ = std::move(img);
    // The log shows the path with native separators and the image size in bytes.
    station().AddLog(QCoreApplication::translate("orq", "已载入固件 %1（%2 字节）").arg(QDir::toNativeSeparators(path)).arg(firmware_.data.size()));
    emit firmwareLoaded(true);
    return true;
}

// Passes bootloaderAnswerMs, 2000 unless changed, as the time to wait for the bootloader's answer.
void FirmwarePage::connectBoard() { station().enterBootloader(bootloaderAnswerMs); }

bool FirmwarePage::uploading() const { return station().uploading(); }

// Covers every control that could change the image or the frame options, or start another link or
// upload, while an upload runs.
void FirmwarePage::setUploadControlsEnabled(bool on) {
    for (QAbstractButton* b : linkKind->buttons()) b->setEnabled(on);
    frameLength->setEnabled(on);
    linkButton->setEnabled(on);
    loadButton->setEnabled(on);
    writeButton->setEnabled(on);
}

// Three checks run in order: an image is loaded, the link is open, and the image fits the current
// frame options. Each refusal shows a message and leaves every control enabled.
void FirmwarePage::startUpload() {
    Station& st = station();
    if (firmware_.data.empty()) {
        message(QCoreApplication::translate("orq", text::kLoadFirmwareFirst));
        return;
    }
    if (!st.linkOpen()) {
        message(QCoreApplication::translate("orq", "请先打开与飞控的连接，再写入固件"));
        return;
    }
    UploadOptions opt;
    opt.frameKind = linkKind->checkedId();
    opt.customFrameLen = frameLength->value();
    int D = 0, F = 0;
    Reason reason;
    if (!checkUpload(firmware_, opt, &D, &F, &reason)) {
        // The reason is shown alone here, without the file-name prefix used at load time.
        message(reason.shown());
        return;
    }
    // The controls stay disabled until uploadEnded runs.
    setUploadControlsEnabled(false);
    progress->setValue(0);
    // The worker gets its own copy: nothing it reads changes under it.
    auto image = std::make_shared<const FirmwareImage>(firmware_);
    st.startUpload(
        image, opt,
        [this](int p) { QMetaObject::invokeMethod(progress, [this, p] { progress->setValue(p); }, Qt::QueuedConnection); },
        [this](UploadOutcome outcome, const Reason& why) {
            // why is copied into the queued lambda, so the Reason does not need to outlive this
            // callback.
            QMetaObject::invokeMethod(this, [this, outcome, why] { uploadEnded(outcome, why.shown()); }, Qt::QueuedConnection);
        });
}

// The controls are re-enabled and the bar reset before the signal and the message box.
// uploadFinished reports true for both Verified and Unconfirmed. Unconfirmed shows the success
// text followed by kNotConfirmed.
void FirmwarePage::uploadEnded(UploadOutcome outcome, const QString& reason) {
    setUploadControlsEnabled(true);
    progress->setValue(0);
    emit uploadFinished(outcome != UploadOutcome::Failed);
    // A failure is as plain as a success: a box with the reason.
    if (outcome == UploadOutcome::Failed) message(QCoreApplication::translate("orq", "固件升级失败：%1").arg(reason));
    if (outcome == UploadOutcome::Verified) message(QCoreApplication::translate("orq", text::kUpgradeDoneBox));
    if (outcome == UploadOutcome::Unconfirmed)
        message(QCoreApplication::translate("orq", text::kUpgradeDoneBox) + QStringLiteral("\n\n") + QCoreApplication::translate("orq", text::kNotConfirmed));
}

// --- probe programming -------------------------------------------------

QString FirmwarePage::jlinkCommandPath() const {
    // Uses the XDG templates folder, or the current working directory when that folder is not
    // found. probeWrite rewrites the file before each J-Link run.
    QString folder = templatesFolder();
    if (folder.isEmpty()) folder = QDir::currentPath();
    return QDir(folder).filePath(QStringLiteral("write.jlink"));
}

// A setting that contains '/' is taken as a path and must be an existing executable file. A
// relative path such as "bin/openocd" resolves against the current directory. A bare name such as
// "openocd" is searched on PATH, and an empty setting finds nothing.
QString FirmwarePage::probeProgram(QString* missing) const {
    const QString configured = probeSettings.openocd ? probeSettings.openocdProgram : probeSettings.jlinkProgram;
    QString found;
    if (configured.contains(QLatin1Char('/'))) {
        const QFileInfo fi(configured);
        if (fi.isFile() && fi.isExecutable()) found = fi.absoluteFilePath();
    } else if (!configured.isEmpty()) {
        found = QStandardPaths::findExecutable(configured);
    }
    // When nothing is found, an empty string is returned and *missing holds a message for the
    // chosen backend, so missing must not be null.
    if (found.isEmpty()) {
        *missing = probeSettings.openocd
                       ? QCoreApplication::translate("orq", "找不到烧写程序 OpenOCD（%1）。\n\n请安装 Debian 软件包 openocd，"
                                        "或在“烧写工具设置”中填写 openocd 的完整路径。")
                             .arg(configured)
                       : QCoreApplication::translate("orq", "找不到烧写程序 J-Link Commander（%1）。\n\n请安装 SEGGER 的 J-Link 软件包"
                                        "（提供 JLinkExe），或在“烧写工具设置”中填写 JLinkExe 的完整路径；"
                                        "使用 ST-Link 等其他烧写器时，请改用 OpenOCD。")
                             .arg(configured);
    }
    return found;
}

// Refuses while a run is active or when no program is found. For J-Link, it also refuses if the
// command file cannot be written. Only after those checks does it disable the image buttons, clear
// and show the output window, and start the program. True means start was called; a program that
// then fails to start is reported by ProbeRun::finished, which also re-enables the buttons.
bool FirmwarePage::probeWrite(const QString& image, int target) {
    if (probe_->running()) {
        message(QCoreApplication::translate("orq", "%1 仍在运行，请等它结束。").arg(probe_->program()));
        return false;
    }
    QString missing;
    const QString program = probeProgram(&missing);
    if (program.isEmpty()) {
        message(missing);
        return false;
    }
    QStringList arguments;
    if (probeSettings.openocd) {
        // The same flash address constant serves both backends.
        arguments = openocdArguments(probeSettings.openocdInterface, target, image, QString::fromLatin1(kFlashAddress));
    } else {
        const QString commandPath = jlinkCommandPath();
        // The image path is converted to the local 8-bit encoding, because the command file is
        // plain text read by JLinkExe.
        const std::string content = jlinkCommandFile(image.toLocal8Bit().toStdString(), target, kFlashAddress);
        std::string why;
        if (!replaceFile(commandPath.toLocal8Bit().toStdString(), content, &why)) {
            message(localizedError(why) + QLatin1Char('\n') + QCoreApplication::translate("orq", "烧写没有开始。"));
            return false;
        }
        // JLinkExe receives only the path of the command file; everything else is inside that
        // file.
        arguments = {commandPath};
    }
    // These four buttons stay disabled until the finished handler set up in the constructor runs.
    for (QPushButton* b : {openPilot, tauLabs, custom103, custom407}) b->setEnabled(false);
    probeOutput->clear();
    const QString started = QCoreApplication::translate("orq", "开始烧写：%1 %2").arg(program, arguments.join(QLatin1Char(' ')));
    probeOutput->appendPlainText(started);
    station().AddLog(started);
    probeWindow->show();
    probe_->start(program, arguments);
    return true;
}

void FirmwarePage::writeCustom(int target) {
    // The dialog starts at the last image chosen, or at the program data location when none was.
    // lastImage is updated before probeWrite, so it is kept even if the write is refused. It
    // reaches the file only through saveSettings.
    const QString start = probeSettings.lastImage.isEmpty() ? station().PROGRAM_DATA_FILE : probeSettings.lastImage;
    const QString path = askOpenName(QCoreApplication::translate("orq", "选择要烧写的固件"),
                                     QCoreApplication::translate("orq", "ORQBootloader固件 (*.orqbl);;bin格式固件 (*.bin);;所有文件 (*)"), start);
    if (path.isEmpty()) return;
    probeSettings.lastImage = path;
    probeWrite(path, target);
}

// The user confirms before choosing a file. last is a reference to the setting for the chosen
// kind, so assigning to it updates lastOpenPilot or lastTauLabs. Both kinds always go to the F407
// target.
void FirmwarePage::writeFlightImage(bool openPilotImage) {
    const QString second = openPilotImage ? QCoreApplication::translate("orq", "烧写OpenPilot固件后，请使用ORQ官方提供的OpenPilot地面站！")
                                          : QCoreApplication::translate("orq", "烧写Taulabs固件后，请使用ORQ官方提供的Taulabs地面站！");
    if (!confirm(QCoreApplication::translate("orq", kConfirmTitle), QCoreApplication::translate("orq", kConfirmText) + QStringLiteral("\n\n") + second)) return;
    QString& last = openPilotImage ? probeSettings.lastOpenPilot : probeSettings.lastTauLabs;
    const QString path = askOpenName(openPilotImage ? QCoreApplication::translate("orq", "选择 Zerava OpenPilot 固件")
                                                    : QCoreApplication::translate("orq", "选择 Zerava TauLabs 固件"),
                                     QCoreApplication::translate("orq", kImageFilter), last.isEmpty() ? station().PROGRAM_DATA_FILE : last);
    if (path.isEmpty()) return;
    last = path;
    probeWrite(path, kTargetF407);
}

void FirmwarePage::showProbeTool() {
    const QString text = probeSettings.openocd
                             ? QCoreApplication::translate("orq", "烧写工具：OpenOCD（%1，%2）").arg(probeSettings.openocdProgram, probeSettings.openocdInterface)
                             : QCoreApplication::translate("orq", "烧写工具：J-Link Commander（%1）").arg(probeSettings.jlinkProgram);
    // Both probe tabs show the same text.
    for (QLabel* l : probeToolLabel) l->setText(text);
}

// The dialog is modal. Cancel leaves probeSettings as it was. OK stores the trimmed texts and
// refreshes the tool labels, but writes nothing to the file.
void FirmwarePage::editProbeSettings() {
    QDialog d(this);
    d.setWindowTitle(QCoreApplication::translate("orq", "烧写工具设置"));
    auto* form = new QFormLayout(&d);
    auto* jlink = new QRadioButton(QCoreApplication::translate("orq", "J-Link Commander（SEGGER J-Link）"), &d);
    auto* openocd = new QRadioButton(QCoreApplication::translate("orq", "OpenOCD（ST-Link、J-Link、CMSIS-DAP 等）"), &d);
    (probeSettings.openocd ? openocd : jlink)->setChecked(true);
    form->addRow(QCoreApplication::translate("orq", "烧写程序："), jlink);
    form->addRow(QString(), openocd);
    auto* jlinkPath = new QLineEdit(probeSettings.jlinkProgram, &d);
    auto* openocdPath = new QLineEdit(probeSettings.openocdProgram, &d);
    auto* iface = new QComboBox(&d);
    iface->setEditable(true);
    iface->addItems({QStringLiteral("interface/stlink.cfg"), QStringLiteral("interface/jlink.cfg"),
                     QStringLiteral("interface/cmsis-dap.cfg")});
    // The combo box is editable, so any text typed there becomes the interface setting, not only
    // the three listed files.
    iface->setCurrentText(probeSettings.openocdInterface);
    form->addRow(QCoreApplication::translate("orq", "JLinkExe："), jlinkPath);
    form->addRow(QCoreApplication::translate("orq", "openocd："), openocdPath);
    form->addRow(QCoreApplication::translate("orq", "OpenOCD 烧写器配置："), iface);
    form->addRow(new QLabel(QCoreApplication::translate("orq", "程序名不含路径时在 PATH 中查找。"), &d));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(buttons);
    if (d.exec() != QDialog::Accepted) return;
    probeSettings.openocd = openocd->isChecked();
    probeSettings.jlinkProgram = jlinkPath->text().trimmed();
    probeSettings.openocdProgram = openocdPath->text().trimmed();
    probeSettings.openocdInterface = iface->currentText().trimmed();
    showProbeTool();
}

}  // namespace orq
