/*
 * Builds the window's title bar: an icon and caption, a stretching banner that shows either idle
 * text or the latest log line, and tool buttons for move, maximise, minimise and close. The
 * buttons and banner clicks only emit signals, so the owning window does the moving, resizing and
 * closing. One timer drives the banner: showLogLine arms it with a 1 ms interval, the first
 * timeout switches it to the hold interval, and the next one returns the banner to its idle text.
 */
#include "title_bar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include "documents.h"
#include "widgets.h"

namespace orq {

TitleBar::TitleBar(const QIcon& icon, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RzStatusBar_top"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(8, 2, 4, 2);
    auto* caption = new QLabel(QCoreApplication::translate("orq", "ORQzu地面站 v4.06     "), this);
    caption->setObjectName(QStringLiteral("caption"));
    // Mouse-transparent labels let a press on the icon or caption reach mousePressEvent, so
    // dragging there also moves the window.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* glyph = new QLabel(this);
    glyph->setPixmap(icon.pixmap(20, 20));
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(glyph);
    h->addWidget(caption);
    banner = new Banner(this);
    banner->setObjectName(QStringLiteral("RzMarqueeStatus1"));
    banner->setIdleText(QCoreApplication::translate("orq", "ORQzu地面站 v4.06 —— 文档：") + QCoreApplication::translate("orq", address::kSiteText) +
                        QCoreApplication::translate("orq", "　　没有开发板？用 orq-station --demo 连接内置的虚拟飞控"));
    connect(banner, &Banner::clicked, this, &TitleBar::bannerClicked);
    h->addWidget(banner, 1);
    auto button = [&](const QString& text, const QString& hint, const char* name) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setObjectName(QLatin1String(name));
        h->addWidget(b);
        return b;
    };
    auto* move = button(QStringLiteral("✥"), QCoreApplication::translate("orq", "拖动移动窗口"), "btn_move");
    // The event filter turns a left press on this button into moveRequested; no clicked handler is
    // connected to it.
    move->installEventFilter(this);
    auto* max = button(QStringLiteral("□"), QCoreApplication::translate("orq", "最大化"), "btn_max");
    auto* min = button(QStringLiteral("—"), QCoreApplication::translate("orq", "最小化窗口"), "btn_min");
    auto* close = button(QStringLiteral("✕"), QCoreApplication::translate("orq", "关闭程序"), "btn_close");
    connect(max, &QToolButton::clicked, this, &TitleBar::maximiseRequested);
    connect(min, &QToolButton::clicked, this, &TitleBar::minimiseRequested);
    connect(close, &QToolButton::clicked, this, &TitleBar::closeRequested);

    hold_.setTimerType(Qt::PreciseTimer);  // the hold is five seconds, not about five
    connect(&hold_, &QTimer::timeout, this, [this] {
        hold_.stop();
        // An interval of 1 marks the first timeout after showLogLine: the banner's current text is
        // shown again as a line and the timer restarts for holdMs_. Any other interval means the
        // hold has run out.
        if (hold_.interval() == 1) {
            banner->showLine(banner->text());
            hold_.setInterval(holdMs_);
            hold_.start();
        } else {
            banner->showIdle();
        }
    });
}

void TitleBar::showLogLine(const QString& line) {
    banner->showLine(line);
    // Fires at once to hold the line, then after five seconds.
    hold_.stop();
    hold_.setInterval(1);
    hold_.start();
}

void TitleBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit moveRequested();
}

bool TitleBar::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
        o->objectName() == QLatin1String("btn_move"))
        emit moveRequested();
    return QWidget::eventFilter(o, e);
}

}  // namespace orq
