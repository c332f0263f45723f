// The receive pane, the basic terminal and the custom frame page on their
// real widgets: sends cross a real pseudo-terminal, user frames come from
// the simulated board.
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

#include "basic_terminal_page.h"
#include "commands.h"
#include "frame_decoder_page.h"
#include "frames.h"
#include "sim_process.h"
#include "station_fixture.h"
#include "terminal_view.h"
#include "widgets.h"

using namespace orq;
using namespace orq::test;

namespace {

// Binary mode keeps CR, LF and zero bytes as they are; a missing file reads as empty.
std::string readAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A pseudo-terminal whose slave the station opens as its serial port; the
// test reads what the station writes from the master.
struct PtyLine {
    int master = -1;
    QString slave;
    PtyLine() {
        // Non-blocking, so each inner read loop returns when the pty is empty. O_NOCTTY keeps the
        // test from taking it as its terminal.
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        // The slave name is set only after grantpt and unlockpt both succeed; otherwise it stays
        // empty and open() fails.
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = QString::fromLocal8Bit(ptsname(master));
    }
    ~PtyLine() {
        if (master >= 0) close(master);
    }
    // What arrived within `ms`, while the station's event loop runs.
    std::string read(int ms, size_t want = SIZE_MAX) {
        std::string got;
        QElapsedTimer t;
        t.start();
        // qWait(5) runs the event loop so the station's queued writes reach the pty before each
        // drain. With `want` left at SIZE_MAX, the loop always runs for the full `ms`.
        while (t.elapsed() < ms && got.size() < want) {
            QTest::qWait(5);
            char buf[4096];
            ssize_t n;
            while ((n = ::read(master, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }
    bool open(Station& st) {
        LinkSettings s;
        s.port = slave;
        // An empty slave name fails before the link is asked to open.
        return !slave.isEmpty() && st.link.open(s);
    }
};

// Types a slot's text; what the key table has no key for is pasted.
void type(QPlainTextEdit* e, const QString& text) {
    // Selecting all first makes the new text replace the old instead of joining it.
    e->selectAll();
    bool keys = true;
    // A single character outside printable ASCII, such as LF or a Chinese character, makes the
    // whole text pasted rather than typed.
    for (QChar c : text) keys = keys && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (keys)
        QTest::keyClicks(e, text);
    else
        e->insertPlainText(text);
}

}  // namespace

// --- the receive pane -----------------------------------------------------

TEST(TerminalView, KeepsTheNewestTextAndCountsWhatScrolledOut) {
    // Shown at a fixed size so the view lays out against a real viewport.
    TerminalView v;
    v.resize(400, 200);
    v.show();
    v.setCapacity(1000);
    QString all;
    // 40 chunks of 100 characters make 4000 characters, each chunk counted as 50 bytes as a hex
    // pane would. Because whole appends drop, dropped characters stay twice dropped bytes.
    for (int i = 0; i < 40; ++i) {
        const QString chunk = QString(100, QLatin1Char('A' + i % 26));
        v.append(chunk, 50);
        all += chunk;
    }
    EXPECT_LE(v.length(), 1000);
    EXPECT_TRUE(all.endsWith(v.text()));
    // Every appended character is either still shown or counted as dropped.
    EXPECT_EQ(v.droppedChars() + static_cast<quint64>(v.length()), 4000u);
    EXPECT_EQ(v.droppedBytes(), v.droppedChars() / 2);  // whole appends scroll out
    // One append larger than the bound keeps its newest part.
    v.append(QString(3000, QLatin1Char('z')) + QStringLiteral("END"), 1503);
    EXPECT_LE(v.length(), 1000);
    EXPECT_TRUE(v.text().endsWith(QStringLiteral("zzzEND")));
    // clear() must also reset the dropped counters.
    v.clear();
    EXPECT_EQ(v.text(), QString());
    EXPECT_EQ(v.droppedBytes(), 0u);
}

TEST(TerminalView, LinesWrapAtThePaneWidthAndEveryLineBreakCounts) {
    TerminalView v;
    v.resize(300, 200);
    v.show();
    const int cols = v.columns();
    ASSERT_GT(cols, 8);
    // CR, LF and CR LF each end one line, also when cut between appends.
    v.append(QStringLiteral("a\r"));
    // The CR ending the first append and the LF starting this one form a single CR LF, so "a" ends
    // one line, not two.
    v.append(QStringLiteral("\nb\rc\n") + QString(2 * cols + 3, QLatin1Char('x')));
    EXPECT_EQ(v.text(), QStringLiteral("a\nb\nc\n") + QString(2 * cols + 3, QLatin1Char('x')));
    // Worked: the rows are a, b and c, then 2·cols+3 x's fill two full rows plus one row of 3, for
    // 6 rows in all.
    EXPECT_EQ(v.rowCount(), 3 + 3);
    EXPECT_EQ(v.rowText(0), "a");
    EXPECT_EQ(v.rowText(3), QString(cols, QLatin1Char('x')));
    EXPECT_EQ(v.rowText(5), "xxx");
    // Wide characters take two cells.
    v.clear();
    // Worked: with cols = 10, ten wide characters need 20 cells, so they take two rows and the
    // first holds 5.
    v.append(QString(cols, QChar(0x6E29)));
    EXPECT_EQ(v.rowCount(), 2);
    EXPECT_EQ(v.rowText(0).size(), (cols + 1) / 2);
}

TEST(TerminalView, FollowsTheEndUnlessScrolledBack) {
    TerminalView v;
    v.resize(300, 120);
    v.show();
    v.setCapacity(2500);
    for (int i = 0; i < 200; ++i) v.append(QStringLiteral("line %1\n").arg(i));
    QScrollBar* sb = v.verticalScrollBar();
    EXPECT_EQ(sb->value(), sb->maximum());
    sb->setValue(sb->maximum() - 50);
    // The row at the scrolled-back position is remembered. Appending, and dropping the oldest
    // text, must keep this scrollbar value on that same text.
    const QString top = v.rowText(sb->value());
    // New text, and the oldest scrolling out, leave the rows in view alone.
    for (int i = 200; i < 300; ++i) v.append(QStringLiteral("line %1\n").arg(i));
    EXPECT_GT(v.droppedChars(), 0u);
    EXPECT_EQ(v.rowText(sb->value()), top);
    EXPECT_LT(sb->value(), sb->maximum());
    // A drag selects; Ctrl+A takes everything.
    sb->setValue(0);
    const QString first = v.rowText(0);
    QTest::mousePress(v.viewport(), Qt::LeftButton, {}, QPoint(2, 8));
    QTest::mouseMove(v.viewport(), QPoint(v.viewport()->width() - 2, 8));
    // Sent directly with the left button in its buttons state, so the viewport treats it as a drag
    // from the press across the first row.
    QMouseEvent move(QEvent::MouseMove, QPointF(v.viewport()->width() - 2, 8), QPointF(), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(v.viewport(), &move);
    EXPECT_EQ(v.selectedText(), first);
    // Ctrl+A must widen the selection to the whole text.
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(v.selectedText(), v.text());
}

// --- "基本收发" --------------------------------------------------------------

namespace {

struct Basic : PageAlone<BasicTerminalPage> {
    // The refresh's tick, without waiting for it.
    void flush() { emit station.refreshTick(); }
    // Feeds bytes into the station's receive path as if they came over the link.
    void chunk(const std::string& s) { station.rx.DATA_ANL(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
};

}  // namespace

TEST(BasicTerminal, SlotTextsGoOnTheWireAsHexCharactersAndWithChecksums) {
    Basic b;
    PtyLine line;
    ASSERT_TRUE(line.open(b.station));
    const struct {
        const char* text;
        bool hex;
        int check;
        std::string wire;
    } cases[] = {
        {"AA AF 05", true, 0, "\xAA\xAF\x05"},
        {"AAAF05", true, 0, "\xAA\xAF\x05"},
        {"A,B", true, 0, "\x0A\x0B"},
        {"ABC", true, 0, "\xAB\x0C"},
        {"1 2 3", true, 0, "\x01\x02\x03"},
        {"123", true, 0, "\x12\x03"},
        {"31 32 33 34 35 36 37 38 39", true, 1, "123456789\xDD"},
        {"31 32 33 34 35 36 37 38 39", true, 2, "123456789\xBB\x3D"},
        {"31 32 33 34 35 36 37 38 39", true, 3, "123456789\x37\x4B"},
        {"温度\nok", false, 3, "\xE6\xB8\xA9\xE5\xBA\xA6\r\nok"},  // text ignores the checksum
    };
    for (const auto& c : cases) {
        type(b.page.slotText[2], QString::fromUtf8(c.text));
        clickRadio(c.hex ? b.page.slotHex[2] : b.page.slotChr[2]);
        b.page.slotCheck[2]->setCurrentIndex(c.check);
        QTest::mouseClick(b.page.sendButton[2], Qt::LeftButton);
        EXPECT_EQ(line.read(300, c.wire.size()), c.wire) << c.text;
    }
    // The slot shows what its checksum appends.
    type(b.page.slotText[2], "31 32 33 34 35 36 37 38 39");
    clickRadio(b.page.slotHex[2]);
    b.page.slotCheck[2]->setCurrentIndex(2);
    EXPECT_EQ(b.page.slotCheckBytes[2]->text(), "+ BB 3D");
}

TEST(BasicTerminal, AutoSendRepeatsSlotOneUntilUnticked) {
    Basic b;
    PtyLine line;
    ASSERT_TRUE(line.open(b.station));
    type(b.page.slotText[0], "55");
    b.page.autoInterval->setValue(40);
    QTest::mouseClick(b.page.autoSend, Qt::LeftButton);
    EXPECT_EQ(b.page.autoTimer.interval(), 40);
    // The interval is taken when the box is ticked.
    b.page.autoInterval->setValue(2000);
    EXPECT_EQ(b.page.autoTimer.interval(), 40);
    // Without `want`, read() collects for the full 600 ms, about fifteen sends at 40 ms.
    const std::string sent = line.read(600);
    EXPECT_GE(sent.size(), 4u);
    EXPECT_EQ(sent, std::string(sent.size(), '\x55'));
    QTest::mouseClick(b.page.autoSend, Qt::LeftButton);
    // This read throws away any send that was already on its way when the box was unticked.
    line.read(100);
    EXPECT_EQ(line.read(300), "");
}

TEST(BasicTerminal, AClosedLinkIsSaidInTheLog) {
    Basic b;
    QStringList log;
    QObject::connect(&b.station, &Station::logLine, [&](const QString& l) { log << l; });
    type(b.page.slotText[1], "01 02");
    QTest::mouseClick(b.page.sendButton[1], Qt::LeftButton);
    EXPECT_EQ(log, QStringList{"发送失败,请检查连接!!"});
}

TEST(BasicTerminal, ReceivedBytesAsHexOrText) {
    Basic b;
    b.chunk("\x01\xAB");
    b.flush();
    EXPECT_EQ(b.page.pane->text(), "01AB");
    clickRadio(b.page.rxChr);
    // A Chinese character cut between two chunks, a zero byte, CR LF.
    b.chunk("\xE6\xB8");
    b.flush();
    b.chunk(std::string("\xA9\0\r\nx", 5));
    b.flush();
    EXPECT_EQ(b.page.pane->text(), QStringLiteral("01AB温␀\nx"));
    EXPECT_EQ(b.page.bytesReceived(), 9u);
    EXPECT_EQ(b.page.receivedBytes(), QByteArray("\x01\xAB\xE6\xB8\xA9\0\r\nx", 9));
}

TEST(BasicTerminal, AHiddenPageCollectsNothingUnlessAlwaysOn) {
    Basic b;
    b.page.setCurrentPage(false);
    b.chunk("\x11");
    b.flush();
    EXPECT_EQ(b.page.pane->text(), "");
    QTest::mouseClick(b.page.alwaysShow, Qt::LeftButton);
    b.chunk("\x22");
    b.flush();
    EXPECT_EQ(b.page.pane->text(), "22");
    QTest::mouseClick(b.page.alwaysShow, Qt::LeftButton);
    b.chunk("\x33");
    b.page.setCurrentPage(true);
    b.chunk("\x44");
    b.flush();
    EXPECT_EQ(b.page.pane->text(), "2244");
}

TEST(BasicTerminal, SettingsRoundTripThroughRx1SetIni) {
    StationWindow s;
    auto* p = s.w->page<BasicTerminalPage>();
    type(p->slotText[0], "AA AF\n05");
    type(p->slotText[4], "C:\\dir\\n");
    clickRadio(p->slotChr[4]);
    p->slotCheck[1]->setCurrentIndex(3);
    p->autoInterval->setValue(1500);
    clickRadio(p->rxChr);
    // restart() rebuilds the window, so settings come back only through RX1SET.INI. The page
    // pointer must be fetched again.
    s.restart();
    p = s.w->page<BasicTerminalPage>();
    EXPECT_EQ(p->slotText[0]->toPlainText(), "AA AF\n05");
    EXPECT_EQ(p->slotText[4]->toPlainText(), "C:\\dir\\n");
    EXPECT_TRUE(p->slotChr[4]->isChecked());
    // Slot 4 (index 3) was never touched and keeps its hex default.
    EXPECT_TRUE(p->slotHex[3]->isChecked());
    EXPECT_EQ(p->slotCheck[1]->currentIndex(), 3);
    EXPECT_EQ(p->autoInterval->value(), 1500);
    EXPECT_TRUE(p->rxChr->isChecked());
    // Auto-send is not restored as ticked, even though its interval is.
    EXPECT_FALSE(p->autoSend->isChecked());
    const std::string ini = readAll(s.file("RX1SET.INI"));
    // In the file, slot 1's newline is written as backslash-n, and slot 5's backslashes are
    // doubled so they are not read as escapes.
    const char* const order[] = {"[发送设置]", "TX1=1", "TX5=0", "TX1STR=AA AF\\n05", "TX5STR=C:\\\\dir\\\\n",
                                 "TX1TIM=1500", "TX1CHECK=0", "TX2CHECK=3", "[接收设置]", "RX=0"};
    size_t at = 0;
    // Each key is searched from where the previous one was found, so the keys must appear in this
    // order, not merely be present.
    for (const char* k : order) {
        const size_t found = ini.find(k, at);
        ASSERT_NE(found, std::string::npos) << k << "\n" << ini;
        at = found;
    }
}

TEST(BasicTerminal, ThePaneIsBoundedAndWhatScrolledOutCanBeSaved) {
    Basic b;
    b.page.pane->setCapacity(1000);
    std::string sent;
    for (int i = 0; i < 30; ++i) {
        const std::string block(100, static_cast<char>(i));
        b.chunk(block);
        sent += block;
        b.flush();
    }
    EXPECT_LE(b.page.pane->length(), 1000);
    EXPECT_GT(b.page.pane->droppedBytes(), 0u);
    EXPECT_TRUE(b.page.rxInfo->text().contains(QString::number(b.page.pane->droppedBytes()))) << b.page.rxInfo->text().toStdString();
    // The raw bytes are all still there.
    const QString raw = b.file("rx.bin"), text = b.file("rx.txt");
    b.page.askSaveName = [&](bool* r) {
        *r = true;
        return raw;
    };
    QTest::mouseClick(b.page.saveButton, Qt::LeftButton);
    EXPECT_EQ(readAll(raw), sent);
    b.page.askSaveName = [&](bool* r) {
        *r = false;
        return text;
    };
    QTest::mouseClick(b.page.saveButton, Qt::LeftButton);
    EXPECT_EQ(QString::fromStdString(readAll(text)), b.page.pane->text());
    // "清除缓存" starts again.
    b.station.clearBuffers();
    EXPECT_EQ(b.page.pane->text(), "");
    EXPECT_EQ(b.page.receivedBytes().size(), 0);
}

// --- "高级收码" --------------------------------------------------------------

namespace {

struct Decoder : PageAlone<FrameDecoderPage> {
    // A store has run once saveTimer is inactive. If that takes more than 1 s, the test fails
    // here.
    void waitStore() {
        ASSERT_TRUE(waitFor(1000, [&] { return !page.saveTimer.isActive(); }));
    }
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
    EXPECT_EQ(d.types(), QStringList(30, "Int16"));
    EXPECT_EQ(d.page.frameFunction->text(), "功能码：F1");
    EXPECT_EQ(d.page.dataSource->checkedId(), 0);
    EXPECT_EQ(d.page.dataPosition->checkedId(), 0);
    // Worked: frame 0 expects "A1", frame 8 expects "A9", and every frame from 9 on expects "AA".
    for (int k = 0; k < kUserFrames; ++k) EXPECT_EQ(d.station.rx.user.USER_FRAME_FUN[k], std::string(k < 9 ? "A" : "") + (k < 9 ? std::to_string(k + 1) : "AA"));
}

TEST(FrameDecoder, EditsReachTheDecoderAtTheStoreOfATabChange) {
    Decoder d;
    // Clicking a tab schedules a store; waiting for it makes frame 3 (index 2) the edited frame.
    QTest::mouseClick(d.page.frameTabs, Qt::LeftButton, {}, d.page.frameTabs->tabRect(2).center());
    d.waitStore();
    ASSERT_EQ(d.page.USER_FRAME_SEL, 2);
    QTest::mouseClick(d.page.frameEnable, Qt::LeftButton);
    d.page.fieldType[0]->setCurrentIndex(UF_FLOAT);
    // Edits stay in the page until a store copies them into the decoder.
    EXPECT_FALSE(d.station.rx.user.USER_FRAME_ENABLE[2]);  // not before the store
    // Requests within the 100 ms do not put the store off.
    QTest::mouseClick(d.page.frameTabs, Qt::LeftButton, {}, d.page.frameTabs->tabRect(4).center());
    QTest::qWait(50);
    QTest::mouseClick(d.page.saveButton, Qt::LeftButton);
    // The timer started at the tab click. The save click 50 ms later must not restart it, so about
    // 50 ms remain, plus 10 ms of slack.
    EXPECT_LE(d.page.saveTimer.remainingTime(), 60);
    d.waitStore();
    // Frame 3 took the editor; frame 5 is shown.
    EXPECT_TRUE(d.station.rx.user.USER_FRAME_ENABLE[2]);
    EXPECT_EQ(d.station.rx.user.USER_FRAME_TYPE[2][0], UF_FLOAT);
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
        // Frames 0 and 2 were in the editor at a store, so they are written with AAAA. In every
        // section the header must come before its last field type key.
        const std::string head = k == 0 || k == 2 ? "帧头=AAAA" : "帧头=88";
        EXPECT_NE(ini.find(head, at), std::string::npos) << sec;
        EXPECT_LT(ini.find(head, at), ini.find("数据类型29", at)) << sec;
    }
    EXPECT_NE(ini.find("功能字=AA"), std::string::npos);
    EXPECT_NE(ini.find("[数据设置19]"), std::string::npos);

    // A decoded user frame 3 with its first field a Float, shown and bound
    // to slot 1 once the slot editor is stored.
    const uint8_t payload[] = {0x3F, 0x80, 0x00, 0x00, 0x00, 0x07};
    // Choosing data source 2 schedules a store, which must run before the frame arrives.
    clickRadio(d.page.dataSource->button(2));
    d.waitStore();
    d.feed(buildReportFrame(0xF3, payload, sizeof payload));
    // Two refresh periods let the decoded frame reach both panes.
    QTest::qWait(Station::kRefreshMs * 2);
    // The pane shows AAAA, function F3, length 06, the payload split by field, then 13. 13 is the
    // low byte of AA+AA+F3+06+3F+80+00+00+00+07 = 787 = 0x313.
    EXPECT_EQ(d.page.framePane->text(), "AAAAF306 3F800000 0007 13\n");
    EXPECT_EQ(d.page.valuePane->text(), "1\n");
}

TEST(FrameDecoder, OtherSectionsOfTheFileStayAndOutOfRangeValuesShowNoSelection) {
    DataDir dir;
    {
        std::ofstream f(dir.file("RX2SET.INI").toStdString());
        // A CR LF file with a section the page does not know, and values 7 and 12 that are outside
        // the page's choices.
        f << "[CAMSET]\r\nCAM_ID=3\r\n[帧设置0]\r\n数据类型4=7\r\n[数据设置0]\r\n数据帧=12\r\n";
    }
    Station st;
    FrameDecoderPage page(st);
    // Out-of-range values leave the combobox at -1 and no radio checked, yet the decoder still
    // holds the raw 7.
    EXPECT_EQ(page.fieldType[4]->currentIndex(), -1);
    EXPECT_EQ(page.dataSource->checkedId(), -1);
    EXPECT_EQ(st.rx.user.USER_FRAME_TYPE[0][4], 7);
    // store() rewrites the file, and the unknown section must come through unchanged.
    page.store();
    const std::string ini = readAll(dir.file("RX2SET.INI"));
    EXPECT_NE(ini.find("[CAMSET]\r\nCAM_ID=3\r\n"), std::string::npos) << ini;
}

TEST(FrameDecoder, ATickedFrameSurvivesClosingTheProgram) {
    StationWindow s;
    auto* p = s.w->page<FrameDecoderPage>();
    QTest::mouseClick(p->frameEnable, Qt::LeftButton);
    // Only the saved file can carry the ticked box across restart().
    s.restart();
    p = s.w->page<FrameDecoderPage>();
    EXPECT_TRUE(p->frameEnable->isChecked());
    EXPECT_TRUE(s.station->rx.user.USER_FRAME_ENABLE[0]);
}

TEST(FrameDecoder, TheSimulatorsUserFramesFunctionFramesAndErrors) {
    DataDir dir;
    // The sample settings come from the source tree through ORQ_SOURCE_DIR.
    QFile::copy(QStringLiteral(ORQ_SOURCE_DIR "/resources/samples/RX2SET-sim.INI"), dir.file("RX2SET.INI"));
    Station st;
    FrameDecoderPage page(st);
    // The fixed seed makes the 5 % corruption of frames the same on every run.
    SimProcess sim({"--user-frames", "--corrupt", "0.05", "--seed", "4"});
    LinkSettings s;
    s.port = QString::fromStdString(sim.path());
    ASSERT_TRUE(st.link.open(s));
    ASSERT_TRUE(waitFor(3000, [&] { return page.framePane->text().contains("AAAAF1"); }));
    // Function frames (01) and error marks (-S-) stay out of the pane until their boxes are
    // clicked below.
    EXPECT_FALSE(page.framePane->text().contains("AAAA01"));
    EXPECT_FALSE(page.framePane->text().contains("-S-"));
    // Slot 1 is F1's sample counter: its values count up.
    ASSERT_TRUE(waitFor(2000, [&] { return page.valuePane->text().count('\n') >= 3; }));
    const QStringList values = page.valuePane->text().split('\n', Qt::SkipEmptyParts);
    // Slot 1 follows a counter, so the last value shown must exceed the first.
    EXPECT_GT(values.last().toInt(), values.first().toInt());

    page.funFrameShow->click();
    page.errCodeShow->click();
    EXPECT_TRUE(waitFor(3000, [&] { return page.framePane->text().contains("AAAA01"); }));
    EXPECT_TRUE(waitFor(5000, [&] { return page.framePane->text().contains("-S-"); }));
    // "清除缓存" empties the frame pane only.
    st.clearBuffers();
    EXPECT_EQ(page.framePane->text(), "");
    EXPECT_FALSE(page.valuePane->text().isEmpty());
}
