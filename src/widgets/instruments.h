// The status page's instruments, drawn as vectors so they stay crisp at
// any size and scale.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace orq {

// What the instruments share: they dim while the values they show are not
// live (no link, or nothing received for a while).
class Instrument : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setDimmed(bool dimmed);
    bool dimmed() const { return dimmed_; }

protected:
    // The opacity to paint with.
    qreal paintOpacity() const { return dimmed_ ? 0.35 : 1.0; }

private:
    bool dimmed_ = false;
};

// Attitude indicator: horizon turned by roll and moved by pitch, a roll
// scale, a course tape and the read-outs ROL, PIT, YAW and Dev. (the tilt
// from level).
class AttitudeIndicator : public Instrument {
    Q_OBJECT
public:
    explicit AttitudeIndicator(QWidget* parent = nullptr);
    void setAttitude(double roll, double pitch, double course);
    void setSkyColor(const QColor& c);
    double roll() const { return roll_; }
    QColor skyColor() const { return sky_; }
    static QString readout(double v);     // "##0.00"
    static QString pitchLabel(double v);  // "##0.#"

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // The pitch ladder's labels, drawn once per size and turned with the
    // horizon as pictures: turned text would be drawn glyph outline by glyph
    // outline at every refresh.
    const QImage& ladderLabel(int degrees, const QFont& font);
    const QPixmap& mask();
    void paintInstrument(QPainter& p);
    double roll_ = 0, pitch_ = 0, course_ = 0;
    QPixmap mask_;
    QColor sky_;
    QHash<int, QImage> ladderLabels_;
    QFont ladderFont_;
    qreal ladderRatio_ = 0;
};

// Vertical sliding scale: the value stays in the middle, 25 units visible.
class AltitudeScale : public Instrument {
    Q_OBJECT
public:
    explicit AltitudeScale(QWidget* parent = nullptr);
    void setPosition(double v);
    double position() const { return value_; }
    static constexpr double kSpan = 25;
    QSize sizeHint() const override { return {70, 300}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double value_ = 0;
};

// A horizontal bar of a percentage; values beyond 0..100 are kept as they
// are and drawn at the ends.
class BarGauge : public Instrument {
    Q_OBJECT
public:
    explicit BarGauge(QWidget* parent = nullptr);
    void setPercent(int p);
    int percent() const { return percent_; }
    QSize sizeHint() const override { return {120, 14}; }
    // Narrower than this, a bar reads as nothing at all.
    QSize minimumSizeHint() const override { return {36, 10}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int percent_ = 0;
};

}  // namespace orq
