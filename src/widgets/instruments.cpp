/*
 * Paints the status page's instruments with QPainter. Each setter stores its value and asks for a
 * repaint only when the value changed. The attitude indicator keeps two caches that it rebuilds on
 * demand: a mask pixmap of everything that never moves, rebuilt when the size or device pixel
 * ratio changes, and pitch-ladder label images keyed by degrees, dropped when the font or ratio
 * changes. Each paint draws the moving horizon first and lays the mask over it. The altitude scale
 * and the bar gauge draw directly, faded by the dimmed opacity.
 */
#include "instruments.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "number_text.h"

namespace orq {

namespace {
const QColor kGround(0x8B, 0x5A, 0x2B);
const QColor kFace(0x14, 0x18, 0x20);
}  // namespace

AttitudeIndicator::AttitudeIndicator(QWidget* parent) : Instrument(parent), sky_(0xB4, 0x80, 0xFF) {
    setMinimumSize(120, 120);
}

void AttitudeIndicator::setAttitude(double roll, double pitch, double course) {
    if (roll == roll_ && pitch == pitch_ && course == course_) return;
    roll_ = roll;
    pitch_ = pitch;
    course_ = course;
    update();
}

void AttitudeIndicator::setSkyColor(const QColor& c) {
    if (c == sky_) return;
    sky_ = c;
    update();
}

// Every cached label is dropped at once when the font or the device pixel ratio differs from the
// one it was drawn with, so a label is never drawn at a stale size. The image is sized in device
// pixels with 2 px of slack in width: with a ratio of 2, text 10.3 px wide and 12 px high gives 26
// by 24 device pixels.
const QImage& AttitudeIndicator::ladderLabel(int degrees, const QFont& font) {
    const qreal ratio = devicePixelRatioF();
    if (font != ladderFont_ || ratio != ladderRatio_) {
        ladderLabels_.clear();
        ladderFont_ = font;
        ladderRatio_ = ratio;
    }
    auto it = ladderLabels_.find(degrees);
    if (it == ladderLabels_.end()) {
        const QString t = pitchLabel(degrees);
        const QFontMetricsF fm(font);
        QImage img(QSize(std::ceil(fm.horizontalAdvance(t)) + 2, std::ceil(fm.height())) * ratio,
                   QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, img.width() / ratio, img.height() / ratio), Qt::AlignCenter, t);
        it = ladderLabels_.insert(degrees, img);
    }
    return *it;
}

QString AttitudeIndicator::readout(double v) { return numberText(v, 2); }

QString AttitudeIndicator::pitchLabel(double v) { return numberTextTrimmed(v, 1); }

// Dimming only changes the opacity paintOpacity returns (0.35 instead of 1), so a repaint is all
// it needs.
void Instrument::setDimmed(bool dimmed) {
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    update();
}

