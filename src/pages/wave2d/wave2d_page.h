// "二维波形": one field of the flight data record against another, sampled
// at a rate the user sets, the newest points kept: a GPS track, the optical
// flow's x against its y, a stick's throw.
#pragma once

#include <QTimer>

#include "page.h"

class QComboBox;
class QCPCurve;
class QCustomPlot;
class QPushButton;
class QSpinBox;

namespace orq {

class Wave2DPage : public Page {
    Q_OBJECT
public:
    explicit Wave2DPage(Station& station, QWidget* parent = nullptr);

    void startStop();  // "开始/暂停"
    bool sampling() const { return timer_.isActive(); }
    void sample();     // one point
    int points() const;

    QComboBox* xData = nullptr;     // "X轴数据"
    QComboBox* yData = nullptr;     // "Y轴数据"
    QSpinBox* rate = nullptr;       // "刷新频率", samples per second
    QSpinBox* keep = nullptr;       // "保留点数"
    QPushButton* startButton = nullptr;
    QCustomPlot* plot = nullptr;

private:
    QCPCurve* curve_ = nullptr;
    QTimer timer_;
    double t_ = 0;
};

}  // namespace orq
