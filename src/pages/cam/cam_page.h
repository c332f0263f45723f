// "CAM": the bridge to the camera tool orq-cam. The station tells the tool
// which camera, resolution and colour ranges to use, takes its target
// reports, derives distance and bearing, shows them, and while vision
// control is on sends them to the board every 50 ms.
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

#include "cam_messages.h"
#include "page.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace orq {

class PipeSender;
class PipeServer;
class SwitchButton;

// Where the first target is in the image and which way the second lies
// from it: the marker at (x1·10/width, −10·y1/height) on a 10 × 10 field,
// turned to the bearing. A plain drawing stands in for the 3-D view.
class MarkerView : public QWidget {
    Q_OBJECT
public:
    explicit MarkerView(QWidget* parent = nullptr);
    void place(double x, double y, double bearing);
    double markerX() const { return x_; }
    double markerY() const { return y_; }
    QSize sizeHint() const override { return {240, 240}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double x_ = 0, y_ = 0, bearing_ = 0;
};

class CamPage : public Page {
    Q_OBJECT
public:
    explicit CamPage(Station& station, QWidget* parent = nullptr);
    ~CamPage() override;

    // Tells the tool to quit (0xFA) and writes "CAMSET".
    void closing() override;

    const cam::Tracking& tracking() const { return tracking_; }
    // Takes one read from the tool's pipe.
    void takeReports(const QByteArray& bytes);
    // One tick of the send timer: fields, marker, then the settings (0x01)
    // or, until the tool has told its image size, camera and resolution (0x02).
    void pipeTick();
    cam::Target target(int which) const;

    QSlider* limit[2][6] = {};       // AdvTrackBar_h1_min .. AdvTrackBar_v2_max
    SwitchButton* edge[2] = {};      // sSlider_obj1_by, sSlider_obj2_by
    QButtonGroup* display = nullptr;     // 原始图像, 目标1设置, 目标2设置
    QButtonGroup* camera = nullptr;      // 摄像头0..3
    QButtonGroup* resolution = nullptr;  // 640*480 .. 1280*960
    QPushButton* openCamera = nullptr;
    QPushButton* imageParams = nullptr;
    QPushButton* help = nullptr;
    SwitchButton* control = nullptr;     // sSlider_cam_control
    QLabel* controlCaption = nullptr;
    QLineEdit *x1 = nullptr, *y1 = nullptr, *x2 = nullptr, *y2 = nullptr, *width = nullptr, *height = nullptr,
              *distance = nullptr;
    QLabel* pipeStatus = nullptr;        // lbl_pipiestates
    MarkerView* marker = nullptr;        // Dummy_planerota
    QTimer pipeSend;                     // tim_pipesend
    QTimer sendCommand;                  // tim_sendcommand
    PipeServer* reports = nullptr;
    PipeSender* sender = nullptr;
    // Starts the camera tool; false with the reason. Tests give their own.
    std::function<bool(QString* error)> launch;

private:
    void loadSettings();
    void showControl(bool on);

    cam::Tracking tracking_;
};

}  // namespace orq
