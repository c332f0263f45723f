// Pages as the window runs them: the settings they write when it closes and
// read when it starts again, what closing does to their running work, and
// what they do while another page is shown.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "basic_terminal_page.h"
#include "csv_page.h"
#include "firmware_page.h"
#include "flight_control_page.h"
#include "frame_decoder_page.h"
#include "frames.h"
#include "number_text.h"
#include "pid_settings_page.h"
#include "sim_process.h"
#include "station_window.h"
#include "status_bar.h"
#include "status_page.h"

using namespace orq;
using namespace orq::test;

namespace {

// The stream is opened in binary mode so the "\r\n" line ends reach crlfLines and the substring
// checks unchanged. A file that cannot be opened gives an empty string.
std::string readAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Types a text as a user does; what the key table has no key for is pasted.
void type(QPlainTextEdit* e, const QString& text) {
    // Selecting everything first makes the typed text replace what the field held instead of being
    // added to it.
    e->selectAll();
    bool keys = true;
    // keys stays true only while every character is printable ASCII (0x20 to 0x7E). "AA AF\n05"
    // has a newline, so it is inserted in one go. "C:\\dir\\n" holds only backslashes and letters,
    // so it is typed key by key.
    for (QChar c : text) keys = keys && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (keys)
        QTest::keyClicks(e, text);
    else
        e->insertPlainText(text);
}

// Line edits are always typed key by key and have no paste fallback, so callers must pass only
// text the key table covers.
void type(QLineEdit* e, const QString& text) {
    e->selectAll();
    QTest::keyClicks(e, text);
}

// The frame length comes from the vector itself, so callers can write payloads as brace lists.
Bytes report(uint8_t fnCode, std::vector<uint8_t> p) { return buildReportFrame(fnCode, p.data(), p.size()); }

// Each value becomes two bytes, high byte first. For example, 1000 (0x03E8) gives 0x03, 0xE8. The
// masks drop any bits above 16.
std::vector<uint8_t> be16(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int x : v) {
        out.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>(x & 0xFF));
    }
    return out;
}

// The four bytes come high first. A negative value keeps its two's complement bits, so -123456789
// arrives as a signed 32-bit field.
std::vector<uint8_t> be32(int32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

// Only "\r\n" pairs count, and the search resumes two bytes past each one. A lone "\n" is not
// counted, nor is a last line without its pair.
int crlfLines(const std::string& s) {
    int n = 0;
    for (size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", at + 2)) ++n;
    return n;
}

// Only the low byte of each generator draw is kept. The same seed always gives the same bytes, so
// an upload's size and content repeat from run to run.
void writeRandomFile(const QString& path, size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<char> v(n);
    for (auto& b : v) b = static_cast<char>(rng());
    std::ofstream(path.toStdString(), std::ios::binary).write(v.data(), static_cast<std::streamsize>(v.size()));
}

// Counts the layout requests that reach a widget.
struct LayoutRequests : QObject {
    int count = 0;
    // The filter is installed on a widget and every ancestor, so a layout request anywhere up that
    // chain is counted.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest) ++count;
        // Returning false lets each event through, so the counting never changes the layout it
        // measures.
        return false;
    }
};

}  // namespace

TEST(BasicTerminal, SettingsRoundTripThroughRx1SetIni) {
    StationWindow s;
    auto* p = s.w->page<BasicTerminalPage>();
    type(p->slotText[0], "AA AF\n05");
    type(p->slotText[4], "C:\\dir\\n");
    clickRadio(p->slotChr[4]);
    p->slotCheck[1]->setCurrentIndex(3);
    p->autoInterval->setValue(1500);
    clickRadio(p->rxChr);
    s.restart();
    p = s.w->page<BasicTerminalPage>();
    EXPECT_EQ(p->slotText[0]->toPlainText(), "AA AF\n05");
    EXPECT_EQ(p->slotText[4]->toPlainText(), "C:\\dir\\n");
    EXPECT_TRUE(p->slotChr[4]->isChecked());
    EXPECT_TRUE(p->slotHex[3]->isChecked());
    EXPECT_EQ(p->slotCheck[1]->currentIndex(), 3);
    EXPECT_EQ(p->autoInterval->value(), 1500);
    EXPECT_TRUE(p->rxChr->isChecked());
    EXPECT_FALSE(p->autoSend->isChecked());
    const std::string ini = readAll(s.file("RX1SET.INI"));
    // Expected mapping: slot 1 stays hex (TX1=1), slot 5 was switched to characters (TX5=0), and
    // slot 1's newline is stored as "\n". Backslashes are doubled, the interval is 1500, slot 2's
    // check index is 3, and the receive side is in character mode (RX=0).
    const char* const order[] = {"[发送设置]", "TX1=1", "TX5=0", "TX1STR=AA AF\\n05", "TX5STR=C:\\\\dir\\\\n",
                                 "TX1TIM=1500", "TX1CHECK=0", "TX2CHECK=3", "[接收设置]", "RX=0"};
    // at moves to where each key starts, so the next key must be found at or after it. This checks
    // the order of the keys in the file, not only that they are present.
    size_t at = 0;
    for (const char* k : order) {
        const size_t found = ini.find(k, at);
        ASSERT_NE(found, std::string::npos) << k << "\n" << ini;
        at = found;
    }
}

