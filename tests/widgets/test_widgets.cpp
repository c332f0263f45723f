// The small widgets, typed into as a user types.
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "instruments.h"
#include "widgets.h"

using namespace orq;

// Any number is taken while typing; leaving the field brings it to the
// nearer end of the range.
TEST(ClampingSpinBox, TakesTheTypedNumberAndClampsItOnLeaving) {
    const struct {
        const char* typed;
        int value;
    } cases[] = {{"70000", 65535}, {"-5", 0}, {"12345", 12345}, {"99999999999999999999", 65535}, {"0", 0}};
    for (const auto& c : cases) {
        ClampingSpinBox box;
        box.setRange(0, 65535);
        box.setValue(100);
        box.show();
        box.setFocus();
        QLineEdit* edit = box.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed)) << c.typed;  // every keystroke kept
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(box.value(), c.value) << c.typed;
    }
}

namespace {
int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}
}  // namespace

// A read-out field draws what what a read-only line edit draws, in the
// window's theme, live or stale, and a selection is the line edit's own.
TEST(ReadoutField, LooksAsTheLineEditItStandsFor) {
    QFile qss(QStringLiteral(ORQ_SOURCE_DIR "/resources/theme/dark.qss"));
    ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    QWidget host;
    auto* plain = new QLineEdit(&host);
    plain->setReadOnly(true);
    plain->setAlignment(Qt::AlignRight);
    QLineEdit* field = new ReadoutField(QString(), &host);
    for (QLineEdit* e : {plain, field}) e->resize(96, 26);
    field->move(0, 40);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (const char* text : {"1500", "-113.9361695", "", "12.59"}) {
        for (bool stale : {false, true}) {
            for (QLineEdit* e : {plain, field}) {
                e->setText(QString::fromLatin1(text));
                setStale(e, stale);
            }
            // The frame comes from a picture: a level of rounding, no more.
            EXPECT_LE(largestDifference(field->grab().toImage(), plain->grab().toImage()), 2)
                << text << (stale ? " stale" : "");
        }
    }
    field->setText(QStringLiteral("22.5431710"));
    field->selectAll();
    EXPECT_EQ(field->selectedText(), "22.5431710");
    qApp->setStyleSheet(QString());
}

// Counters that change at every refresh lay nothing out again; a count
// longer than the widest expected grows them once, never cut.
TEST(CounterLines, NewCountsRepaintWithoutLayoutAndALongerOneGrows) {
    QWidget host;
    auto* lay = new QHBoxLayout(&host);
    auto* counter = new CounterLines(QStringLiteral("RX:0\nTX:0"), QStringLiteral("RX:99999\nTX:99999"), &host);
    lay->addWidget(counter);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QCoreApplication::processEvents();
    struct LayoutSpy : QObject {
        int requests = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            requests += e->type() == QEvent::LayoutRequest;
            return false;
        }
    } spy;
    host.installEventFilter(&spy);
    const QSize held = counter->size();
    for (int i = 0; i < 10; ++i) {
        counter->setText(QStringLiteral("RX:%1\nTX:%2").arg(i * 1234).arg(i));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(spy.requests, 0);
    EXPECT_EQ(counter->size(), held);
    EXPECT_EQ(counter->text(), "RX:11106\nTX:9");
    counter->setText(QStringLiteral("RX:123456789012\nTX:0"));
    EXPECT_GT(counter->width(), held.width());
    EXPECT_GE(counter->width(), counter->fontMetrics().horizontalAdvance(QStringLiteral("RX:123456789012")));
}

// The attitude indicator's window is round however the horizon turns, live
// or dimmed: around the window only the face shows (a face laid faded over
// a faded horizon would let the horizon show through).
TEST(AttitudeIndicator, OnlyTheFaceShowsAroundTheRoundWindow) {
    AttitudeIndicator ai;
    ai.resize(300, 300);
    ai.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ai));
    const double r = 300 * 0.42;
    // Inside the square around the window, outside the window and its rim.
    const QPoint corner(150 + static_cast<int>(r * 0.9), 150 - static_cast<int>(r * 0.9));
    const QPoint middle(150, 150 + static_cast<int>(r * 0.5));
    for (bool dimmed : {false, true}) {
        ai.setDimmed(dimmed);
        ai.setAttitude(0, 0, 0);
        const QImage level = ai.grab().toImage();
        ai.setAttitude(135, 40, 0);
        const QImage turned = ai.grab().toImage();
        EXPECT_EQ(level.pixel(corner), turned.pixel(corner)) << (dimmed ? "dimmed" : "live");
        EXPECT_NE(level.pixel(middle), turned.pixel(middle)) << (dimmed ? "dimmed" : "live");  // the horizon moved
    }
}
