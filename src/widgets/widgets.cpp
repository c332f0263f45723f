/*
 * Small display widgets and helpers whose main concern is keeping sizes steady and painting cheap.
 * GlyphLabel remembers the widest caption it has measured, CounterLines and setHeldText only ever
 * grow, and holdSize fixes a label at the largest of a set of candidate texts, so changing values
 * do not move their neighbours. ReadoutField and Banner cache what they paint in pixmaps and
 * rebuild them only when a key such as size, device pixel ratio or text changes. ClampingSpinBox
 * lets out-of-range integers be typed and clamps them in fixup, while setStale and checkOnly
 * adjust a widget's style property and a button group's checked button.
 */
#include "widgets.h"

#include <QStyle>
#include <QStyleOptionFrame>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>

namespace orq {

namespace {

// Each image maps to a fixed colour; Plain and any other value get the default.
QColor imageColour(GlyphLabel::Image i) {
    switch (i) {
        case GlyphLabel::LinkGood: return QColor(0x2E, 0xCC, 0x71);
        case GlyphLabel::LinkBad: return QColor(0x6B, 0x72, 0x80);
        case GlyphLabel::Locked: return QColor(0x2E, 0xCC, 0x71);
        case GlyphLabel::Armed: return QColor(0xE7, 0x4C, 0x3C);
        case GlyphLabel::DataError: return QColor(0xE7, 0x4C, 0x3C);
        case GlyphLabel::DataOk: return QColor(0x2E, 0xCC, 0x71);
        default: return QColor(0x1E, 0xA0, 0xE6);
    }
}

}  // namespace

GlyphLabel::GlyphLabel(const QString& caption, Image image, QWidget* parent)
    : QWidget(parent), caption_(caption), image_(image) {
    // Width fixed to the size hint, height left to the layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void GlyphLabel::setCaption(const QString& c) {
    if (c == caption_) return;
    // The hint is taken before the change so the layout is asked to recompute only when the size
    // differs.
    const QSize before = sizeHint();
    caption_ = c;
    if (sizeHint() != before) updateGeometry();
    update();
}

void GlyphLabel::setImage(Image i) {
    if (i == image_) return;
    image_ = i;
    update();
}

// widest_ remembers the widest caption line ever measured, so the hint never narrows as captions
// change. The width adds a font height for the glyph and 14 px of spacing; the height is one font
// height per line, at least 22, plus 4: two lines at 16 px give 36.
QSize GlyphLabel::sizeHint() const {
    const QFontMetrics fm(font());
    int w = 0;
    for (const QString& line : caption_.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
    widest_ = w = std::max(w, widest_);
    return {w + fm.height() + 14, std::max(fm.height() * (int)caption_.count(QLatin1Char('\n')) + fm.height(), 22) + 4};
}

void GlyphLabel::setDimmed(bool dimmed) {
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    update();
}

QValidator::State ClampingSpinBox::validate(QString& text, int& pos) const {
    const QString t = text.trimmed();
    // Empty text or a lone sign is Intermediate so typing a number can begin.
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+")) return QValidator::Intermediate;
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    // Anything but plain, optionally signed digits, such as text with a prefix or suffix, is left
    // to QSpinBox.
    if (!number.match(t).hasMatch()) return QSpinBox::validate(text, pos);
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // An out-of-range or overflowing integer is Intermediate rather than Invalid, so the keystroke
    // is kept and fixup clamps it: with range 0..100, 250 stays typed and becomes 100.
    return ok && v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void ClampingSpinBox::fixup(QString& text) const {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // A failed conversion, a lone sign included, goes to the minimum on a leading minus and to the
    // maximum otherwise; empty text is left to QSpinBox.
    if (!ok) {
        // Beyond what a number holds: the end its sign points to.
        if (text.trimmed().isEmpty()) return QSpinBox::fixup(text);
        text = QString::number(text.trimmed().startsWith(QLatin1Char('-')) ? minimum() : maximum());
        return;
    }
    // A converted integer is clamped: -5 with range 0..100 becomes 0.
    text = QString::number(std::clamp<qlonglong>(v, minimum(), maximum()));
}

InfoLine::InfoLine(QWidget* parent) : QWidget(parent) {
    // Ignored horizontally, so a long text never widens the layout; paintEvent elides it instead.
    // The height is fixed to one line plus 4 px.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

void InfoLine::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

QSize InfoLine::sizeHint() const {
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(text_) + 4, fm.height() + 4);
}

// Minimum width 0 lets the line shrink to nothing.
QSize InfoLine::minimumSizeHint() const { return QSize(0, QFontMetrics(font()).height() + 4); }

void InfoLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect().adjusted(2, 0, -2, 0);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // Text is drawn 2 px in from each side and elided with an ellipsis on the right.
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text_, Qt::ElideRight, r.width()));
}

