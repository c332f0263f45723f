// "基本收发" on its real widgets: sends cross a real pseudo-terminal.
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
#include "frames.h"
#include "sim_process.h"
#include "terminal_view.h"
#include "widgets.h"
#include "page_alone.h"

using namespace orq;
using namespace orq::test;

namespace {

// Opens in binary mode so CR, LF and zero bytes come back exactly as written; a missing file gives
// an empty string.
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
        // O_NONBLOCK lets drain() stop as soon as nothing is waiting instead of blocking. O_NOCTTY
        // keeps the master from becoming the test's controlling terminal.
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        // The slave name is set only when all three steps succeed. Any failure leaves it empty, so
        // open() returns false and the test's ASSERT stops it.
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = QString::fromLocal8Bit(ptsname(master));
    }
    ~PtyLine() {
        if (master >= 0) close(master);
    }
    // What has arrived, without waiting.
    std::string drain() {
        std::string got;
        char buf[4096];
        // The loop ends on the first read that returns 0 or -1, and with O_NONBLOCK the latter
        // includes "nothing arrived yet".
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
        return got;
    }
    // Waits, the station's event loop running, until `want` bytes have
    // arrived or `ms` have passed.
    std::string read(int ms, size_t want) {
        std::string got;
        // Each poll appends what drain() finds. A result shorter than `want` means the bytes did
        // not come within `ms`.
        waitFor(ms, [&] {
            got += drain();
            return got.size() >= want;
        });
        return got;
    }
    bool open(Station& st) {
        LinkSettings s;
        s.port = slave;
        // Without a slave name this fails before the link is asked to open anything.
        return !slave.isEmpty() && link(st).open(s);
    }
};

// Types a slot's text; what the key table has no key for is pasted.
void type(QPlainTextEdit* e, const QString& text) {
    // Selecting everything first makes the typed or pasted text replace the slot's old text
    // instead of adding to it.
    e->selectAll();
    bool keys = true;
    // Only printable ASCII 0x20–0x7E counts as typeable. One newline or Chinese character sends
    // the whole text through insertPlainText: "温度\nok" is pasted, while "AA AF 05" is typed key by
    // key.
    for (QChar c : text) keys = keys && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (keys)
        QTest::keyClicks(e, text);
    else
        e->insertPlainText(text);
}

}  // namespace

// --- "基本收发" --------------------------------------------------------------

