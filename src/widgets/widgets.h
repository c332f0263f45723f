// Small widgets of the station's own, for any page: the status glyph, the
// on/off switch, the scrolling banner, a device list that refreshes when it
// opens and a caption that blinks under the pointer.
#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <QValidator>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "ascii_glyphs.h"

namespace orq {

// A coloured status light with a caption, drawn as vectors (crisp at any
// scale). The image index follows the status image list of the status bar.
class GlyphLabel : public QWidget {
    Q_OBJECT
public:
    enum Image { LinkBad = 2, LinkGood = 3, Locked = 4, Armed = 5, DataError = 6, DataOk = 7, Plain = 100 };
    explicit GlyphLabel(const QString& caption, Image image, QWidget* parent = nullptr);
    void setCaption(const QString& c);
    void setImage(Image i);
    // Dims the glyph and its caption while what it shows is not live.
    void setDimmed(bool dimmed);
    bool dimmed() const { return dimmed_; }
    Image image() const { return image_; }
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    // The widest caption so far: a caption that changes every tick (the
    // voltage) grows the glyph at most once instead of laying out the
    // window again at every change of width.
    mutable int widest_ = 0;
    QString caption_;
    Image image_;
    bool dimmed_ = false;
};

// One line of text that changes often (a running count): its height is
// the font's, its width the layout's, a text too long for it is elided;
// a new text repaints the line and lays nothing out again.
class InfoLine : public QWidget {
    Q_OBJECT
public:
    explicit InfoLine(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QString text_;
};

// A read-only field for a value that changes at every refresh: it looks and
// behaves as a read-only line edit (its text can be selected and copied),
// but its frame is drawn once per size and look, and the value alone at
// each change: a styled frame's rounded corners cost more than the text.
class ReadoutField : public QLineEdit {
    Q_OBJECT
public:
    explicit ReadoutField(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // What the frame's picture was drawn for.
    struct PanelKey {
        QSize size;
        qreal ratio = 0;
        qint64 palette = 0;
        bool enabled = false;
        bool operator==(const PanelKey& o) const {
            return size == o.size && ratio == o.ratio && palette == o.palette && enabled == o.enabled;
        }
    };
    QPixmap panel_;
    PanelKey panelKey_;
};

// Lines of printable ASCII that change at every refresh (the traffic
// counters): drawn from the font's glyph table and held at the size of the
// widest text they are meant for, so a new value repaints them and lays
// nothing out. A line with other characters is drawn as ordinary text.
class CounterLines : public QWidget {
    Q_OBJECT
public:
    CounterLines(const QString& text, const QString& widest, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QString text_, widest_;
    AsciiGlyphs glyphs_;
};

// An on/off slider. clicked() comes only from the user; setChecked() from
// the program moves the slider without it.
class SwitchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The banner of the title bar: idle text scrolling right to left by 2 pixels
// every 40 ms; a log line stands still.
class Banner : public QWidget {
    Q_OBJECT
public:
    explicit Banner(QWidget* parent = nullptr);
    void setIdleText(const QString& t);
    void showLine(const QString& line);   // stands still
    void showIdle();                       // scrolls again
    QString text() const { return text_; }
    bool scrolling() const { return scroll_.isActive(); }
    QSize sizeHint() const override { return {300, 24}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void changeEvent(QEvent*) override;

private:
    // The text drawn once per colour and moved as a picture: laying it out
    // 25 times a second cost more than the rest of an idle window.
    const QPixmap& picture(bool aqua);
    int textWidth();
    void textChanged();

    QString idle_, text_;
    int offset_ = 0;
    bool idleMode_ = true;
    QTimer scroll_;
    int textWidth_ = -1;
    QPixmap picture_[2];
};

// A number field that takes whatever number is typed, however far out of
// its range, and brings it to the nearer end when the field is left (70000
// becomes 65535, -5 becomes 0), instead of refusing the keystrokes.
class ClampingSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
};

// A device list that re-enumerates when the user opens it.
class RefreshingComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    void showPopup() override {
        if (onDropDown) onDropDown();
        QComboBox::showPopup();
    }
};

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

// Greys a read-out (a field or a value label) while what it shows is not
// live; the theme gives the colours (property "stale").
void setStale(QWidget* w, bool stale);

// Checks button `id` of an exclusive group, or none when `id` names no
// button (a value from a settings file outside the range).
void checkOnly(QButtonGroup* group, int id);

// Holds a read-out label that changes every tick at the size of the widest
// of `widest`: a label that may change size makes every new text lay out the
// whole window again, which cost more than all the page's painting.
void holdSize(QLabel* label, const QStringList& widest);
// Sets the text of a held label; a text wider than the label was held for
// makes it grow (once), never clipped.
void setHeldText(QLabel* label, const QString& text);

// Sets a label's or a field's text only when it changed: setting the same
// text again still repaints the widget and its group.
template <typename W>
void setTextIfChanged(W* w, const QString& text) {
    if (w->text() != text) w->setText(text);
}

}  // namespace orq
