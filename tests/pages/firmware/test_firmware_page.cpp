// The firmware page on its real widgets: firmware files, uploads into the
// simulated bootloader on a pseudo-terminal, and probe programming through
// a stand-in probe program that records what it was given.
#include <QButtonGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "commands.h"
#include "firmware_page.h"
#include "frames.h"
#include "probe.h"
#include "sim_process.h"
#include "page_alone.h"

using namespace orq;
using namespace orq::test;

namespace {

// The seeded generator gives the same bytes for a given seed on every run. Each byte is the low 8
// bits of one draw.
std::vector<uint8_t> randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// Opens in binary mode and overwrites, so the file holds exactly these bytes.
void writeFile(const QString& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string readAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The page with its dialogs answered by the test.
struct Firmware : PageAlone<FirmwarePage> {
    // Every text the page passes to message, in order. Tests count these to check which loads and
    // runs spoke.
    QStringList messages;
    // The file dialog's answer. Empty stands for a cancelled dialog.
    QString nextFile;
    // The confirmation's answer. The question asked is recorded as title|text.
    bool answer = true;
    QString question;
    Firmware() {
        page.message = [this](const QString& m) { messages << m; };
        page.askOpenName = [this](const QString&, const QString&, const QString&) { return nextFile; };
        page.confirm = [this](const QString& title, const QString& text) {
            question = title + "|" + text;
            return answer;
        };
    }
    // "载入固件": the file is read off the window's thread.
    bool clickLoad() {
        // The spy must exist before the click, or a signal emitted during the click would be
        // missed.
        QSignalSpy loaded(&page, &FirmwarePage::firmwareLoaded);
        QTest::mouseClick(page.loadButton, Qt::LeftButton);
        return loaded.wait(5000);
    }
    // Writes the bytes into the test's folder and loads them. Success also requires exactly one
    // new message for a file without the ORQ header (the custom-firmware note) and none for a
    // headed file.
    bool load(const std::vector<uint8_t>& bytes, const QString& name = "fw.orq") {
        nextFile = file(name);
        writeFile(nextFile, bytes);
        const int before = messages.size();
        if (!clickLoad()) return false;
        return page.firmware().data.size() > 0 && page.binFileName->text() == "固件名称：" + name &&
               messages.size() == before + (bytes.size() >= 3 && bytes[0] == 'O' && bytes[1] == 'R' && bytes[2] == 'Q' ? 0 : 1);
    }
    QStringList labels() const {
        return {page.binFileName->text(), page.binHwType->text(), page.binHwVersion->text(), page.binSwVersion->text(),
                page.binLength->text()};
    }
};

// Builds a 10-byte header, then the image: ORQ, the type, hardware and firmware versions
// big-endian, and two zero bytes. For example, hw 0x0190 = 400 is shown as V4.00, and sw 0x012C =
// 300 as V3.00.
std::vector<uint8_t> headerFile(uint8_t type, uint16_t hw, uint16_t sw, const std::vector<uint8_t>& image) {
    std::vector<uint8_t> f = {'O', 'R', 'Q', type, static_cast<uint8_t>(hw >> 8), static_cast<uint8_t>(hw),
                              static_cast<uint8_t>(sw >> 8), static_cast<uint8_t>(sw), 0, 0};
    f.resize(10 + image.size());
    std::copy(image.begin(), image.end(), f.begin() + 10);
    return f;
}

// sim.path() is the simulator's terminal. The baud must match the --baud the simulator was started
// with.
bool openSim(Station& st, const SimProcess& sim, const char* baud = "115200") {
    LinkSettings s;
    s.port = QString::fromStdString(sim.path());
    s.baud = QString::fromLatin1(baud);
    return link(st).open(s);
}

}  // namespace

TEST(FirmwarePage, OpensOnTheMakerProbeTabWithItsBootloaderButtonsDisabled) {
    Firmware f;
    EXPECT_EQ(f.page.tabs->tabText(f.page.tabs->currentIndex()), "ORQ固件烧写");
    EXPECT_EQ(f.page.tabs->tabPosition(), QTabWidget::West);
    EXPECT_FALSE(f.page.bootloaderF103->isEnabled());
    EXPECT_FALSE(f.page.bootloaderF407->isEnabled());
    // The text holds && because a single & in a button marks a shortcut letter.
    EXPECT_EQ(f.page.custom103->text(), "写入STM32F103C8 && CB");  // shown with one ampersand
}

TEST(FirmwarePage, FirmwareFilesOfEveryKind) {
    Firmware f;
    f.page.tabs->setCurrentIndex(0);
    const auto image = randomBytes(1000, 1);
    // The header example: Zerava, hardware 4.00, firmware 3.00.
    ASSERT_TRUE(f.load(headerFile(4, 0x0190, 0x012C, image)));
    EXPECT_EQ(f.labels(), QStringList({"固件名称：fw.orq", "适用硬件名称：ORQZerava飞控", "适用硬件版本：V4.00",
                                       "固件版本：V3.00", "固件大小：1000"}));
    EXPECT_EQ(f.page.firmware().data, image);
    // The CRC covers the image only, not the header.
    EXPECT_EQ(f.page.firmware().crc, crc16Arc(image.data(), image.size()));

    // A plain image: the custom-firmware message, the "无" labels, its full size.
    ASSERT_TRUE(f.load(image, "plain.bin"));
    EXPECT_EQ(f.messages.last(), "您加载的是自定义固件！");
    EXPECT_EQ(f.page.binAddress->text(), "地址：无（文件中没有地址）");
    EXPECT_EQ(f.labels(), QStringList({"固件名称：plain.bin", "适用硬件名称：无", "适用硬件版本：无", "固件版本：无",
                                       "固件大小：1000"}));

    // Hardware type 9: the hardware label stays as it was.
    ASSERT_TRUE(f.load(headerFile(9, 105, 210, image), "nine.orq"));
    EXPECT_EQ(f.labels(), QStringList({"固件名称：nine.orq", "适用硬件名称：无", "适用硬件版本：V1.05",
                                       "固件版本：V2.10", "固件大小：1000"}));

    // Refused files leave the firmware and the labels as they were.
    const QStringList before = f.labels();
    const struct {
        std::vector<uint8_t> bytes;
        const char* says;
    } refused[] = {
        {{}, "为空"},
        {{'O', 'R', 'Q', 4, 1, 0x90}, "不完整"},
        {headerFile(4, 1, 1, {}), "不完整"},
        // 65536 frames of 25 bytes (the radio's frames, the page's first item).
        {std::vector<uint8_t>(65536 * 25, 0x5A), "65535"},
    };
    for (const auto& r : refused) {
        const int shown = f.messages.size();
        f.nextFile = f.file("refused.bin");
        writeFile(f.nextFile, r.bytes);
        // A refused file still ends the load, so firmwareLoaded is emitted.
        ASSERT_TRUE(f.clickLoad());
        ASSERT_EQ(f.messages.size(), shown + 1) << r.bytes.size();
        EXPECT_TRUE(f.messages.last().contains(QString::fromUtf8(r.says))) << f.messages.last().toStdString();
        EXPECT_EQ(f.labels(), before);
        // The data is still the 1000-byte image from the earlier loads.
        EXPECT_EQ(f.page.firmware().data, image);
    }
    // The same large image fits in the wired serial frames; a cancelled
    // dialog changes nothing.
    clickRadio(f.page.linkKind->button(3));
    ASSERT_TRUE(f.load(std::vector<uint8_t>(65536 * 25, 0x5A), "big.bin"));
    // An empty answer is a cancelled dialog, so the click must leave the labels as they were.
    f.nextFile.clear();
    const QStringList big = f.labels();
    QTest::mouseClick(f.page.loadButton, Qt::LeftButton);
    EXPECT_EQ(f.labels(), big);
}

TEST(FirmwarePage, UploadFromThePageLandsByteForByteAndEnablesTheControlsAgain) {
    Firmware f;
    f.page.tabs->setCurrentIndex(0);
    const QString out = f.file("flash-out.bin");
    SimProcess sim({"--baud", "921600", "--flash-out", out.toStdString()});
    ASSERT_TRUE(openSim(f.station, sim, "921600"));
    const auto image = randomBytes(20000, 2);
    // The simulator writes what it flashes to out, so the image can be compared byte for byte.
    ASSERT_TRUE(f.load(headerFile(1, 100, 200, image)));

    QStringList log;
    QObject::connect(&f.station, &Station::logLine, [&](const QString& l) { log << l; });
    QSignalSpy finished(&f.page, &FirmwarePage::uploadFinished);
    clickRadio(f.page.linkKind->button(3));
    QTest::mouseClick(f.page.writeButton, Qt::LeftButton);
    // While uploading, the controls that could change the firmware or the link are disabled.
    EXPECT_FALSE(f.page.writeButton->isEnabled());
    EXPECT_FALSE(f.page.loadButton->isEnabled());
    EXPECT_FALSE(f.page.linkButton->isEnabled());
    EXPECT_FALSE(f.page.linkKind->button(0)->isEnabled());
    int highest = 0;
    // The highest progress is sampled while waiting, because progress returns to 0 once the upload
    // ends.
    ASSERT_TRUE(waitFor(20000, [&] {
        highest = std::max(highest, f.page.progress->value());
        return finished.count() == 1;
    }));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(f.messages.last(), "固件升级成功！！！");
    EXPECT_GT(highest, 50);
    EXPECT_EQ(f.page.progress->value(), 0);
    EXPECT_TRUE(f.page.writeButton->isEnabled());
    EXPECT_TRUE(f.page.linkKind->button(0)->isEnabled());
    EXPECT_TRUE(log.contains("第81帧发送成功！")) << log.join('|').toStdString();  // 20000 / 249 -> 81 frames
    EXPECT_TRUE(log.contains("【固件升级成功！！！】"));
    // waitForFile gives the simulator time to finish writing the flashed bytes.
    EXPECT_EQ(waitForFile(out.toStdString(), image, 3000), image);
}

// A HEX from an ARM toolchain (built with the tests): its address range is
// shown with its other information, and the board gets the bytes objcopy
// lays out; a damaged one is refused with its line and changes nothing.
TEST(FirmwarePage, AToolchainsHexShowsItsAddressesAndUploadsItsImage) {
    Firmware f;
    f.page.tabs->setCurrentIndex(0);
    const std::string bin = readAll(QStringLiteral(ORQ_FIRMWARE_DIR "/app.bin"));
    const std::vector<uint8_t> image(bin.begin(), bin.end());
    std::string hex = readAll(QStringLiteral(ORQ_FIRMWARE_DIR "/app.hex"));
    ASSERT_TRUE(f.load(std::vector<uint8_t>(hex.begin(), hex.end()), "app.hex"));
    EXPECT_EQ(f.page.firmware().data, image);
    // The last address is the start plus size − 1, in upper-case hex padded to 8 digits. For
    // example, 0x100 bytes end at 080040FF.
    const QString last = QString::number(0x08004000 + image.size() - 1, 16).toUpper();
    EXPECT_EQ(f.page.binAddress->text(), "地址：0x08004000–0x" + last.rightJustified(8, '0') + "（Intel HEX）");
    EXPECT_EQ(f.page.binLength->text(), QString("固件大小：%1").arg(image.size()));

    const QStringList before = f.labels();
    hex.replace(hex.find('\n') + 2, 1, hex[hex.find('\n') + 2] == '0' ? "1" : "0");
    f.nextFile = f.file("damaged.hex");
    writeFile(f.nextFile, std::vector<uint8_t>(hex.begin(), hex.end()));
    ASSERT_TRUE(f.clickLoad());
    EXPECT_TRUE(f.messages.last().contains("第 2 行")) << f.messages.last().toStdString();
    // The refused HEX leaves the earlier image and labels in place, and that image is the one
    // uploaded below.
    EXPECT_EQ(f.labels(), before);
    EXPECT_EQ(f.page.firmware().data, image);

    const QString out = f.file("flash-out.bin");
    SimProcess sim({"--baud", "921600", "--flash-out", out.toStdString()});
    ASSERT_TRUE(openSim(f.station, sim, "921600"));
    QSignalSpy finished(&f.page, &FirmwarePage::uploadFinished);
    clickRadio(f.page.linkKind->button(3));
    QTest::mouseClick(f.page.writeButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor(20000, [&] { return finished.count() == 1; }));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(waitForFile(out.toStdString(), image, 3000), image);
}

TEST(FirmwarePage, WriteNeedsAFirmwareAndAnOpenLink) {
    Firmware f;
    QTest::mouseClick(f.page.writeButton, Qt::LeftButton);
    // With no firmware loaded, the click only shows a message.
    EXPECT_EQ(f.messages, QStringList{"请先载入固件！"});
    ASSERT_TRUE(f.load(headerFile(1, 100, 100, randomBytes(300, 3))));
    QTest::mouseClick(f.page.writeButton, Qt::LeftButton);  // link closed: nothing sent, and said
    EXPECT_FALSE(f.page.uploading());
    EXPECT_TRUE(f.page.writeButton->isEnabled());
    // The headed file adds no load message, so the second message is the closed-link one.
    ASSERT_EQ(f.messages.size(), 2);
    EXPECT_EQ(f.messages.last(), "请先打开与飞控的连接，再写入固件");
}

TEST(FirmwarePage, ConnectSendsTwelveEnterFramesAndVersionsFillTheDeviceLabels) {
    Firmware f;
    // Shortens the wait for a bootloader answer so the silent case is reported within the test's
    // time.
    f.page.bootloaderAnswerMs = 300;
    FakeHidPort* hid = openFakeHid(f.station);
    ASSERT_TRUE(hid);
    QStringList log;
    QObject::connect(&f.station, &Station::logLine, [&](const QString& l) { log << l; });
    QTest::mouseClick(f.page.linkButton, Qt::LeftButton);
    // All 12 reports are written during the click itself.
    ASSERT_EQ(hid->written.size(), 12u);
    const Bytes enter = buildIapEnter();
    // Bytes 2 to 8 of each report must equal the enter frame.
    for (const auto& r : hid->written) EXPECT_EQ(Bytes(r.begin() + 2, r.begin() + 2 + 7), enter);
    EXPECT_TRUE(waitFor(500, [&] { return log.contains("开始连接飞控..."); }));
    // This board stays silent: said once the wait is over.
    EXPECT_TRUE(waitFor(3000, [&] { return !log.filter("没有应答").isEmpty(); })) << log.join('|').toStdString();

    const uint8_t ver[9] = {4, 0, 100, 0, 210, 1, 144, 0, 105};
    // A VER report fills all four device labels.
    f.feed(buildReportFrame(fn::VER, ver, sizeof ver));
    EXPECT_EQ(f.page.blVersion->text(), "Bootloader版本：V1.05");
    EXPECT_EQ(f.page.hwType->text(), "硬件名称：ORQZerava飞控");
    EXPECT_EQ(f.page.hwVersion->text(), "硬件版本：V1.00");
    EXPECT_EQ(f.page.swVersion->text(), "软件版本：V2.10");
}

// The simulated board's bootloader acknowledges: said in the log.
TEST(FirmwarePage, ConnectSaysWhenTheBootloaderAnswered) {
    Firmware f;
    SimProcess sim({});
    ASSERT_TRUE(openSim(f.station, sim));
    QStringList log;
    QObject::connect(&f.station, &Station::logLine, [&](const QString& l) { log << l; });
    QTest::mouseClick(f.page.linkButton, Qt::LeftButton);
    EXPECT_TRUE(waitFor(3000, [&] { return log.contains("Bootloader已应答，可以写入固件"); })) << log.join('|').toStdString();
}

TEST(FirmwarePage, ClosingTheLinkMidUploadEndsIt) {
    Firmware f;
    SimProcess sim({});
    ASSERT_TRUE(openSim(f.station, sim));
    // A file without the ORQ header, so loading it adds the custom-firmware note to messages.
    ASSERT_TRUE(f.load(randomBytes(60000, 4), "big.bin"));  // 2400 radio frames: minutes at 115200
    QStringList log;
    QObject::connect(&f.station, &Station::logLine, [&](const QString& l) { log << l; });
    QSignalSpy finished(&f.page, &FirmwarePage::uploadFinished);
    QTest::mouseClick(f.page.writeButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor(10000, [&] { return log.contains("第5帧发送成功！"); }));
    // Closing the link mid-upload must end the upload with a failure rather than wait on it.
    link(f.station).close();
    ASSERT_TRUE(waitFor(15000, [&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(log.last(), "通信出错，请检查连接！") << log.join('|').toStdString();
    EXPECT_TRUE(f.page.writeButton->isEnabled());
    // The custom-firmware note, then the failure in a box as a success has.
    ASSERT_EQ(f.messages.size(), 2);
    EXPECT_EQ(f.messages.last(), "固件升级失败：通信出错，请检查连接！");
}

// --- probe programming through a stand-in program --------------------------

namespace {

// A folder on PATH with a program of the given name that records its
// arguments (one per line) and the command file it was given, prints a line
// and exits with PROBE_EXIT.
struct FakeProbe {
    QTemporaryDir dir;
    QByteArray oldPath = qgetenv("PATH"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    QString templates;
    explicit FakeProbe(const QString& name, bool install = true) {
        if (install) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            // The script writes its arguments one per line, copies its first argument when that is
            // a file, prints one line, and exits with PROBE_EXIT, or 0 when it is unset.
            f.write("#!/bin/sh\n"
                    "printf '%s\\n' \"$@\" > \"$PROBE_ARGS\"\n"
                    "[ -f \"$1\" ] && cat \"$1\" > \"$PROBE_FILE\"\n"
                    "echo \"Connecting to target via SWD\"\n"
                    "exit ${PROBE_EXIT:-0}\n");
            f.close();
            // Execute permission for the owner lets the page run the script.
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", (dir.path() + ":/usr/bin:/bin").toUtf8());
        qputenv("PROBE_ARGS", dir.filePath("args.txt").toUtf8());
        qputenv("PROBE_FILE", dir.filePath("file.txt").toUtf8());
        // The user's templates folder, as the desktop names it.
        QDir(dir.path()).mkpath("config");
        // The templates folder gets a localised name through user-dirs.dirs, so the page must read
        // that file rather than assume a folder name.
        QDir(dir.path()).mkpath("Vorlagen");
        templates = dir.filePath("Vorlagen");
        QFile dirs(dir.filePath("config/user-dirs.dirs"));
        dirs.open(QIODevice::WriteOnly);
        dirs.write(("XDG_TEMPLATES_DIR=\"" + templates + "\"\n").toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    }
    // Restores PATH and XDG_CONFIG_HOME and clears the exit status. PROBE_ARGS and PROBE_FILE stay
    // set.
    ~FakeProbe() {
        qputenv("PATH", oldPath);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        qunsetenv("PROBE_EXIT");
    }
    QStringList args() const {
        // SkipEmptyParts drops the empty entry after the final newline.
        return QString::fromUtf8(readAll(dir.filePath("args.txt"))).split('\n', Qt::SkipEmptyParts);
    }
    std::string commandFile() const { return readAll(dir.filePath("file.txt")); }
};

bool waitForRun(Firmware& f) {
    // The controls are re-enabled after the run ends, so both waits are needed.
    return waitFor(5000, [&] { return !f.page.probeRun()->running(); }) &&
           waitFor(1000, [&] { return f.page.custom103->isEnabled(); });
}

}  // namespace

TEST(FirmwarePage, JLinkGetsItsCommandFileInTheTemplatesFolder) {
    FakeProbe probe("JLinkExe");
    for (const int exitStatus : {0, 3}) {
        Firmware f;
        qputenv("PROBE_EXIT", QByteArray::number(exitStatus));
        QStringList log;
        QObject::connect(&f.station, &Station::logLine, [&](const QString& l) { log << l; });
        // The space in the path is carried through unquoted on the loadbin line.
        f.nextFile = "/srv/images/boot loader.bin";
        QTest::mouseClick(f.page.custom407, Qt::LeftButton);
        ASSERT_TRUE(waitForRun(f));
        const QString commandFile = probe.templates + "/write.jlink";
        const std::string want =
            "si 1\rexec device=stm32f407vg\rr\rh\rloadbin /srv/images/boot loader.bin 0x08000000\rr\rg\rq\r\r\n";
        EXPECT_EQ(readAll(commandFile), want);
        // JLinkExe is given the command file's path and nothing else.
        EXPECT_EQ(probe.args(), QStringList{commandFile});
        EXPECT_EQ(probe.commandFile(), want);
        EXPECT_TRUE(f.page.probeOutput->toPlainText().contains("Connecting to target via SWD"));
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.contains("Connecting to target via SWD"));
        if (exitStatus == 0) {
            EXPECT_TRUE(log.last().startsWith("烧写成功")) << log.last().toStdString();
        } else {
            EXPECT_TRUE(log.last().startsWith("烧写失败")) << log.last().toStdString();
            // A failure reports the probe program's exit status, here 3.
            EXPECT_TRUE(log.last().contains(" 3")) << log.last().toStdString();
        }
    }
    // The F103 target names its own device.
    Firmware f;
    f.nextFile = "/img.bin";
    QTest::mouseClick(f.page.custom103, Qt::LeftButton);
    ASSERT_TRUE(waitForRun(f));
    // Only the device line changes for the F103.
    EXPECT_EQ(probe.commandFile(), "si 1\rexec device=stm32f103cb\rr\rh\rloadbin /img.bin 0x08000000\rr\rg\rq\r\r\n");
}

TEST(FirmwarePage, OpenOcdProgramsTheFlightImagesAfterTheQuestion) {
    FakeProbe probe("openocd");
    Firmware f;
    f.page.probeSettings.openocd = true;
    // A path with a space and quotes tests how the program argument is quoted.
    f.nextFile = "/images/tl \"v2\".bin";
    QTest::mouseClick(f.page.tauLabs, Qt::LeftButton);
    ASSERT_TRUE(waitForRun(f));
    EXPECT_EQ(f.question, "确认烧写|确认烧写？？（烧写需使用SWD连接Zerava飞控，飞控需USB或电调供电。）\n\n"
                          "烧写Taulabs固件后，请使用ORQ官方提供的Taulabs地面站！");
    EXPECT_EQ(probe.args(), QStringList({"-f", "interface/stlink.cfg", "-f", "target/stm32f4x.cfg", "-c",
                                         "program \"/images/tl \\\"v2\\\".bin\" verify reset exit 0x08000000"}));
    EXPECT_EQ(f.page.probeSettings.lastTauLabs, "/images/tl \"v2\".bin");
    // The openocd route writes no J-Link command file.
    EXPECT_FALSE(QFile::exists(probe.templates + "/write.jlink"));

    // Cancel in the question, or in the file dialog: nothing runs.
    QFile::remove(probe.dir.filePath("args.txt"));
    f.answer = false;
    QTest::mouseClick(f.page.openPilot, Qt::LeftButton);
    EXPECT_TRUE(f.question.endsWith("烧写OpenPilot固件后，请使用ORQ官方提供的OpenPilot地面站！"));
    f.answer = true;
    f.nextFile.clear();
    QTest::mouseClick(f.page.openPilot, Qt::LeftButton);
    QTest::mouseClick(f.page.custom103, Qt::LeftButton);
    // Gives any process that was wrongly started time to write its arguments.
    waitTicks(f.station, 4);
    EXPECT_FALSE(QFile::exists(probe.dir.filePath("args.txt")));
    // Cancelling, in the question or the dialog, shows no message.
    EXPECT_TRUE(f.messages.isEmpty());
}

TEST(FirmwarePage, AMissingProgramOrAnUnwritableCommandFileStartsNothing) {
    {
        FakeProbe probe("JLinkExe", false);
        Firmware f;
        f.nextFile = "/img.bin";
        QTest::mouseClick(f.page.custom407, Qt::LeftButton);
        ASSERT_EQ(f.messages.size(), 1);
        // The message for a missing program names both the program and the probe.
        EXPECT_TRUE(f.messages[0].contains("JLinkExe") && f.messages[0].contains("J-Link")) << f.messages[0].toStdString();
        EXPECT_FALSE(QFile::exists(probe.templates + "/write.jlink"));
        f.page.probeSettings.openocd = true;
        QTest::mouseClick(f.page.custom407, Qt::LeftButton);
        ASSERT_EQ(f.messages.size(), 2);
        EXPECT_TRUE(f.messages[1].contains("openocd")) << f.messages[1].toStdString();
    }
    FakeProbe probe("JLinkExe");
    // A folder at the command file's path makes writing the file fail, so the probe must not
    // start.
    QDir(probe.templates).mkdir("write.jlink");  // a folder where the file would go
    Firmware f;
    f.nextFile = "/img.bin";
    QTest::mouseClick(f.page.custom407, Qt::LeftButton);
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_TRUE(f.messages[0].contains("write.jlink")) << f.messages[0].toStdString();
    waitTicks(f.station, 4);
    EXPECT_FALSE(QFile::exists(probe.dir.filePath("args.txt")));
}
