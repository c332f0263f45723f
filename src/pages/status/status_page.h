// "飞控状态": the instruments, read-outs and 3-D model of the flight data
// record, refreshed every 50 ms while the page is shown.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "page.h"
#include "status_logic.h"

class QLabel;
class QLineEdit;

namespace orq {

class AltitudeScale;
class AttitudeIndicator;
class BarGauge;
class BlinkLabel;
class Scene3DView;
struct FlightRecord;

class StatusPage : public Page {
    Q_OBJECT
public:
    explicit StatusPage(Station& station, QWidget* parent = nullptr);

    void refreshTick();   // one refresh of the controls from the record
    bool refreshing() const { return tim_ui.isActive(); }

    // Controls.
    QLabel* flightMode = nullptr;
    QLabel* armed = nullptr;
    QLabel* gpsState = nullptr;
    QLabel* altitudeValue = nullptr;
    QLabel* speedHorizontal = nullptr;
    QLabel* speedVertical = nullptr;
    QLabel* rollValue = nullptr;
    QLabel* pitchValue = nullptr;
    QLabel* yawValue = nullptr;
    BarGauge* rcBar[10] = {};
    QLineEdit* rcValue[10] = {};
    BarGauge* motoBar[8] = {};
    QLineEdit* motoValue[8] = {};
    QLineEdit* sensor[9] = {};         // ACC-X .. MAG-Z
    QLineEdit* altBar = nullptr;       // 气压高度
    QLineEdit* altCsb = nullptr;       // 超声高度
    QLineEdit* speed[3] = {};          // 速度-X, -Y, -Z
    QLineEdit* voltage = nullptr;      // 电压
    QLineEdit* current = nullptr;      // 电流
    QLineEdit* gpsLng = nullptr;       // 经度
    QLineEdit* gpsLat = nullptr;       // 纬度
    QLineEdit* gpsFix = nullptr;       // 定位状态
    QLineEdit* gpsSvn = nullptr;       // 卫星数量
    QLineEdit* gpsAlt = nullptr;       // GPS高度
    QLineEdit* gpsSpd = nullptr;       // GPS速度
    QLineEdit* gpsYaw = nullptr;       // 速度朝向
    BlinkLabel* calCaption[3] = {};    // ACC-X, GYR-X, MAG-X
    AttitudeIndicator* indicator = nullptr;
    AltitudeScale* altitude = nullptr;
    QWidget* indicatorPanel = nullptr;
    Scene3DView* scene = nullptr;
    PivotAngles pivot;                 // the model pivot after the last tick
    bool stale() const { return stale_; }  // the values shown are not live

protected:
    void pageShown() override;
    void pageHidden() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    const FlightRecord& rec_;
    QTimer tim_ui;
    QElapsedTimer clock_;
    RenderPacer pacer_;
    int shownStride_ = 1;
    bool slowSaid_ = false;
    qint64 ticks_ = 0;
    bool stale_ = false;
};

}  // namespace orq
