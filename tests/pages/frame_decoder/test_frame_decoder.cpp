// "高级收码" on its real widgets: user frames come from the simulated board.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "commands.h"
#include "frame_decoder_page.h"
#include "frames.h"
#include "sim_process.h"
#include "terminal_view.h"
#include "widgets.h"
#include "page_alone.h"

using namespace orq;
using namespace orq::test;

namespace {

// Opened in binary mode so the "\r\n" line ends in the file are compared as the bytes stored, not
// translated.
std::string readAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// --- "高级收码" --------------------------------------------------------------

namespace {

// Fails the test unless the page's saveTimer stops within 1000 ms, which is how the tests wait for
// a delayed store to finish.
struct Decoder : PageAlone<FrameDecoderPage> {
    void waitStore() {
        ASSERT_TRUE(waitFor(1000, [&] { return !page.saveTimer.isActive(); }));
    }
    // Field k's type name sits at index k, so the whole list can be compared at once.
    QStringList types() const {
        QStringList t;
        for (QComboBox* c : page.fieldType) t << c->currentText();
        return t;
    }
};

}  // namespace

TEST(FrameDecoder, FirstStartShowsTheDefaults) {
    Decoder d;
    EXPECT_FALSE(d.page.frameEnable->isChecked());
    EXPECT_TRUE(d.page.frameShow->isChecked());
    // All 30 field-type combos start on "Int16".
    EXPECT_EQ(d.types(), QStringList(30, "Int16"));
    EXPECT_EQ(d.page.frameFunction->text(), "功能码：F1");
    EXPECT_EQ(d.page.dataSource->checkedId(), 0);
    EXPECT_EQ(d.page.dataPosition->checkedId(), 0);
    // Default function words: frames 0 to 8 get "A" plus their number ("A1" for k = 0, "A9" for k
    // = 8), and every later frame gets "AA".
    for (int k = 0; k < kUserFrames; ++k) EXPECT_EQ(rx(d.station).user.USER_FRAME_FUN[k], std::string(k < 9 ? "A" : "") + (k < 9 ? std::to_string(k + 1) : "AA"));
}

TEST(FrameDecoder, EditsReachTheDecoderAtTheStoreOfATabChange) {
    Decoder d;
    // Clicks the centre of the third tab, so frame index 2 becomes the one in the editor and a
    // store is scheduled.
    QTest::mouseClick(d.page.frameTabs, Qt::LeftButton, {}, d.page.frameTabs->tabRect(2).center());
    d.waitStore();
    ASSERT_EQ(d.page.USER_FRAME_SEL, 2);
    QTest::mouseClick(d.page.frameEnable, Qt::LeftButton);
    d.page.fieldType[0]->setCurrentIndex(UF_FLOAT);
    // The edits stay in the page's widgets until the store runs, so the decoder still has frame 2
    // disabled.
    EXPECT_FALSE(rx(d.station).user.USER_FRAME_ENABLE[2]);  // not before the store
    // Requests within the 100 ms do not put the store off.
    QTest::mouseClick(d.page.frameTabs, Qt::LeftButton, {}, d.page.frameTabs->tabRect(4).center());
    // Waits until at most 60 ms of the pending store remain; the save click must not restart the
    // timer, so the remaining time is still 60 ms or less afterwards.
    ASSERT_TRUE(waitFor(500, [&] { return d.page.saveTimer.remainingTime() <= 60; }));
    QTest::mouseClick(d.page.saveButton, Qt::LeftButton);
    EXPECT_LE(d.page.saveTimer.remainingTime(), 60);
    // At this store frame 2 was still in the editor, while frame 4 only became the shown tab.
    d.waitStore();
    // Frame 3 took the editor; frame 5 is shown.
    EXPECT_TRUE(rx(d.station).user.USER_FRAME_ENABLE[2]);
    EXPECT_EQ(rx(d.station).user.USER_FRAME_TYPE[2][0], UF_FLOAT);
    EXPECT_EQ(d.page.USER_FRAME_SEL, 4);
    EXPECT_EQ(d.page.frameFunction->text(), "功能码：F5");
    EXPECT_FALSE(d.page.frameEnable->isChecked());
    // The file: "AAAA" for the frames that were in the editor at a store,
    // the stored "88" for the others, the fixed function words.
    const std::string ini = readAll(d.file("RX2SET.INI"));
    for (int k = 0; k < kUserFrames; ++k) {
        const std::string sec = "[帧设置" + std::to_string(k) + "]";
        const size_t at = ini.find(sec);
        ASSERT_NE(at, std::string::npos) << sec;
        // Frame 0 was in the editor at the first store and frame 2 at the second, so only those
        // two are written with "AAAA".
        const std::string head = k == 0 || k == 2 ? "帧头=AAAA" : "帧头=88";
        EXPECT_NE(ini.find(head, at), std::string::npos) << sec;
        // The head has to come before the section's last field key, which shows it belongs to this
        // section and not to one further down.
        EXPECT_LT(ini.find(head, at), ini.find("数据类型29", at)) << sec;
    }
    EXPECT_NE(ini.find("功能字=AA"), std::string::npos);
    EXPECT_NE(ini.find("[数据设置19]"), std::string::npos);

    // A decoded user frame 3 with its first field a Float, shown and bound
    // to slot 1 once the slot editor is stored.
    const uint8_t payload[] = {0x3F, 0x80, 0x00, 0x00, 0x00, 0x07};
    // Switching the data source schedules a store, which must run before the frame arrives so the
    // new source is in effect.
    clickRadio(d.page.dataSource->button(2));
    d.waitStore();
    // Function 0xF3 makes this user frame 3 (index 2). Its first four payload bytes are the Float
    // shown as "1" in the value pane, and 0x0007 is shown as "0007".
    d.feed(buildReportFrame(0xF3, payload, sizeof payload));
    waitTicks(d.station, 2);
    EXPECT_EQ(d.page.framePane->text(), "AAAAF306 3F800000 0007 13\n");
    EXPECT_EQ(d.page.valuePane->text(), "1\n");
}

TEST(FrameDecoder, OtherSectionsOfTheFileStayAndOutOfRangeValuesShowNoSelection) {
    DataDir dir;
    {
        std::ofstream f(dir.file("RX2SET.INI").toStdString());
        // Only the "[CAMSET]" section is unknown to the page. Type 7 and data frame 12 are out of
        // range for the widgets.
        f << "[CAMSET]\r\nCAM_ID=3\r\n[帧设置0]\r\n数据类型4=7\r\n[数据设置0]\r\n数据帧=12\r\n";
    }
    Station st;
    FrameDecoderPage page(st);
    // There is no combo entry for 7, so no entry is selected, yet the raw 7 still reaches the
    // decoder settings.
    EXPECT_EQ(page.fieldType[4]->currentIndex(), -1);
    EXPECT_EQ(page.dataSource->checkedId(), -1);
    EXPECT_EQ(rx(st).user.USER_FRAME_TYPE[0][4], 7);
    // The store rewrites the file, and the unknown "[CAMSET]" section has to come through with its
    // CRLF line ends intact.
    page.store();
    const std::string ini = readAll(dir.file("RX2SET.INI"));
    EXPECT_NE(ini.find("[CAMSET]\r\nCAM_ID=3\r\n"), std::string::npos) << ini;
}

TEST(FrameDecoder, TheSimulatorsUserFramesFunctionFramesAndErrors) {
    DataDir dir;
    // The sample settings are copied in before the page is built, because the page loads them in
    // its constructor.
    QFile::copy(QStringLiteral(ORQ_SOURCE_DIR "/resources/samples/RX2SET-sim.INI"), dir.file("RX2SET.INI"));
    Station st;
    FrameDecoderPage page(st);
    SimProcess sim({"--user-frames", "--corrupt", "0.05", "--seed", "4"});
    LinkSettings s;
    s.port = QString::fromStdString(sim.path());
    ASSERT_TRUE(link(st).open(s));
    // By default only user frames are shown. Function frames ("AAAA01") and error marks ("-S-")
    // stay hidden while their switches are off.
    ASSERT_TRUE(waitFor(3000, [&] { return page.framePane->text().contains("AAAAF1"); }));
    EXPECT_FALSE(page.framePane->text().contains("AAAA01"));
    EXPECT_FALSE(page.framePane->text().contains("-S-"));
    // Slot 1 is F1's sample counter: its values count up.
    ASSERT_TRUE(waitFor(2000, [&] { return page.valuePane->text().count('\n') >= 3; }));
    const QStringList values = page.valuePane->text().split('\n', Qt::SkipEmptyParts);
    EXPECT_GT(values.last().toInt(), values.first().toInt());

    // Each click turns one display on, so function frames and error marks start to appear in the
    // frame pane.
    page.funFrameShow->click();
    page.errCodeShow->click();
    EXPECT_TRUE(waitFor(3000, [&] { return page.framePane->text().contains("AAAA01"); }));
    EXPECT_TRUE(waitFor(5000, [&] { return page.framePane->text().contains("-S-"); }));
    // "清除缓存" empties the frame pane only.
    st.clearBuffers();
    EXPECT_EQ(page.framePane->text(), "");
    EXPECT_FALSE(page.valuePane->text().isEmpty());
}
