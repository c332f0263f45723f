// The arithmetic of the status page, free of widgets so it can be tested.
#pragma once

#include <QQuaternion>
#include <QRect>
#include <QString>

#include <cstdint>

namespace orq {

// Receiver bar: 0 below 1000, 100 above 2000, else (value - 1000) / 10
// rounded half to even.
int receiverPercent(int32_t value);
// Motor bar: value / 10 rounded half to even, not clamped (0..1000 = 0..100 %).
int motorPercent(int32_t value);
QString flightModeText(uint8_t mode);     // "姿态", "定高", "定点", "未知"
QString fixStateText(uint8_t sta);        // the "定位状态" field
QString fixShortText(uint8_t sta);        // the "GPS状态" value: "NO", "2D", "3D"...
QString gpsStatusText(uint8_t sta, uint8_t svn);  // "STA:" n CR "SVN:" n

// The "ORQ TC" caption's swing: from 30 to 60 degrees in 5 s and back in
// the next 5 s, eased at both ends.
double captionSwingAngle(qint64 ms);

// How often the 3-D scene is rendered: every refresh tick while a frame
// costs little; where rendering is slow (a software rasterizer), only every
// second, third or fourth tick, so the scene takes about a tenth of a core.
class RenderPacer {
public:
    static constexpr double kBudget = 0.10;  // of one core
    static constexpr int kMaxStride = 4;
    explicit RenderPacer(int tickMs) : tickMs_(tickMs) {}
    // The time the last frame took to render; 0 when none was rendered.
    void rendered(double ms);
    int stride() const { return stride_; }
    // Whether the scene is brought up to date at this tick.
    bool due(qint64 tick) const { return tick % stride_ == 0; }

private:
    int tickMs_;
    double average_ = 0;
    int stride_ = 1;
};

// The attitude indicator inside its panel: a square, centred.
QRect indicatorGeometry(int panelWidth, int panelHeight);

// The model pivot: reset, then turned by yaw about Z, by negated pitch about
// X, by roll about Y, each turn composed onto the orientation (q := q * t).
struct PivotAngles {
    float x = 0, y = 0, z = 0;   // the rotation angles as set, degrees
    QQuaternion q;
};
PivotAngles pivotFor(float roll, float pitch, float yaw);

// The camera rig of the 3-D view, turned and zoomed by the mouse.
struct CameraRig {
    float camerazZ = -2;          // outer pivot, degrees about Z
    float cameraxX = 25;          // inner pivot, degrees about X
    float camera1Y = -18.4472f;   // the camera along its parent's Y axis
    float downX = 0, downY = 0;   // last pointer position (Down)

    void press(float x, float y) {
        downX = x;
        downY = y;
    }
    // A move with the right button held turns the view one degree per pixel.
    void dragRight(float x, float y) {
        camerazZ += x - downX;
        cameraxX += y - downY;
        downX = x;
        downY = y;
    }
    // One standard notch (120) moves the camera 0.4 units toward the centre.
    void wheel(int delta) { camera1Y += delta / 30.0f * 0.1f; }
};

}  // namespace orq
