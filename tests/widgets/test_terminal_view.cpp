// The bounded receive pane on its real widget: what it keeps, how it wraps,
// when it follows the end.
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "terminal_view.h"
#include "widgets.h"

using namespace orq;



TEST(TerminalView, KeepsTheNewestTextAndCountsWhatScrolledOut) {
    TerminalView v;
    v.resize(400, 200);
    v.show();
    v.setCapacity(1000);
    QString all;
    for (int i = 0; i < 40; ++i) {
        const QString chunk = QString(100, QLatin1Char('A' + i % 26));
        v.append(chunk, 50);
        all += chunk;
    }
    EXPECT_LE(v.length(), 1000);
    EXPECT_TRUE(all.endsWith(v.text()));
    EXPECT_EQ(v.droppedChars() + static_cast<quint64>(v.length()), 4000u);
    EXPECT_EQ(v.droppedBytes(), v.droppedChars() / 2);  // whole appends scroll out
    // One append larger than the bound keeps its newest part.
    v.append(QString(3000, QLatin1Char('z')) + QStringLiteral("END"), 1503);
    EXPECT_LE(v.length(), 1000);
    EXPECT_TRUE(v.text().endsWith(QStringLiteral("zzzEND")));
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
    v.append(QStringLiteral("\nb\rc\n") + QString(2 * cols + 3, QLatin1Char('x')));
    EXPECT_EQ(v.text(), QStringLiteral("a\nb\nc\n") + QString(2 * cols + 3, QLatin1Char('x')));
    EXPECT_EQ(v.rowCount(), 3 + 3);
    EXPECT_EQ(v.rowText(0), "a");
    EXPECT_EQ(v.rowText(3), QString(cols, QLatin1Char('x')));
    EXPECT_EQ(v.rowText(5), "xxx");
    // Wide characters take two cells.
    v.clear();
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
    QMouseEvent move(QEvent::MouseMove, QPointF(v.viewport()->width() - 2, 8), QPointF(), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(v.viewport(), &move);
    EXPECT_EQ(v.selectedText(), first);
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(v.selectedText(), v.text());
}

namespace {
// The rectangles the pane's viewport is asked to paint.
struct PaintSpy : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};
}  // namespace

TEST(TerminalView, PaintsOnlyTheRowsThatChangedAndShowsWhatAWholePaintWould) {
    TerminalView v;
    v.resize(420, 260);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    PaintSpy spy;
    v.viewport()->installEventFilter(&spy);
    const int cols = v.columns();
    const int h = v.viewport()->height();
    // Hex as the terminal shows it: one long line, a few rows a refresh;
    // then text lines, a screenful at once, and a selection scrolling along.
    struct Step {
        QString text;
        bool small;  // fewer new rows than the pane shows
    };
    const QString hex = QStringLiteral("A5 5A 10 08 ");
    std::vector<Step> steps;
    for (int i = 0; i < 12; ++i) steps.push_back({hex.repeated(cols / 4 + i % 3), true});
    steps.push_back({QStringLiteral("\nend of hex\r\n"), true});
    for (int i = 0; i < 3; ++i) steps.push_back({QStringLiteral("line %1\n").arg(i).repeated(40), false});
    for (int i = 0; i < 6; ++i) steps.push_back({QStringLiteral("tail %1 ").arg(i), true});
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i == 14) {
            v.verticalScrollBar()->setValue(v.verticalScrollBar()->maximum());
            QTest::mousePress(v.viewport(), Qt::LeftButton, {}, QPoint(10, h - 30));
            QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, QPoint(60, h - 30));
        }
        QCoreApplication::processEvents();
        spy.painted = QRegion();
        v.append(steps[i].text);
        QCoreApplication::processEvents();
        ASSERT_EQ(v.verticalScrollBar()->value(), v.verticalScrollBar()->maximum());
        if (steps[i].small && v.verticalScrollBar()->maximum() > 0 && i > 0)
            EXPECT_LT(spy.painted.boundingRect().height(), h / 2) << "step " << i;
        // What the window shows (its backing store) is what painting the
        // whole pane now draws.
        const QImage shown = v.screen()->grabWindow(v.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = v.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size());
        ASSERT_TRUE(shown == whole) << "step " << i;
    }
}
