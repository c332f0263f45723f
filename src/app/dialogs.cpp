/*
 * A frameless splash that draws a 500 x 300 layer through layerTransform(). Each animation writes
 * one member and calls update(), and paintEvent() draws from those members. The constructor starts
 * the chain and fits every font once. Mouse handlers hit-test the four link rects through the same
 * transform, so clicks and hovers follow the layer as it swings.
 */
#include "dialogs.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QSequentialAnimationGroup>

#include "documents.h"

namespace orq {

namespace {

// The animation is parented and the connection uses the parent as its context, so both end with
// the parent; valueChanged delivers a QVariant, which is read as a double.
QVariantAnimation* anim(QObject* parent, double from, double to, int ms, QEasingCurve::Type easing,
                        std::function<void(double)> set) {
    auto* a = new QVariantAnimation(parent);
    a->setStartValue(from);
    a->setEndValue(to);
    a->setDuration(ms);
    a->setEasingCurve(easing);
    QObject::connect(a, &QVariantAnimation::valueChanged, parent, [set](const QVariant& v) { set(v.toDouble()); });
    return a;
}

// QT_TRANSLATE_NOOP only marks these texts; they are translated where they are used, with the same
// "orq" context.
const char* const kTexts[4] = {QT_TRANSLATE_NOOP("orq", "ORQ官网"), QT_TRANSLATE_NOOP("orq", "ORQ论坛"), QT_TRANSLATE_NOOP("orq", "ORQ淘宝"), QT_TRANSLATE_NOOP("orq", "进入地面站")};

// The links' and the entry's places on the layer.
QRectF linkRect(int i) { return i < 3 ? QRectF(20 + i * 80, 262, 76, 26) : QRectF(370, 262, 116, 26); }

// The font at its design size, made smaller until the text fits its room.
QFont fitted(QFont f, const QString& text, const QRectF& room, int flags) {
    // Steps down from the design size and keeps the first size that fits. The 10000-high measuring
    // box lets wrapping depend only on the width. If nothing fits, the font ends at 9 px. A font
    // set in points reports -1 here and comes back unchanged.
    for (int px = f.pixelSize(); px >= 9; --px) {
        f.setPixelSize(px);
        const QRectF need = QFontMetricsF(f).boundingRect(QRectF(0, 0, room.width(), 10000), flags, text);
        if (need.width() <= room.width() && need.height() <= room.height()) break;
    }
    return f;
}

void drawLogo(QPainter& p, const QRectF& r) {
    // A quadcopter seen from above: four rotors on a cross.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    // s is half the rect's width: rotor centres sit at ±0.6 s on both diagonals, with radius 0.32
    // s.
    const double s = r.width() / 2;
    p.setPen(QPen(QColor(0x1E, 0xE6, 0xA2), s * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-s * 0.6, -s * 0.6), c + QPointF(s * 0.6, s * 0.6));
    p.drawLine(c + QPointF(s * 0.6, -s * 0.6), c + QPointF(-s * 0.6, s * 0.6));
    p.setPen(QPen(Qt::white, s * 0.07));
    p.setBrush(QColor(255, 255, 255, 40));
    for (int dx : {-1, 1})
        for (int dy : {-1, 1}) p.drawEllipse(c + QPointF(dx * s * 0.6, dy * s * 0.6), s * 0.32, s * 0.32);
    p.setBrush(QColor(0x1E, 0xA0, 0xE6));
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, s * 0.22, s * 0.22);
    p.restore();
}

}  // namespace

