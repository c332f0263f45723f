// "MavLink": what the MAVLink monitor found in the received stream, the
// newest optical-flow values and a signal strength from the sequence
// numbers, refreshed every 100 ms while the "MavLink" switch is on.
#pragma once

#include <QTimer>

#include "page.h"

class QLabel;
class QProgressBar;
class QTableWidget;

namespace orq {

class MavlinkPage : public Page {
    Q_OBJECT
public:
    explicit MavlinkPage(Station& station, QWidget* parent = nullptr);

    // One refresh: the grid, the signal bar, the loss score's decay.
    void refresh();
    // The grid and the bar as the monitor stands.
    void show();

    QTableWidget* grid = nullptr;       // RzStringGrid_mavdata
    QProgressBar* signal = nullptr;     // RzProgressBar_xhqd
    QLabel* counts = nullptr;
    QTimer timer;                       // tmr_mavlink
};

}  // namespace orq
