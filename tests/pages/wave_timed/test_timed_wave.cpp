// "定时波形" on a station of its own, headless, through its real widgets.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "commands.h"
#include "frames.h"
#include "timed_wave_page.h"
#include "wave_view.h"
#include "page_alone.h"
#include "station_internals.h"
#include "senser_frame.h"

using namespace orq;
using namespace orq::test;

namespace {

Bytes status(int16_t roll) {
    const uint8_t p[12] = {static_cast<uint8_t>(roll >> 8), static_cast<uint8_t>(roll), 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    return buildReportFrame(fn::STATUS, p, sizeof p);
}
}  // namespace

TEST(TimedWave, SamplesTheChosenFieldsOnItsOwnTimer) {
    PageAlone<TimedWavePage> s;
    TimedWavePage& p = s.page;
    EXPECT_EQ(p.startButton->text(), "开始");
    EXPECT_EQ(p.interval->value(), 10);
    // Every selector on "Null": nothing is sampled.
    p.sample();
    EXPECT_EQ(p.chart.xcount(), 0);
    p.selector[0]->setCurrentText("Acc.x");
    p.selector[2]->setCurrentText("Ang.rol");
    EXPECT_EQ(p.view->titles()[0], "Acc.x");
    s.feed(senser(1234));
    s.feed(status(500));
    p.sample();  // the first sample is plotted, at x = 0
    EXPECT_EQ(p.chart.xcount(), 1);
    EXPECT_EQ(p.chart.history.curve[0].x(0), 0);
    EXPECT_EQ(p.chart.history.curve[0].y(0), 1234);
    EXPECT_FLOAT_EQ(p.chart.history.curve[2].y(0), 5.0f);
    // Below 10 ms the view jumps a page at a time as the count passes its end.
    p.interval->setValue(5);
    for (int i = 0; i < 1500; ++i) p.sample();
    EXPECT_EQ(p.chart.paging.axisMin, 1500);
    EXPECT_EQ(p.chart.paging.axisMax, 3000);
    // Start, pause and start again: the count goes on without a gap.
    QTest::mouseClick(p.startButton, Qt::LeftButton);
    EXPECT_TRUE(p.sampling());
    EXPECT_EQ(p.startButton->text(), "暂停");
    EXPECT_TRUE(waitFor(2000, [&] { return p.chart.xcount() > 1510; }));
    QTest::mouseClick(p.startButton, Qt::LeftButton);
    EXPECT_FALSE(p.sampling());
    const int64_t paused = p.chart.xcount();
    EXPECT_EQ(p.chart.history.curve[0].x(p.chart.history.curve[0].size() - 1), paused - 1);
}

// A channel chosen is a curve drawn: its legend box goes on, and at a short
// interval the chart draws what was sampled at the next tick and at a pause.
// The channels are kept for the next start.
TEST(TimedWave, AChosenChannelIsDrawnAndKept) {
    DataDir dir;
    {
        Station st;
        TimedWavePage p(st);
        p.resize(1000, 600);
        p.show();
        p.setCurrentPage(true);
        EXPECT_FALSE(p.view->legendBox[1]->isChecked());
        p.selector[1]->setCurrentText("Acc.y");
        EXPECT_TRUE(p.view->legendBox[1]->isChecked());
        p.interval->setValue(2);
        QTest::mouseClick(p.startButton, Qt::LeftButton);
        ASSERT_TRUE(waitFor(2000, [&] { return p.chart.xcount() > 20; }));
        waitTicks(st, 2);
        EXPECT_GT(p.view->drawnPoints(1), 0);
        QTest::mouseClick(p.startButton, Qt::LeftButton);
        EXPECT_GE(p.view->drawnPoints(1), static_cast<int>(std::min<int64_t>(p.chart.xcount(), 2)));
        p.saveSettings();
    }
    Station st;
    TimedWavePage again(st);
    EXPECT_EQ(again.selector[1]->currentText(), "Acc.y");
    EXPECT_EQ(again.selector[0]->currentText(), "Null");
    EXPECT_TRUE(again.view->legendBox[1]->isChecked());
    EXPECT_EQ(again.view->titles()[1], "Acc.y");
}