void InfoLine::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A new font changes the line's height, so it is fixed again.
    if (e->type() == QEvent::FontChange) setFixedHeight(QFontMetrics(font()).height() + 4);
}

ReadoutField::ReadoutField(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    setReadOnly(true);
    setAlignment(Qt::AlignRight);
}

void ReadoutField::paintEvent(QPaintEvent* e) {
    // Selecting (or a caret) is the line edit's own business.
    if (hasFocus() || hasSelectedText() || (alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignRight) {
        QLineEdit::paintEvent(e);
        return;
    }
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const qreal ratio = devicePixelRatioF();
    // The frame is redrawn into panel_ only when size, device pixel ratio, palette or enabled
    // state differs from the cached key.
    const PanelKey key{size(), ratio, palette().cacheKey(), isEnabled()};
    if (panel_.isNull() || !(key == panelKey_)) {
        panelKey_ = key;
        // The pixmap is sized in device pixels and tagged with the ratio so it draws at logical
        // size.
        panel_ = QPixmap(size() * ratio);
        panel_.setDevicePixelRatio(ratio);
        panel_.fill(Qt::transparent);
        QPainter pp(&panel_);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &pp, this);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, panel_);
    // The text where the line edit puts it: in its contents, two pixels in,
    // vertically centred as it centres it.
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    const QFontMetrics fm = fontMetrics();
    // The line height is whichever is taller, the text's bounding box or the font height.
    const int lineH = std::max(fm.boundingRect(text()).height(), fm.height());
    const QRect line(r.x() + 2, r.y() + (r.height() - lineH + 1) / 2, r.width() - 4, lineH);
    // Right-aligned, the line edit leaves a pixel and its caret's width
    // after the text, and starts it on a whole pixel.
    const int caret = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    // Width taken by the text plus a pixel and the caret: 60.4 px of text with a 1 px caret gives
    // 62, so in a 100 px line the text starts 38 px in; text too wide starts at the left and is
    // clipped to r.
    const int used = qRound(QFontMetricsF(font()).horizontalAdvance(text())) + 1 + caret;
    const int x = used <= line.width() ? line.x() + line.width() - used : line.x();
    p.setClipRect(r);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(QPoint(x, line.y() + fm.ascent()), text());
}

CounterLines::CounterLines(const QString& text, const QString& widest, QWidget* parent)
    : QWidget(parent), text_(text), widest_(widest) {
    // The size is fixed from the initial and widest texts together.
    setFixedSize(sizeHint());
}

void CounterLines::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // Held at the widest expected text; a longer one is measured and may
    // grow it, once (measuring every new count would shape it every time).
    if (text.size() > widest_.size()) {
        widest_ = text;
        const QSize need = sizeHint();
        // expandedTo keeps the current size in each direction, so the widget only grows.
        if (need.width() > width() || need.height() > height()) setFixedSize(need.expandedTo(size()));
    }
    update();
}

// Width is the widest line of either text plus 2, height the larger line count times the line
// spacing, so a two-line widest text keeps two lines of room for a one-line text.
QSize CounterLines::sizeHint() const {
    const QFontMetrics fm(font());
    int w = 0, n = 0;
    for (const QString* t : {&widest_, &text_}) {
        const QStringList lines = t->split(QLatin1Char('\n'));
        for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
        n = std::max(n, static_cast<int>(lines.size()));
    }
    return QSize(w + 2, n * fm.lineSpacing());
}

void CounterLines::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    glyphs_.setFont(font());
    const QFontMetrics fm(font());
    const QStringList lines = text_.split(QLatin1Char('\n'));
    const int step = fm.lineSpacing();
    // The block of lines is centred vertically.
    int y = (height() - step * static_cast<int>(lines.size())) / 2;
    for (const QString& l : lines) {
        // When glyphs_.draw returns false the line is drawn with drawText instead.
        if (!glyphs_.draw(p, QPointF(0, y + fm.ascent()), l)) p.drawText(QPoint(0, y + fm.ascent()), l);
        y += step;
    }
}

void CounterLines::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A font change refits the size to the new metrics, which can also shrink it.
    if (e->type() == QEvent::FontChange) setFixedSize(sizeHint());
}