TEST(FrameDecoder, ATickedFrameSurvivesClosingTheProgram) {
    StationWindow s;
    auto* p = s.w->page<FrameDecoderPage>();
    QTest::mouseClick(p->frameEnable, Qt::LeftButton);
    s.restart();
    p = s.w->page<FrameDecoderPage>();
    EXPECT_TRUE(p->frameEnable->isChecked());
    EXPECT_TRUE(s.station->userFrames().USER_FRAME_ENABLE[0]);
}

TEST(FlightControl, MappingSurvivesARestartInControlSetIni) {
    StationWindow s;
    auto* p = s.w->page<FlightControlPage>();
    // The file's defaults: every AUX on a button.
    EXPECT_EQ(p->mode[0]->checkedId(), 1);
    EXPECT_TRUE(p->reverse[0]->isChecked());
    EXPECT_TRUE(p->reverse[3]->isChecked());
    p->axis[2]->setCurrentIndex(5);
    p->mode[1]->button(0)->setChecked(true);
    p->button[5]->setCurrentIndex(19);
    s.restart();
    p = s.w->page<FlightControlPage>();
    // Index 5 of the axis list reads back as "V", and index 19 of the button list reads back as
    // "Button20". The lists are restored by position.
    EXPECT_EQ(p->axis[2]->currentText(), "V");
    EXPECT_EQ(p->mode[1]->checkedId(), 0);
    EXPECT_EQ(p->button[5]->currentText(), "Button20");
}

TEST(CsvPage, ClosingTheWindowWhileRecordingEndsTheFile) {
    StationWindow s;
    auto* page = s.w->page<CsvPage>();
    const QString path = s.file("exit.csv");
    page->path->setText(path);
    page->column[20]->setChecked(true);
    page->trigger->setCurrentText("ACC-Y");
    QTest::mouseClick(page->beginButton, Qt::LeftButton);
    uint8_t accelerations[18] = {};
    // Only byte 1 is set. Since each sensor frame writes one row under the ACC-Y trigger, five
    // frames give five rows ending in column 20's value 7.
    accelerations[1] = 7;  // ACC_X; the ACC-Y item writes a row at every sensor frame
    for (int i = 0; i < 5; ++i) s.feed(buildReportFrame(fn::SENSER, accelerations, sizeof accelerations));
    s.w->close();
    EXPECT_FALSE(page->recording());
    const std::string file = readAll(path);
    // The count is three lines before the rows, five data rows, and one closing line. The last six
    // bytes show that closing line is empty, written after the final row when the window closed.
    EXPECT_EQ(crlfLines(file), 3 + 5 + 1);
    EXPECT_EQ(file.substr(file.size() - 6), "7,\r\n\r\n");
}

TEST(FirmwarePage, ClosingTheWindowMidUploadTakesUnderASecond) {
    StationWindow s;
    auto* page = s.w->page<FirmwarePage>();
    // The no-op message hook keeps a message box from blocking the headless run.
    page->message = [](const QString&) {};
    SimProcess sim({});
    LinkSettings com;
    com.port = QString::fromStdString(sim.path());
    // The link is opened directly on the simulated board's path, bypassing the settings page and
    // status bar.
    ASSERT_TRUE(link(*s.station).open(com));
    const QString path = s.file("big.bin");
    // 60000 bytes with seed 5 make an image long enough that the upload is still running after its
    // third frame.
    writeRandomFile(path, 60000, 5);
    ASSERT_TRUE(page->loadFirmware(path));
    s.w->showPage("固件升级");
    page->tabs->setCurrentIndex(0);
    QTest::mouseClick(page->writeButton, Qt::LeftButton);
    // Switching pages does not disturb it.
    s.w->showPage("飞控状态");
    // Waiting for the third frame's log line guarantees that the close below happens mid-upload.
    ASSERT_TRUE(waitFor(10000, [&] { return s.logLines().contains("第3帧发送成功！"); }));
    ASSERT_TRUE(page->uploading());
    QElapsedTimer t;
    t.start();
    s.w->close();
    // The close must stop the upload within a second and leave the station no longer uploading.
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_FALSE(s.station->uploading());
}

TEST(FirmwarePage, ProbeSettingsSurviveARestart) {
    StationWindow s;
    auto* page = s.w->page<FirmwarePage>();
    page->probeSettings.openocd = true;
    page->probeSettings.openocdProgram = "/opt/openocd/bin/openocd";
    page->probeSettings.openocdInterface = "interface/cmsis-dap.cfg";
    page->probeSettings.lastOpenPilot = "/images/op.bin";
    s.restart();
    page = s.w->page<FirmwarePage>();
    EXPECT_TRUE(page->probeSettings.openocd);
    EXPECT_EQ(page->probeSettings.openocdProgram, "/opt/openocd/bin/openocd");
    EXPECT_EQ(page->probeSettings.openocdInterface, "interface/cmsis-dap.cfg");
    EXPECT_EQ(page->probeSettings.lastOpenPilot, "/images/op.bin");
    // A field left untouched comes back as its default, so a missing key in the file is not read
    // as empty.
    EXPECT_EQ(page->probeSettings.jlinkProgram, "JLinkExe");
}

