// "飞控状态": the instruments, read-outs and 3-D model of the flight data
// record, refreshed every 50 ms while the page is shown.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "instruments.h"
#include "record.h"
#include "scene3d.h"

namespace orq {

// A caption that blinks while the pointer is over it and reports
// double-clicks.
class BlinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit BlinkLabel(const QString& text, QWidget* parent = nullptr);
    bool blinking() const { return blink_.isActive(); }

signals:
    void doubleClicked();

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QTimer blink_;
    bool lit_ = false;
};

class StatusPage : public QWidget {
    Q_OBJECT
public:
    StatusPage(const FlightRecord& rec, QWidget* parent = nullptr);

    // Wired by the main window.
    std::function<QString()> activeCaption;         // caption of the main page control's active page
    QLabel* RzLabel_sta_gps = nullptr;              // the status bar's GPS label
    std::function<void(uint8_t command)> calibrate; // CMD1, as the settings page's buttons send it

    void tim_uiTimer();   // one refresh tick
    void setModel(int index);
    bool refreshing() const { return tim_ui.isActive(); }

    // Controls, by their names.
    QLabel* RzLabel_flymodel = nullptr;
    QLabel* RzLabel_armed = nullptr;
    QLabel* lbl_gps_state = nullptr;
    QLabel* RzLabel_fast_alt = nullptr;
    QLabel* RzLabel_fast_speed_hor = nullptr;
    QLabel* RzLabel_fast_speed_ver = nullptr;
    QLabel* RzLabel_fast_rol = nullptr;
    QLabel* RzLabel_fast_pit = nullptr;
    QLabel* RzLabel_fast_yaw = nullptr;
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

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    const FlightRecord& rec_;
    QTimer tim_ui;
    QElapsedTimer clock_;
};

}  // namespace orq
