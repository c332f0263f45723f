// "二维波形" on a station of its own, headless, through its real widgets.
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <qcustomplot.h>

#include "commands.h"
#include "frames.h"
#include "wave2d_page.h"
#include "page_alone.h"
#include "senser_frame.h"

using namespace orq;
using namespace orq::test;

namespace {

// Builds a STATUS report carrying roll in its first two payload bytes, high byte first (300 gives
// 0x01, 0x2C). The rest of the payload is fixed.
Bytes status(int16_t roll) {
    const uint8_t p[12] = {static_cast<uint8_t>(roll >> 8), static_cast<uint8_t>(roll), 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    return buildReportFrame(fn::STATUS, p, sizeof p);
}

}  // namespace

TEST(Wave2D, PlotsOneFieldAgainstAnotherAndKeepsTheNewest) {
    PageAlone<Wave2DPage> s;
    s.page.xData->setCurrentText("Ang.rol");
    s.page.yData->setCurrentText("Acc.x");
    // With ten kept and 25 samples taken below, points() must stop at 10.
    s.page.keep->setValue(10);
    for (int i = 0; i < 25; ++i) {
        s.feed(status(static_cast<int16_t>(i * 100)));
        s.feed(senser(static_cast<int16_t>(-i)));
        s.page.sample();
    }
    EXPECT_EQ(s.page.points(), 10);
    // Each click on the button toggles sampling.
    QTest::mouseClick(s.page.startButton, Qt::LeftButton);
    EXPECT_TRUE(s.page.sampling());
    QTest::mouseClick(s.page.startButton, Qt::LeftButton);
    EXPECT_FALSE(s.page.sampling());
    // Clearing the station's buffers also empties this page's points.
    s.station.clearBuffers();
    EXPECT_EQ(s.page.points(), 0);
}
