/*
 * Shows the MAVLink monitor's state: a grid of the newest optical-flow message fields, a signal
 * bar and a line of message counters. show redraws all three from the Station's monitor. refresh
 * does the same and then calls decayMavlinkLoss; it runs on a 100 ms timer that the Station's
 * mavlinkRefreshChanged signal starts and stops. The constructor calls show once, so the grid has
 * its names and the bar says "无数据" before the first tick.
 */
#include "mavlink_page.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "mavlink.h"
#include "station.h"
#include "widgets.h"

namespace orq {

// The tab title "MavLink" is a plain string and is not marked for translation, unlike the group.
ORQ_PAGE_ROW(mavlink) = {"MavLink", QT_TRANSLATE_NOOP("orq", "其他功能"), "TabSheet_mavlink", nullptr, 110, makePage<MavlinkPage>};

MavlinkPage::MavlinkPage(Station& st, QWidget* parent) : Page(st, parent) {
    setObjectName(QStringLiteral("TForm_mavlink"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QCoreApplication::translate("orq", "信号强度"), this));
    signal = new QProgressBar(this);
    signal->setObjectName(QStringLiteral("RzProgressBar_xhqd"));
    signal->setRange(0, 100);
    signal->setValue(0);
    top->addWidget(signal, 1);
    v->addLayout(top);
    counts = new QLabel(this);
    counts->setToolTip(QCoreApplication::translate("orq", "在“程序设置”中打开“MavLink”开关后，地面站在接收数据中查找光流传感器的MAVLink 1/2消息"
                                      "（HEARTBEAT、OPTICAL_FLOW、OPTICAL_FLOW_RAD），逐条校验CRC"));
    v->addWidget(counts);

    // The grid has ten rows and 100 columns, and every cell gets an item up front, so show can
    // write to grid->item(r, c) without first creating it.
    grid = new QTableWidget(10, 100, this);
    grid->setObjectName(QStringLiteral("RzStringGrid_mavdata"));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(120);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setMinimumHeight(10 * grid->verticalHeader()->defaultSectionSize() + 20);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 100; ++c) grid->setItem(r, c, new QTableWidgetItem);
    // The two messages' names and values fill four columns, each as wide as
    // its longest text (a value of 15 significant digits whole); the
    // columns nothing fills are not drawn.
    const QFontMetrics fm(grid->font());
    const int nameWidth = fm.horizontalAdvance(QStringLiteral("time_delta_distance_us")) + 16;
    const int valueWidth = fm.horizontalAdvance(QStringLiteral("-1.23456789012345e-10")) + 16;
    for (int c = 0; c < 100; ++c) {
        // Even columns hold names and odd columns hold values; only columns 0 to 3 are shown.
        grid->setColumnHidden(c, c >= 4);
        grid->setColumnWidth(c, c % 2 == 0 ? nameWidth : valueWidth);
    }
    // A selected cell's text is the grid's hint: long values can be read whole.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int r, int c) {
        if (QTableWidgetItem* it = grid->item(r, c)) grid->setToolTip(it->text());
    });
    v->addWidget(grid);
    v->addStretch(1);

    timer.setObjectName(QStringLiteral("tmr_mavlink"));
    timer.setInterval(100);
    connect(&timer, &QTimer::timeout, this, &MavlinkPage::refresh);
    // The timer runs only while the station reports the switch on; the constructor itself never
    // starts it.
    connect(&st, &Station::mavlinkRefreshChanged, this, [this](bool on) {
        if (on)
            timer.start();
        else
            timer.stop();
    });
    show();
}

void MavlinkPage::refresh() {
    // The grid is drawn before the loss decays, so the effect of the decay appears on the next
    // tick.
    show();
    station().decayMavlinkLoss();
}

void MavlinkPage::show() {
    const MavlinkMonitor& m = station().mavlinkMonitor();
    int item = 0;
    auto put = [&](const char* name, auto value) {
        // Items fill column pairs ten at a time. Items 0 to 9 go to columns 0 and 1, items 10 to
        // 19 to columns 2 and 3, and item 20 would land in columns 4 and 5, which are hidden.
        const int col = 2 * (item / 10), row = item % 10;
        setTextIfChanged(grid->item(row, col), QString::fromLatin1(name));
        setTextIfChanged(grid->item(row, col + 1), QString::fromStdString(mavValueText(value)));
        ++item;
    };
    visitFields(m.MAV_DATA_optical_flow, [&](const char* name, auto value) {
        // Both messages have a time_usec field, so each one is renamed here to tell the two apart
        // in the grid.
        put(std::string(name) == "time_usec" ? "flow_time_usec" : name, value);
    });
    visitFields(m.MAV_DATA_optical_flow_rad, [&](const char* name, auto value) {
        put(std::string(name) == "time_usec" ? "flow_rad_time_usec" : name, value);
    });
    // Before the first message there is no signal to speak of, not a full one.
    const bool heard = m.messages > 0;
    signal->setValue(heard ? m.signalPercent() : 0);
    signal->setFormat(heard ? QStringLiteral("%p%") : QCoreApplication::translate("orq", "无数据"));
    // The counters fill %1 to %8 in the order of the arg calls below, ending with the monitor's
    // last sequence number.
    setTextIfChanged(counts, QCoreApplication::translate("orq", "消息 %1（MAVLink 2：%2）  OPTICAL_FLOW %3  OPTICAL_FLOW_RAD %4  HEARTBEAT %5  "
                                            "CRC错误 %6  其他消息 %7  最后序号 %8")
                                 .arg(m.messages)
                                 .arg(m.messagesV2)
                                 .arg(m.flowMessages)
                                 .arg(m.flowRadMessages)
                                 .arg(m.heartbeats)
                                 .arg(m.crcErrors)
                                 .arg(m.otherMessages)
                                 .arg(m.mav_last_seq));
}

}  // namespace orq