// The label is set to each candidate text in turn and fixed at the union of their size hints, then
// given its own text back.
void holdSize(QLabel* label, const QStringList& widest) {
    label->ensurePolished();  // the theme's font decides the size
    const QString text = label->text();
    QSize size(0, 0);
    for (const QString& t : widest) {
        label->setText(t);
        size = size.expandedTo(label->sizeHint());
    }
    label->setText(text);
    label->setFixedSize(size);
}

// Grows the held size when the new text needs more in either direction and never shrinks it.
void setHeldText(QLabel* label, const QString& text) {
    if (label->text() == text) return;
    const QSize held = label->size();
    label->setText(text);
    const QSize need = label->sizeHint();
    if (need.width() > held.width() || need.height() > held.height()) label->setFixedSize(need.expandedTo(held));
}

// Sets the stale dynamic property and repolishes so style sheet rules selecting on that property
// apply; an unchanged value skips the repolish.
void setStale(QWidget* w, bool stale) {
    if (w->property("stale").toBool() == stale) return;
    w->setProperty("stale", stale);
    w->style()->unpolish(w);
    w->style()->polish(w);
}

void GlyphLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Dimming lowers the opacity of everything drawn, caption included.
    if (dimmed_) p.setOpacity(0.4);
    p.setRenderHint(QPainter::Antialiasing);
    // Glyph size is the font height less 4, capped at the widget height less 6: a 16 px font in a
    // 26 px label gives 12.
    const int d = std::min(fontMetrics().height() - 4, height() - 6);
    const QRectF dot(4, (height() - d) / 2.0, d, d);
    const QColor c = imageColour(image_);
    // The gradient's centre is moved up and left of the dot so it reads as lit from that side.
    QRadialGradient g(dot.center() - QPointF(d / 5.0, d / 5.0), d);
    g.setColorAt(0, c.lighter(150));
    g.setColorAt(1, c.darker(120));
    p.setPen(QPen(c.darker(160), 1));
    p.setBrush(g);
    if (image_ == Locked || image_ == Armed) {
        // A padlock: the shackle is open while armed.
        const QRectF body(dot.left(), dot.top() + d * 0.42, d, d * 0.58);
        QPainterPath shackle;
        const double sx = dot.left() + d * 0.2, sw = d * 0.6;
        shackle.moveTo(sx, body.top());
        shackle.lineTo(sx, dot.top() + d * 0.25);
        // The shackle rises from the body, arcs across the top half of the square and comes down
        // on the right; when armed it stops high so a gap shows.
        shackle.arcTo(QRectF(sx, dot.top(), sw, d * 0.5), 180, -180);
        shackle.lineTo(sx + sw, image_ == Armed ? dot.top() + d * 0.2 : body.top());
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, std::max(1.5, d / 8.0)));
        p.drawPath(shackle);
        // The body is filled after the shackle, with no outline, so it covers the shackle's lower
        // ends.
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(body, d * 0.12, d * 0.12);
    } else if (image_ != Plain) {
        p.drawEllipse(dot);
    } else {
        // Plain draws an outlined rounded box with a small filled bar at its right edge.
        p.setPen(QPen(c, std::max(1.5, d / 8.0)));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(dot.adjusted(0, d * 0.2, 0, -d * 0.1), 2, 2);
        p.fillRect(QRectF(dot.right(), dot.center().y() - d * 0.15, d * 0.12, d * 0.3), c);
    }
    p.setPen(palette().color(QPalette::WindowText));
    // The caption starts 10 px past the glyph and is centred vertically.
    p.drawText(QRect(d + 10, 0, width() - d - 10, height()), Qt::AlignVCenter | Qt::AlignLeft, caption_);
}

void GlyphLabel::mousePressEvent(QMouseEvent* e) {
    // Only the left button emits clicked.
    if (e->button() == Qt::LeftButton) emit clicked();
}

SwitchButton::SwitchButton(QWidget* parent) : QAbstractButton(parent) {
    // Checkable, so a click toggles isChecked, which paintEvent reads.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SwitchButton::sizeHint() const {
    // Twice as wide as high, the height one font line plus 4.
    const int h = fontMetrics().height() + 4;
    return {h * 2, h};
}

void SwitchButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A corner radius of half the height makes the track a pill.
    const double radius = r.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? QColor(0x1E, 0xA0, 0xE6) : QColor(0x4B, 0x52, 0x5C));
    // Opacity set before drawing fades both track and knob when disabled.
    if (!isEnabled()) p.setOpacity(0.5);
    p.drawRoundedRect(r, radius, radius);
    const double k = r.height() - 4;
    // The knob, 4 px less than the track's height, sits 2 px in from the right when checked and
    // from the left otherwise.
    const double x = isChecked() ? r.right() - k - 2 : r.left() + 2;
    p.setBrush(QColor(0xF2, 0xF4, 0xF7));
    p.drawEllipse(QRectF(x, r.top() + 2, k, k));
}

Banner::Banner(QWidget* parent) : QWidget(parent) {
    scroll_.setInterval(40);
    // Every 40 ms the text moves 2 px left and re-enters from the right edge once all of it has
    // left: in a 300 px banner with 500 px of text the offset runs from 300 down to -502, then
    // back to 300.
    connect(&scroll_, &QTimer::timeout, this, [this] {
        offset_ -= 2;
        if (offset_ < -textWidth()) offset_ = width();
        update();
    });
    setToolTip(QCoreApplication::translate("orq", "ORQ广告条"));
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(17);
    setFont(f);
}

void Banner::textChanged() {
    // -1 marks the width unknown; it and both pictures are rebuilt on next use.
    textWidth_ = -1;
    picture_[0] = picture_[1] = QPixmap();
}

int Banner::textWidth() {
    if (textWidth_ < 0) textWidth_ = fontMetrics().horizontalAdvance(text_);
    return textWidth_;
}

// One pixmap per colour, indexed by aqua. It is rebuilt when missing or when the height in device
// pixels or the ratio has changed; a text or font change clears it through textChanged.
const QPixmap& Banner::picture(bool aqua) {
    QPixmap& pm = picture_[aqua];
    const qreal dpr = devicePixelRatioF();
    if (pm.isNull() || pm.height() != qRound(height() * dpr) || pm.devicePixelRatio() != dpr) {
        // 4 px wider than the text so the last glyph is not clipped.
        const QSize size(textWidth() + 4, height());
        pm = QPixmap(size * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font());
        p.setPen(aqua ? QColor(0x00, 0xFF, 0xFF) : QColor(Qt::white));
        p.drawText(QRect(QPoint(0, 0), size), Qt::AlignVCenter | Qt::AlignLeft, text_);
    }
    return pm;
}

void Banner::setIdleText(const QString& t) {
    idle_ = t;
    // A new idle text shows at once only while idle; otherwise it waits for showIdle.
    if (idleMode_) showIdle();
}

void Banner::showLine(const QString& line) {
    // A line is shown still, at the left edge, with the timer stopped.
    idleMode_ = false;
    text_ = line;
    textChanged();
    scroll_.stop();
    offset_ = 0;
    update();
}

void Banner::showIdle() {
    idleMode_ = true;
    text_ = idle_;
    textChanged();
    // Idle text starts at the right edge; the timer runs only while the banner is visible, and
    // showEvent starts it otherwise.
    offset_ = width();
    if (isVisible()) scroll_.start();
    update();
}

void Banner::showEvent(QShowEvent*) {
    if (idleMode_) scroll_.start();
}

void Banner::hideEvent(QHideEvent*) { scroll_.stop(); }

void Banner::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) textChanged();
}

void Banner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Scrolling text blinks between white and aqua, as a marquee does.
    const bool aqua = idleMode_ && (offset_ / 40) % 2;
    p.drawPixmap(offset_, 0, picture(aqua));
}

void Banner::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit clicked();
}

BlinkLabel::BlinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    blink_.setInterval(300);
    // Every 300 ms while the pointer is over the label its style sheet colour toggles; leaving
    // stops the timer and clears the style sheet so the label ends unlit.
    connect(&blink_, &QTimer::timeout, this, [this] {
        lit_ = !lit_;
        setStyleSheet(lit_ ? QStringLiteral("color: #1ee6a2;") : QString());
    });
}

void BlinkLabel::enterEvent(QEnterEvent*) { blink_.start(); }

void BlinkLabel::leaveEvent(QEvent*) {
    blink_.stop();
    lit_ = false;
    setStyleSheet(QString());
}

// Emits doubleClicked on a double click with any button.
void BlinkLabel::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

// Checks the button with the given id. With no such button all are unchecked, which needs
// exclusivity off because an exclusive group will not uncheck its checked button.
void checkOnly(QButtonGroup* group, int id) {
    if (QAbstractButton* b = group->button(id)) {
        b->setChecked(true);
        return;
    }
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

}  // namespace orq