namespace {

struct Basic : PageAlone<BasicTerminalPage> {
    // The refresh's tick, without waiting for it.
    void flush() { emit station.refreshTick(); }
    // Puts bytes straight into the receive path as if the link had delivered them, so these tests
    // need no port.
    void chunk(const std::string& s) { rx(station).DATA_ANL(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
};

}  // namespace

TEST(BasicTerminal, SlotTextsGoOnTheWireAsHexCharactersAndWithChecksums) {
    Basic b;
    PtyLine line;
    ASSERT_TRUE(line.open(b.station));
    // Hex digits pair up, and a lone digit before a separator or at the end becomes its own byte:
    // "A,B" gives 0A 0B, "ABC" gives AB 0C and "123" gives 12 03.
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
    // Worked: check index 1 appends 0xDD, the low byte of 0x31+…+0x39 = 477 = 0x1DD. Text mode
    // sends UTF-8 and turns LF into CR LF.
    for (const auto& c : cases) {
        type(b.page.slotText[2], QString::fromUtf8(c.text));
        clickRadio(c.hex ? b.page.slotHex[2] : b.page.slotChr[2]);
        b.page.slotCheck[2]->setCurrentIndex(c.check);
        QTest::mouseClick(b.page.sendButton[2], Qt::LeftButton);
        // read() stops at the expected count, so each case's bytes are taken off the line before
        // the next case sends.
        EXPECT_EQ(line.read(300, c.wire.size()), c.wire) << c.text;
    }
    // The slot shows what its checksum appends.
    type(b.page.slotText[2], "31 32 33 34 35 36 37 38 39");
    clickRadio(b.page.slotHex[2]);
    b.page.slotCheck[2]->setCurrentIndex(2);
    // The label shows the same two bytes that check index 2 appended on the wire above.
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
    // Each send of "55" is one 0x55 byte; this waits for at least four sends, or 3 s.
    const std::string sent = line.read(3000, 4);
    EXPECT_GE(sent.size(), 4u);
    EXPECT_EQ(sent, std::string(sent.size(), '\x55'));
    QTest::mouseClick(b.page.autoSend, Qt::LeftButton);
    // Two ticks let a send already under way reach the line before it is thrown away.
    waitTicks(b.station, 2);
    line.drain();  // what was on its way
    waitTicks(b.station, 6);  // many times the interval
    // Six more ticks with the box unticked must bring no byte at all.
    EXPECT_EQ(line.drain(), "");
}

TEST(BasicTerminal, AClosedLinkIsSaidInTheLog) {
    Basic b;
    QStringList log;
    // Every log line is collected, so the check below requires exactly one.
    QObject::connect(&b.station, &Station::logLine, [&](const QString& l) { log << l; });
    type(b.page.slotText[1], "01 02");
    // No PtyLine is opened in this test, so the link is closed when the send is clicked.
    QTest::mouseClick(b.page.sendButton[1], Qt::LeftButton);
    EXPECT_EQ(log, QStringList{"发送失败,请检查连接!!"});
}

TEST(BasicTerminal, ReceivedBytesAsHexOrText) {
    Basic b;
    // Hex shows each byte as two digits with no separator: 01 AB becomes "01AB".
    b.chunk("\x01\xAB");
    b.flush();
    EXPECT_EQ(b.page.pane->text(), "01AB");
    clickRadio(b.page.rxChr);
    // A Chinese character cut between two chunks, a zero byte, CR LF.
    b.chunk("\xE6\xB8");
    b.flush();
    // The explicit length keeps the embedded zero. A9 completes the character split across chunks;
    // then come 00, CR LF and x.
    b.chunk(std::string("\xA9\0\r\nx", 5));
    b.flush();
    // The zero shows as U+2400 and CR LF as a single break. 9 = 2 + 2 + 5 bytes received.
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
    // 0x33 arrives after unticking while the page is still hidden, so it is lost at arrival, not
    // at a flush. Only 22 and 44 remain.
    b.chunk("\x33");
    b.page.setCurrentPage(true);
    b.chunk("\x44");
    b.flush();
    EXPECT_EQ(b.page.pane->text(), "2244");
}

TEST(BasicTerminal, ThePaneIsBoundedAndWhatScrolledOutCanBeSaved) {
    Basic b;
    b.page.pane->setCapacity(1000);
    std::string sent;
    // 30 blocks of 100 bytes are 3000 bytes, or 6000 hex digits. That is six times the
    // 1000-character capacity, so the oldest text must scroll out.
    for (int i = 0; i < 30; ++i) {
        const std::string block(100, static_cast<char>(i));
        b.chunk(block);
        sent += block;
        b.flush();
    }
    EXPECT_LE(b.page.pane->length(), 1000);
    EXPECT_GT(b.page.pane->droppedBytes(), 0u);
    // The receive info label has to report the dropped byte count.
    EXPECT_TRUE(b.page.rxInfo->text().contains(QString::number(b.page.pane->droppedBytes()))) << b.page.rxInfo->text().toStdString();
    // The raw bytes are all still there.
    const QString raw = b.file("rx.bin"), text = b.file("rx.txt");
    // With *r set true the save writes the raw received bytes. These must equal all 3000 bytes
    // sent, despite the pane's bound.
    b.page.askSaveName = [&](bool* r) {
        *r = true;
        return raw;
    };
    QTest::mouseClick(b.page.saveButton, Qt::LeftButton);
    EXPECT_EQ(readAll(raw), sent);
    // With *r false the save writes the pane's shown text instead.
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