void AttitudeIndicator::paintEvent(QPaintEvent*) {
    if (paintOpacity() < 1) {
        // Dimmed, the instrument is drawn whole and laid down faded: the
        // mask faded over a faded horizon would let the horizon show
        // around the window.
        const qreal ratio = devicePixelRatioF();
        // Sized in device pixels and tagged with the ratio so that the faded copy stays sharp on
        // high-DPI screens.
        QImage whole(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        whole.setDevicePixelRatio(ratio);
        whole.fill(Qt::transparent);
        {
            // The image painter has to end before the image is drawn, hence the inner scope.
            QPainter ip(&whole);
            paintInstrument(ip);
        }
        QPainter p(this);
        p.setOpacity(paintOpacity());
        p.drawImage(QPointF(0, 0), whole);
        return;
    }
    QPainter p(this);
    paintInstrument(p);
}

const QPixmap& AttitudeIndicator::mask() {
    // Everything that never moves, drawn once per size: the face around the
    // round window, its rim, the roll scale and the aircraft symbol. Laid
    // over the horizon it also rounds it, which a clip path did at every
    // refresh for a fifth of the instrument's cost.
    const qreal ratio = devicePixelRatioF();
    // The cached mask is reused only while both the widget size and the device pixel ratio match
    // it; any resize or screen change rebuilds it.
    if (!mask_.isNull() && mask_.deviceIndependentSize().toSize() == size() && mask_.devicePixelRatio() == ratio)
        return mask_;
    mask_ = QPixmap(size() * ratio);
    mask_.setDevicePixelRatio(ratio);
    mask_.fill(Qt::transparent);
    QPainter p(&mask_);
    p.setRenderHint(QPainter::Antialiasing);
    // For a 200 by 300 widget: s is 200, the centre is (100, 150) and the window radius r is 84.
    const double s = std::min(width(), height());
    const QPointF c(width() / 2.0, height() / 2.0);
    const double r = s * 0.42;
    QPainterPath face;
    face.addRect(QRectF(rect()));
    face.addEllipse(c, r, r);
    // Odd-even fill of the whole rectangle plus the circle leaves the circle unfilled, so the
    // horizon shows through it.
    face.setFillRule(Qt::OddEvenFill);
    p.fillPath(face, kFace);
    p.setPen(QPen(QColor(0xD8, 0xDE, 0xE9), std::max(1.5, s / 150)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    p.save();
    p.translate(c);
    // Qt's rotate turns clockwise on screen. Each tick starts on the rim at the top and points
    // outward. Multiples of 30, zero among them, get the long tick (0.12 r), the rest the short
    // one (0.07 r).
    for (int a : {-60, -45, -30, -20, -10, 0, 10, 20, 30, 45, 60}) {
        p.save();
        p.rotate(a);
        const double len = (a % 30 == 0) ? r * 0.12 : r * 0.07;
        p.drawLine(QPointF(0, -r), QPointF(0, -r - len));
        p.restore();
    }
    p.restore();
    // The aircraft symbol stays level in the middle.
    p.setPen(QPen(QColor(0xFF, 0xD1, 0x4D), std::max(2.0, s / 90), Qt::SolidLine, Qt::RoundCap));
    // A flat W: the wings run from 0.45 r to 0.15 r out from the centre and meet in a dip 0.08 r
    // below it.
    p.drawLine(c + QPointF(-r * 0.45, 0), c + QPointF(-r * 0.15, 0));
    p.drawLine(c + QPointF(-r * 0.15, 0), c + QPointF(0, r * 0.08));
    p.drawLine(c + QPointF(0, r * 0.08), c + QPointF(r * 0.15, 0));
    p.drawLine(c + QPointF(r * 0.15, 0), c + QPointF(r * 0.45, 0));
    p.drawPoint(c);
    return mask_;
}

void AttitudeIndicator::paintInstrument(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double s = std::min(width(), height());
    const QPointF c(width() / 2.0, height() / 2.0);
    const double r = s * 0.42;
    QFont f = font();
    // 4.5 % of the smaller side, never under 8 px: s = 200 gives 9 px.
    f.setPixelSize(std::max(8, static_cast<int>(s * 0.045)));
    p.setFont(f);

    // The horizon, in the square around the round window (the mask rounds it).
    p.save();
    // A 1 px margin around the window's square so the anti-aliased rim of the mask has horizon
    // under it.
    p.setClipRect(QRectF(c.x() - r - 1, c.y() - r - 1, 2 * r + 2, 2 * r + 2));
    // 45 degrees of pitch moves the horizon by the window radius; with r = 84 that is about 1.87
    // px per degree.
    const double pxPerDeg = r / 45.0;
    p.translate(c);
    p.rotate(-roll_);
    // Positive pitch moves the horizon down in the turned frame, so more sky shows.
    p.translate(0, pitch_ * pxPerDeg);
    // Both halves reach 2 r sideways and 4 r up or down, more than the window needs under any
    // roll.
    p.fillRect(QRectF(-2 * r, -4 * r, 4 * r, 4 * r), sky_);
    p.fillRect(QRectF(-2 * r, 0, 4 * r, 4 * r), kGround);
    p.setPen(QPen(Qt::white, std::max(1.0, s / 250)));
    p.drawLine(QPointF(-2 * r, 0), QPointF(2 * r, 0));
    // Pitch ladder every 5 degrees, labelled every 10.
    for (int d = -60; d <= 60; d += 5) {
        if (d == 0) continue;
        // Screen y grows downward, so positive pitch marks sit above the horizon line.
        const double y = -d * pxPerDeg;
        const double half = (d % 10 == 0 ? 0.28 : 0.14) * r;
        p.drawLine(QPointF(-half, y), QPointF(half, y));
        if (d % 10 == 0) {
            // The same picture serves both sides of a rung.
            const QImage& label = ladderLabel(d, f);
            const QSizeF size = label.deviceIndependentSize();
            p.drawImage(QPointF(half + 4, y - size.height() / 2), label);
            p.drawImage(QPointF(-half - 4 - size.width(), y - size.height() / 2), label);
        }
    }
    p.restore();
    // Drawn after the horizon so the face covers everything outside the round window.
    p.drawPixmap(QPointF(0, 0), mask());

    // The roll pointer along the scale.
    p.save();
    p.translate(c);
    p.rotate(-roll_);
    QPolygonF ptr;
    // The tip sits 2 px inside the rim, pointing at the roll scale, and turns with the horizon.
    ptr << QPointF(0, -r + 2) << QPointF(-r * 0.05, -r + r * 0.1) << QPointF(r * 0.05, -r + r * 0.1);
    p.setBrush(QColor(0xFF, 0xD1, 0x4D));
    p.setPen(Qt::NoPen);
    p.drawPolygon(ptr);
    p.restore();

    // Course tape under the window, between the two read-outs below it
    // (their widest texts), so that neither covers its ticks.
    const double tilt = std::sqrt(roll_ * roll_ + pitch_ * pitch_);
    const QString yawText = QStringLiteral("YAW ") + readout(course_), devText = QStringLiteral("Dev. ") + readout(tilt);
    const QFontMetricsF fm(f);
    // The placeholder texts set a floor, so the tape keeps its width while values stay within that
    // many digits and shrinks only for wider ones.
    const double readoutWidth = std::max({fm.horizontalAdvance(QStringLiteral("YAW -888.88")), fm.horizontalAdvance(yawText),
                                          fm.horizontalAdvance(QStringLiteral("Dev. 888.88")), fm.horizontalAdvance(devText)});
    // Half the tape is at most r and at least 8 % of s, and leaves 6 px before the read-outs and 4
    // px at the edge. Width 200 with read-outs 60 px wide: min(84, 100 − 4 − 60 − 6 = 30) is 30.
    const double tapeHalf = std::max(s * 0.08, std::min(r, c.x() - 4 - readoutWidth - 6));
    const double tapeY = c.y() + r + s * 0.02;
    const double tapeH = s * 0.055;
    p.setPen(QColor(0xD8, 0xDE, 0xE9));
    p.setBrush(Qt::NoBrush);
    const QRectF tape(c.x() - tapeHalf, tapeY, 2 * tapeHalf, tapeH);
    p.save();
    p.setClipRect(tape);
    // The tape shows 90 degrees of course across the window's diameter, as many pixels per degree
    // as the pitch ladder.
    const double pxPerCourse = 2 * r / 90.0;
    const double halfSpan = tapeHalf / pxPerCourse;
    // The first tick is the multiple of 5 at or left of the tape's edge. With 30 px of half-tape
    // (about 16 degrees) and course 10: (10 − 16.07) / 5 floors to −2, so ticks run from −10 to
    // 25.
    const int first = static_cast<int>(std::floor((course_ - halfSpan) / 5.0)) * 5;
    for (int d = first; d <= course_ + halfSpan; d += 5) {
        const double x = c.x() + (d - course_) * pxPerCourse;
        p.drawLine(QPointF(x, tapeY), QPointF(x, tapeY + (d % 10 == 0 ? tapeH * 0.4 : tapeH * 0.2)));
        if (d % 30 == 0) {
            // Courses below 0 or from 360 up are labelled on 0..359: −30 reads 330.
            int shown = ((d % 360) + 360) % 360;
            p.drawText(QRectF(x - 20, tapeY + tapeH * 0.35, 40, tapeH * 0.65), Qt::AlignCenter, QString::number(shown));
        }
    }
    p.restore();
    p.drawRect(tape);
    p.setPen(QPen(QColor(0xFF, 0xD1, 0x4D), 2));
    p.drawLine(QPointF(c.x(), tapeY), QPointF(c.x(), tapeY + tapeH * 0.5));

    // Read-outs in the corners.
    p.setPen(QColor(0xD8, 0xDE, 0xE9));
    // Each corner box is at least 30 % of s wide, or wide enough for the widest read-out.
    const double bw = std::max(s * 0.3, readoutWidth), bh = s * 0.06;
    p.drawText(QRectF(4, 2, bw, bh), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ROL ") + readout(roll_));
    p.drawText(QRectF(width() - bw - 4, 2, bw, bh), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("PIT ") + readout(pitch_));
    p.drawText(QRectF(4, height() - bh - 2, bw, bh), Qt::AlignLeft | Qt::AlignVCenter, yawText);
    p.drawText(QRectF(width() - bw - 4, height() - bh - 2, bw, bh), Qt::AlignRight | Qt::AlignVCenter, devText);
}

AltitudeScale::AltitudeScale(QWidget* parent) : Instrument(parent) { setMinimumWidth(56); }

void AltitudeScale::setPosition(double v) {
    if (v == value_) return;
    value_ = v;
    update();
}

void AltitudeScale::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(paintOpacity());
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kFace);
    const double h = height(), w = width();
    // 25 units fill the height: 300 px gives 12 px per unit.
    const double pxPerUnit = h / kSpan;
    const double mid = h / 2;
    QFont f = font();
    f.setPixelSize(std::max(8, static_cast<int>(std::min(w * 0.22, pxPerUnit * 3.2))));
    p.setFont(f);
    p.setPen(QColor(0xD8, 0xDE, 0xE9));
    // One more unit at each end so that marks and labels partly in view at the edges are still
    // drawn.
    const int lo = static_cast<int>(std::floor(value_ - kSpan / 2)) - 1;
    const int hi = static_cast<int>(std::ceil(value_ + kSpan / 2)) + 1;
    for (int u = lo; u <= hi; ++u) {
        // Values above the current one go upward from the middle.
        const double y = mid - (u - value_) * pxPerUnit;
        // Every fifth unit, negative ones included since −5 % 5 is 0, gets a long tick and a
        // label.
        const bool major = u % 5 == 0;
        p.drawLine(QPointF(w - (major ? w * 0.35 : w * 0.18), y), QPointF(w, y));
        if (major) p.drawText(QRectF(2, y - pxPerUnit * 2, w * 0.6, pxPerUnit * 4), Qt::AlignLeft | Qt::AlignVCenter,
                              QString::number(u));
    }
    // The value box.
    const QRectF box(1, mid - pxPerUnit * 1.6, w - 2, pxPerUnit * 3.2);
    p.setBrush(QColor(0x1E, 0x6F, 0xD9));
    p.setPen(QPen(Qt::white, 1));
    p.drawRoundedRect(box, 3, 3);
    p.drawText(box, Qt::AlignCenter, numberText(value_, 2));
}

BarGauge::BarGauge(QWidget* parent) : Instrument(parent) { setMinimumHeight(10); }

void BarGauge::setPercent(int v) {
    if (v == percent_) return;
    percent_ = v;
    update();
}

void BarGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(paintOpacity());
    // Half-pixel insets put the 1 px border on whole pixels; the bar stands 2 px clear of the top
    // and bottom.
    const QRectF r = QRectF(rect()).adjusted(0.5, 2.5, -0.5, -2.5);
    p.fillRect(r, QColor(0x11, 0x15, 0x1C));
    // Only the drawing is clamped: 130 fills the bar, −5 leaves it empty, and percent() still
    // returns the value as set.
    const double f = std::clamp(percent_, 0, 100) / 100.0;
    // The gradient spans the whole bar, so a short bar shows only its blue end.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(0x1E, 0x6F, 0xD9));
    g.setColorAt(1, QColor(0x1E, 0xE6, 0xA2));
    p.fillRect(QRectF(r.left(), r.top(), r.width() * f, r.height()), g);
    p.setPen(QColor(0x34, 0x3B, 0x48));
    p.drawRect(r);
}

}  // namespace orq