SplashWindow::SplashWindow(std::function<void(const QString&)> openLink, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog), openLink_(std::move(openLink)) {
    // layerTransform() stretches the layer to fill this size: 603/500 is about 1.206 across and
    // 301/300 about 1.003 down.
    setFixedSize(603, 301);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setWindowTitle(QCoreApplication::translate("orq", "ORQzu地面站"));

    // The swing (1000 ms) runs alongside the title, which waits 1000 ms and then slides for 800
    // ms, so the first group lasts 1800 ms; the two fades bring the chain to 2800 ms.
    auto* swing = anim(this, 90, 0, 1000, QEasingCurve::OutBack, [this](double v) { rotation_ = v; update(); });
    auto* title = new QSequentialAnimationGroup(this);
    title->addPause(1000);
    title->addAnimation(anim(this, 500, 90, 800, QEasingCurve::OutBack, [this](double v) { titleX_ = v; update(); }));
    auto* first = new QParallelAnimationGroup(this);
    first->addAnimation(swing);
    first->addAnimation(title);
    auto* chain = new QSequentialAnimationGroup(this);
    chain->addAnimation(first);
    chain->addAnimation(anim(this, 0, 1, 800, QEasingCurve::Linear, [this](double v) { taglineOpacity_ = v; update(); }));
    // The logo and the links take the opacity of "进入地面站" at every step.
    chain->addAnimation(anim(this, 0, 1, 200, QEasingCurve::Linear, [this](double v) { enterOpacity_ = v; update(); }));
    // Kept so that finishAnimations() can jump the whole chain to its end.
    chain_ = chain;
    chain->start();

    for (int i = 0; i < 4; ++i) {
        // These are not started here; hover() runs them forward or backward.
        hoverAnim_[i] = anim(this, 0, 1, 800, QEasingCurve::Linear, [this, i](double v) { hoverMix_[i] = v; update(); });
    }

    // The design's sizes are those of the Chinese texts; a longer text (the
    // English ones) takes a smaller font, the tagline two lines.
    QFont f(QStringLiteral("微软雅黑"));
    f.setBold(true);
    // Integer arithmetic: 13 * 4 / 3 is 17 px.
    f.setPixelSize(13 * 4 / 3);
    QFont titleFont = f;
    titleFont.setPixelSize(44);
    const QString titleText = QCoreApplication::translate("orq", "ORQzu地面站");
    // Its x, 90, is where titleX_ comes to rest, so the title is drawn in this room only at the
    // end of its slide.
    const QRectF titleRoom(90, 80, 400, 60);
    texts_.push_back({titleText, fitted(titleFont, titleText, titleRoom, Qt::AlignLeft | Qt::AlignVCenter), titleRoom,
                      Qt::AlignLeft | Qt::AlignVCenter});
    QFont tag = f;
    tag.setBold(false);
    tag.setPixelSize(18);
    const QString tagText = QCoreApplication::translate("orq", "微型四轴 · 飞控 · 平衡车 · 数传  —  调试与飞行的地面站");
    const QRectF tagRoom(92, 140, 392, 50);
    const int tagFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    texts_.push_back({tagText, fitted(tag, tagText, tagRoom, tagFlags), tagRoom, tagFlags});
    for (int i = 0; i < 4; ++i) {
        const QString t = QCoreApplication::translate("orq", kTexts[i]);
        texts_.push_back({t, fitted(f, t, linkRect(i), Qt::AlignCenter), linkRect(i), Qt::AlignCenter});
    }
}

// Jumping to the total duration makes each child emit its end value; the assignments set the same
// values again. Hover animations are left as they are.
void SplashWindow::finishAnimations() {
    auto* chain = static_cast<QSequentialAnimationGroup*>(chain_);
    chain->setCurrentTime(chain->totalDuration());
    rotation_ = 0;
    titleX_ = 90;
    taglineOpacity_ = 1;
    enterOpacity_ = 1;
    update();
}

QTransform SplashWindow::layerTransform() const {
    // The 500 x 300 layer, scaled into the window and turned about its
    // horizontal axis.
    QTransform t;
    // Read from the last step: move the layer's centre to the origin, scale it to the window, turn
    // it about the x axis, then move it to the window's centre. At 90 degrees the layer's height
    // projects to nothing.
    t.translate(width() / 2.0, height() / 2.0);
    t.rotate(rotation_, Qt::XAxis);
    t.scale(width() / 500.0, height() / 300.0);
    t.translate(-250, -150);
    return t;
}

