// The MavLink page on the simulated flow sensor.
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "mavlink_page.h"
#include "sim_process.h"
#include "fit_check.h"
#include "page_alone.h"

using namespace orq;
using namespace orq::test;

TEST(MavlinkPage, ShowsTheSimulatedFlowSensor) {
    PageAlone<MavlinkPage> m;
    // Nothing heard yet: no signal, said as such.
    EXPECT_EQ(m.page.signal->value(), 0);
    EXPECT_EQ(m.page.signal->text(), "无数据");
    SimProcess sim({"--mavlink", "2"});
    LinkSettings s;
    s.port = QString::fromStdString(sim.path());
    ASSERT_TRUE(link(m.station).open(s));
    m.station.setMavlinkHandOff(true);
    m.station.setMavlinkRefresh(true);
    EXPECT_TRUE(m.page.timer.isActive());
    ASSERT_TRUE(waitFor(3000, [&] { return m.station.mavlinkMonitor().flowRadMessages > 5; }));
    // The grid's 100 ms refresh brings the values.
    ASSERT_TRUE(waitFor(1000, [&] { return m.page.grid->item(0, 1)->text() != "0"; }));
    EXPECT_EQ(m.page.grid->item(0, 0)->text(), "flow_time_usec");
    EXPECT_EQ(m.page.grid->item(8, 0)->text(), "flow_rad_time_usec");
    EXPECT_EQ(m.page.grid->item(9, 2)->text(), "quality");
    EXPECT_NE(m.page.grid->item(0, 1)->text(), "0");
    EXPECT_EQ(m.station.mavlinkMonitor().crcErrors, 0u);
    EXPECT_EQ(m.station.mavlinkMonitor().messagesV2, m.station.mavlinkMonitor().messages);
    EXPECT_GT(m.page.signal->value(), 50);
    EXPECT_TRUE(m.page.signal->text().endsWith('%')) << m.page.signal->text().toStdString();
    // Every value whole in its column, no empty columns drawn.
    EXPECT_TRUE(misfits(&m.page).isEmpty()) << misfits(&m.page).join('\n').toStdString();
    EXPECT_TRUE(m.page.grid->isColumnHidden(4));
    EXPECT_TRUE(m.page.counts->text().contains("CRC错误 0"));
    // The timed waveform's flow channels read the same values.
    EXPECT_EQ(m.station.opticalFlow().time_usec, m.station.mavlinkMonitor().MAV_DATA_optical_flow.time_usec);
    // The switch off: nothing more is parsed.
    m.station.setMavlinkHandOff(false);
    m.station.setMavlinkRefresh(false);
    const uint64_t n = m.station.mavlinkMonitor().messages;
    waitTicks(m.station, 6);
    EXPECT_EQ(m.station.mavlinkMonitor().messages, n);
}
