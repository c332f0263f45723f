/*
 * Turns raw telemetry into what the status page shows: stick and motor percentages, flight mode
 * and fix texts, the caption's swing angle, the indicator's square and the model's rotation. These
 * are free functions without state. RenderPacer is the exception: it keeps a running frame time
 * and chooses how many ticks pass per rendered frame.
 */
#include "status_logic.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace orq {

// Values 1000 to 2000 map to 0 to 100. For example, 1505 gives 50.5, which rounds to 50, and 1515
// gives 51.5, which rounds to 52.
int receiverPercent(int32_t v) {
    if (v < 1000) return 0;
    if (v > 2000) return 100;
    return static_cast<int>(std::nearbyint((v - 1000) / 10.0));  // ties to even
}

// There is no clamp: 1005 gives 100.5, which rounds to 100.
int motorPercent(int32_t v) { return static_cast<int>(std::nearbyint(v / 10.0)); }

QString flightModeText(uint8_t mode) {
    switch (mode) {
        case 1: return QCoreApplication::translate("orq", "姿态");
        case 2: return QCoreApplication::translate("orq", "定高");
        case 3: return QCoreApplication::translate("orq", "定点");
        default: return QCoreApplication::translate("orq", "未知");
    }
}

QString fixStateText(uint8_t sta) {
    switch (sta) {
        case 0: return QCoreApplication::translate("orq", "未定位");
        case 1: return QCoreApplication::translate("orq", "推算定位");
        case 2: return QCoreApplication::translate("orq", "2D定位");
        case 3: return QCoreApplication::translate("orq", "3D定位");
        case 4: return QCoreApplication::translate("orq", "GNSS+推算");
        case 5: return QCoreApplication::translate("orq", "仅授时");
        default: return QCoreApplication::translate("orq", "状态%1").arg(sta);
    }
}

QString fixShortText(uint8_t sta) {
    switch (sta) {
        case 2: return QStringLiteral("2D");
        case 3: return QStringLiteral("3D");
        case 4: return QStringLiteral("3D+");
        default: return QStringLiteral("NO");
    }
}

QString gpsStatusText(uint8_t sta, uint8_t svn) {
    // A carriage return separates the two fields.
    return QStringLiteral("STA:") + QString::number(sta) + QChar('\r') + QStringLiteral("SVN:") + QString::number(svn);
}

double captionSwingAngle(qint64 ms) {
    // The angle runs from 30 degrees at phase 0 to 60 degrees at 5 s and back over 10 s.
    const double phase = static_cast<double>(ms % 10000) / 10000.0;  // one swing there and back
    return 45 - 15 * std::cos(2 * M_PI * phase);
}

void RenderPacer::rendered(double ms) {
    if (ms <= 0) return;
    // A moving average over about the last sixteen frames; the stride
    // changes only when the average leaves its band by a quarter, so it
    // does not flicker between two values.
    average_ = average_ == 0 ? ms : average_ + (ms - average_) / 16;
    const double perTick = kBudget * tickMs_;
    // With perTick at 10 ms, an average of 25 ms gives a stride of 3.
    const int want = std::clamp(static_cast<int>(std::ceil(average_ / perTick)), 1, kMaxStride);
    // From stride 3, it drops only once the average is under 0.75 × 10 × 2 = 15 ms, so an average
    // of 18 ms keeps stride 3.
    if (want > stride_ || average_ < 0.75 * perTick * (stride_ - 1)) stride_ = want;
}

QRect indicatorGeometry(int w, int h) {
    // Uses the smaller of w - 10 and h, centred. For example, w = 100 and h = 60 give side 60 at x
    // = 20, y = 0.
    const int side = w - 10 < h ? w - 10 : h;
    return {static_cast<int>(std::nearbyint((w - side) / 2.0)), static_cast<int>(std::nearbyint((h - side) / 2.0)),
            side, side};
}

PivotAngles pivotFor(float roll, float pitch, float yaw) {
    PivotAngles p;
    p.z = yaw;
    p.x = -pitch;
    p.y = roll;
    QQuaternion q;  // identity
    // Yaw about Z, then negated pitch about X, then roll about Y are each multiplied on the right.
    q = q * QQuaternion::fromAxisAndAngle(0, 0, 1, p.z);
    q = q * QQuaternion::fromAxisAndAngle(1, 0, 0, p.x);
    q = q * QQuaternion::fromAxisAndAngle(0, 1, 0, p.y);
    p.q = q;
    return p;
}

}  // namespace orq