QRectF SplashWindow::textRect(int index) const { return layerTransform().mapRect(linkRect(index)); }

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setTransform(layerTransform());
    // Background panel.
    QLinearGradient bg(0, 0, 500, 300);
    bg.setColorAt(0, QColor(0x15, 0x1B, 0x26));
    bg.setColorAt(1, QColor(0x0B, 0x3D, 0x5C));
    QPainterPath panel;
    panel.addRoundedRect(QRectF(0, 0, 500, 300), 10, 10);
    p.fillPath(panel, bg);
    // The clip keeps the slanted lines, each 120 px wide across the height, inside the rounded
    // panel.
    p.setClipPath(panel);
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    for (int x = 0; x <= 500; x += 20) p.drawLine(x, 0, x - 120, 300);
    p.setClipping(false);

    p.setOpacity(enterOpacity_);
    drawLogo(p, QRectF(14, 12, 40, 40));
    p.setOpacity(1);

    // The title slides in from the right to its resting place.
    const Text& title = texts_[0];
    p.setFont(title.font);
    p.setPen(Qt::white);
    // The rect is shifted by titleX_ minus its x: at the start, titleX_ 500 puts the text at the
    // layer's right edge, and at 90 it rests in titleRoom.
    p.drawText(title.rect.translated(titleX_ - title.rect.x(), 0), title.flags, title.text);

    p.setOpacity(taglineOpacity_);
    const Text& tag = texts_[1];
    p.setFont(tag.font);
    p.setPen(QColor(0xC8, 0xD6, 0xE5));
    p.drawText(tag.rect, tag.flags, tag.text);

    for (int i = 0; i < 4; ++i) {
        const QColor white(Qt::white), green(0x1E, 0xE6, 0xA2);
        // m mixes white into green linearly; at m 0.5 each channel is halfway between the two.
        const double m = hoverMix_[i];
        // Reset on every pass because the tagline's opacity is still set on the painter.
        p.setOpacity(enterOpacity_);
        p.setPen(QColor::fromRgbF(white.redF() + (green.redF() - white.redF()) * m,
                                  white.greenF() + (green.greenF() - white.greenF()) * m,
                                  white.blueF() + (green.blueF() - white.blueF()) * m));
        const Text& t = texts_[2 + i];
        p.setFont(t.font);
        p.drawText(t.rect, t.flags, t.text);
    }
}

// The rects do not overlap (20..96, 100..176, 180..256 and 370..486 across), so at most one can
// match; -1 means none.
int SplashWindow::textAt(const QPointF& pos) const {
    for (int i = 0; i < 4; ++i)
        if (textRect(i).contains(pos)) return i;
    return -1;
}

void SplashWindow::hover(int index) {
    // Skips a repeated index so that moving within one link does not restart its fade.
    if (index == hovered_) return;
    auto run = [this](int i, QAbstractAnimation::Direction d) {
        if (i < 0) return;
        hoverAnim_[i]->setDirection(d);
        // A running animation only changes direction, so its mix turns back from where it is
        // rather than jumping.
        if (hoverAnim_[i]->state() != QAbstractAnimation::Running) hoverAnim_[i]->start();
    };
    run(hovered_, QAbstractAnimation::Backward);
    hovered_ = index;
    run(hovered_, QAbstractAnimation::Forward);
    setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SplashWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int i = textAt(e->position());
    if (i == 3) {
        accept();
    } else if (i >= 0) {
        // The order matches kTexts, so index i opens the link whose text is drawn at texts_[2 +
        // i].
        static const QString* const links[3] = {&address::kSite, &address::kForum, &address::kShop};
        if (openLink_) openLink_(*links[i]);
    } else {
        dragging_ = true;
        // The grab offset from the window's corner, so moves keep the same point under the cursor.
        dragFrom_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void SplashWindow::mouseMoveEvent(QMouseEvent* e) {
    // Hover still updates during a drag.
    if (dragging_) move(e->globalPosition().toPoint() - dragFrom_);
    hover(textAt(e->position()));
}

void SplashWindow::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }
void SplashWindow::leaveEvent(QEvent*) { hover(-1); }

}  // namespace orq