TEST(PidSettingsPage, GroupNamesLiveInPidNameIni) {
    StationWindow s;
    auto* page = s.w->page<PidSettingsPage>();
    // A first start shows the file's defaults, not the form's ROL/PIT/YAW.
    EXPECT_EQ(page->name[0]->text(), "PID1");
    EXPECT_EQ(page->name[2]->text(), "PID3");
    type(page->name[1], "Pitch rate");
    s.restart();
    page = s.w->page<PidSettingsPage>();
    EXPECT_EQ(page->name[1]->text(), "Pitch rate");
    EXPECT_EQ(page->name[17]->text(), "PID18");
    const std::string ini = readAll(s.file("PIDNAME.INI"));
    EXPECT_NE(ini.find("NAME1=PID1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("NAME2=Pitch rate\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("NAME18=PID18\r\n"), std::string::npos) << ini;
}

TEST(StatusPage, NothingIsRefreshedWhileThePageIsHidden) {
    StationWindow s;
    StatusPage& p = *s.w->page<StatusPage>();
    // After a few ticks, the default page 飞控状态 is current and its refresh runs. Showing another
    // page stops it.
    waitTicks(*s.station, 3);
    EXPECT_TRUE(p.refreshing());
    s.w->showPage("程序设置");
    EXPECT_FALSE(p.refreshing());
    const QString gps = s.w->statusBar->gps->text();
    const QString roll = p.rollValue->text();
    // The STATUS payload starts with 0x03E8 (1000), and the GPSDATA payload with 3 and 9. The GPS
    // values reappear as "STA:3\nSVN:9" once the page is shown again.
    s.feed(report(fn::STATUS, {0x03, 0xE8, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    s.feed(report(fn::GPSDATA, {3, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    waitTicks(*s.station, 3);
    // Calling refreshTick directly shows that the guard is inside the tick itself, not only in the
    // timer being stopped.
    p.refreshTick();  // a stray tick with another page active does nothing
    EXPECT_EQ(p.rollValue->text(), roll);
    EXPECT_EQ(s.w->statusBar->gps->text(), gps);
    s.w->showPage("飞控状态");
    EXPECT_TRUE(p.refreshing());
    EXPECT_TRUE(waitFor(3000, [&] { return s.w->statusBar->gps->text() == "STA:3\nSVN:9"; }));
}

// The read-outs change every tick: their new texts repaint the labels alone
// and never make the window lay itself out again (that cost more than all
// the painting). A value wider than the label was held for grows it once
// instead of being cut.
TEST(StatusPage, ReadOutsChangeWithoutLayingOutTheWindow) {
    StationWindow s;
    StatusPage& p = *s.w->page<StatusPage>();
    waitTicks(*s.station, 3);
    LayoutRequests requests;
    for (int i = -1; i < 10; ++i) {
        // The first frame turns the read-outs live (restyled once); the count
        // starts after it.
        if (i == 0) {
            // One tick lets the live restyle's layout passes finish before the filter is installed
            // on the roll label and all its parents.
            waitTicks(*s.station, 1);  // the restyle's layout passes, one level a turn
            for (QWidget* w = p.rollValue; w; w = w->parentWidget()) w->installEventFilter(&requests);
        }
        // Roll is in hundredths of a degree. For i = 9 it is -1500 + 2997 = 1497, so the last text
        // is numberText(14.97, 1).
        const int16_t roll = static_cast<int16_t>(-1500 + 333 * i);  // -15.00 .. 14.97 degrees
        s.feed(report(fn::STATUS, {uint8_t(roll >> 8), uint8_t(roll), 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
        s.feed(report(fn::POWER, {uint8_t(1100 + i), 0, 0, 0}));
        p.refreshTick();
        s.w->statusBar->refreshTick();
        // The ticks are driven by hand, and events are processed each turn so that any posted
        // layout request reaches the filter before the count is checked.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(p.rollValue->text(), numberText(14.97, 1));

    const int before = p.altitudeValue->width();
    // The payload is three zero 16-bit fields, then a 32-bit altitude in hundredths, then the
    // bytes 1 and 0.
    std::vector<uint8_t> status = be16({0, 0, 0});
    for (uint8_t b : be32(-123456789)) status.push_back(b);  // -1234567.89 m
    status.push_back(1);
    status.push_back(0);
    s.feed(report(fn::STATUS, status));
    p.refreshTick();
    QCoreApplication::processEvents();
    const QString text = p.altitudeValue->text();
    EXPECT_EQ(text, numberText(-1234567.89, 1));
    EXPECT_GT(p.altitudeValue->width(), before);
    // The label must have grown past its earlier width to at least the advance of the new text, so
    // the value is shown whole.
    EXPECT_GE(p.altitudeValue->width(), p.altitudeValue->fontMetrics().horizontalAdvance(text));
}
