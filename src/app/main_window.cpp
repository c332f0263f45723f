#include "main_window.h"

#include <cstdio>

#include <QCoreApplication>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QScrollBar>
#include <QSplitter>
#include <QSvgRenderer>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "chrome.h"
#include "dialogs.h"
#include "documents.h"
#include "page.h"
#include "page_table.h"
#include "station.h"
#include "status_bar.h"
#include "title_bar.h"

namespace orq {

namespace {

// The page a tab shows: the tab itself, or the page in its scroll area.
Page* pageOf(QWidget* tab) {
    if (auto* area = qobject_cast<QScrollArea*>(tab)) return qobject_cast<Page*>(area->widget());
    return qobject_cast<Page*>(tab);
}


// The icon the desktop shows, drawn from the same picture at the sizes the
// title bar, the task bar and the window switcher use.
QIcon stationIcon() {
    QSvgRenderer svg(QStringLiteral(":/icons/example.orq.station.svg"));
    QIcon icon;
    for (int size : {16, 32, 64, 128}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        svg.render(&p);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

MainWindow::MainWindow(Station& station, bool splash, QWidget* parent)
    : QMainWindow(parent), station_(station), splash_(splash) {
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    setWindowTitle(QCoreApplication::translate("orq", "ORQzu地面站v4"));
    setWindowIcon(stationIcon());
    resize(kDefaultWidth, kDefaultHeight);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("RzPanel_main"));
    central->setMouseTracking(true);
    central->installEventFilter(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(5, 5, 5, 5);
    v->setSpacing(0);
    titleBar = new TitleBar(windowIcon(), central);
    v->addWidget(titleBar);
    splitter_ = new QSplitter(Qt::Horizontal, central);
    splitter_->setChildrenCollapsible(true);
    splitter_->addWidget(buildLeftPanel());
    tabs = new QTabWidget(splitter_);
    tabs->setObjectName(QStringLiteral("RzPageControl_form"));
    splitter_->addWidget(tabs);
    splitter_->setStretchFactor(1, 1);
    splitter_->widget(0)->hide();  // the log panel starts closed
    splitter_->setSizes({0, kDefaultWidth});
    v->addWidget(splitter_, 1);
    statusBar = new StatusBar(station, central);
    v->addWidget(statusBar);
    setCentralWidget(central);
    // What the pages say while they are built (a settings file that cannot
    // be read) reaches the log like everything after.
    connect(&station, &Station::logLine, this, [this](const QString& line) {
        log->appendPlainText(line);
        log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
        titleBar->showLogLine(line);
    });
    buildPages();

    connect(titleBar, &TitleBar::bannerClicked, this, [this] { station_.OpenWebLink(address::kSite); });
    connect(titleBar, &TitleBar::moveRequested, this, [this] {
        if (windowHandle()) windowHandle()->startSystemMove();
    });
    connect(titleBar, &TitleBar::maximiseRequested, this, [this] { isMaximized() ? showNormal() : showMaximized(); });
    connect(titleBar, &TitleBar::minimiseRequested, this, &QWidget::showMinimized);
    connect(titleBar, &TitleBar::closeRequested, this, &QWidget::close);
    connect(statusBar, &StatusBar::logToggleRequested, this, [this] { setLogPanelOpen(!logPanelOpen()); });
    connect(statusBar, &StatusBar::helpRequested, this, &MainWindow::openHelp);
    connect(&station, &Station::cleared, log, &QPlainTextEdit::clear);
    connect(&station, &Station::pageRequested, this, [this](const QString& caption) { showPage(caption); });

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(windowIcon(), this);
        tray_->setToolTip(QCoreApplication::translate("orq", "ORQzu地面站 v4.06"));
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger) {
                showNormal();
                raise();
                activateWindow();
            }
        });
        tray_->show();
    }
    placeOnScreen();
}

void MainWindow::placeOnScreen() {
    // The window as its pages lay it out (not the size asked for before
    // they were built), no larger than the screen's free area, centred in
    // it: the status bar with the link button is never off the screen.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect room = s->availableGeometry();
    const QSize least = minimumSizeHint();
    // Tall enough that no page scrolls, where the screen has the room.
    int fixedPages = 0, tallest = 0;
    for (Page* p : pages_) {
        const bool scrolls = p->parentWidget() && qobject_cast<QScrollArea*>(p->parentWidget()->parentWidget());
        int h = p->minimumSizeHint().height();
        if (!scrolls) fixedPages = std::max(fixedPages, h);
        for (QTabWidget* g : groups_)
            if (g->isAncestorOf(p)) h += g->tabBar()->sizeHint().height();
        tallest = std::max(tallest, h);
    }
    const int unscrolled = least.height() - fixedPages + tallest;
    const QSize size = QSize(kDefaultWidth, std::max(kDefaultHeight, unscrolled)).expandedTo(least).boundedTo(room.size()).expandedTo(least);
    resize(size);
    move(room.x() + std::max(0, (room.width() - size.width()) / 2), room.y() + std::max(0, (room.height() - size.height()) / 2));
}

MainWindow::~MainWindow() { station_.stopWorkers(); }

QWidget* MainWindow::buildLeftPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("RzSizePanel_left"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 4, 0);
    log = new QPlainTextEdit(panel);
    log->setObjectName(QStringLiteral("RzRichEdit_log"));
    log->setReadOnly(true);
    log->setMaximumBlockCount(20000);
    v->addWidget(log, 1);
    auto* site = new QPushButton(QCoreApplication::translate("orq", "ORQ官网"), panel);
    auto* shop = new QPushButton(QCoreApplication::translate("orq", "ORQ淘宝"), panel);
    connect(site, &QPushButton::clicked, this, [this] { station_.OpenWebLink(address::kSite); });
    connect(shop, &QPushButton::clicked, this, [this] { station_.OpenWebLink(address::kShop); });
    auto* h = new QHBoxLayout;
    h->addWidget(site);
    h->addWidget(shop);
    v->addLayout(h);
    return panel;
}

void MainWindow::buildPages() {
    for (const PageRow* r : registeredPages()) {
        const PageRow& row = *r;
        QTabWidget* holder = tabs;
        if (row.parent) {
            holder = nullptr;
            for (QTabWidget* g : groups_)
                if (g->property("caption").toString() == QString::fromUtf8(row.parent)) holder = g;
            if (!holder) {
                holder = new QTabWidget(tabs);
                for (const TabGroupRow& group : tabGroups())
                    if (QString::fromUtf8(group.caption) == QString::fromUtf8(row.parent))
                        holder->setObjectName(QLatin1String(group.objectName));
                holder->setProperty("caption", QString::fromUtf8(row.parent));
                tabs->addTab(holder, QCoreApplication::translate("orq", row.parent));
                groups_.push_back(holder);
                connect(holder, &QTabWidget::currentChanged, this, &MainWindow::followCurrentPage);
            }
        }
        Page* p = row.make(station_, holder);
        if (p->objectName().isEmpty()) p->setObjectName(QLatin1String(row.objectName));
        p->setProperty("help", row.help ? QString::fromLatin1(row.help) : QString());
        p->setProperty("caption", QString::fromUtf8(row.caption));
        QWidget* tab = p;
        if (row.scrolls) {
            auto* area = new QScrollArea(holder);
            area->setObjectName(QLatin1String(row.objectName) + QStringLiteral("_area"));
            area->setWidgetResizable(true);
            area->setFrameShape(QFrame::NoFrame);
            area->setWidget(p);
            area->setProperty("caption", p->property("caption"));
            tab = area;
        }
        holder->addTab(tab, QCoreApplication::translate("orq", row.caption));
        pages_.push_back(p);
    }
    showPage(QString::fromUtf8(kStartPage));
    connect(tabs, &QTabWidget::currentChanged, this, &MainWindow::followCurrentPage);
    followCurrentPage();
}

void MainWindow::followCurrentPage() {
    QWidget* w = tabs->currentWidget();
    if (auto* group = qobject_cast<QTabWidget*>(w)) w = group->currentWidget();
    Page* now = pageOf(w);
    if (now == current_) return;
    if (current_) current_->setCurrentPage(false);
    current_ = now;
    if (current_) current_->setCurrentPage(true);
}

Page* MainWindow::currentPage() const { return current_; }

namespace {

// A page or a group is found by its source caption (what the page table, the
// start options and the Station use, whatever the language) or by the text
// its tab shows.
int tabIndex(const QTabWidget* tw, const QString& caption) {
    for (int i = 0; i < tw->count(); ++i)
        if (tw->widget(i)->property("caption").toString() == caption || tw->tabText(i) == caption) return i;
    return -1;
}

QString sourceCaption(const QTabWidget* tw) {
    const QWidget* w = tw->currentWidget();
    return w ? w->property("caption").toString() : QString();
}

}  // namespace

Page* MainWindow::page(const QString& caption) const {
    for (QTabWidget* tw : groups_)
        if (const int i = tabIndex(tw, caption); i >= 0) return pageOf(tw->widget(i));
    const int i = tabIndex(tabs, caption);
    return i >= 0 ? pageOf(tabs->widget(i)) : nullptr;
}

bool MainWindow::showPage(const QString& caption) {
    for (QTabWidget* group : groups_)
        if (const int i = tabIndex(group, caption); i >= 0) {
            group->setCurrentIndex(i);
            tabs->setCurrentWidget(group);
            return true;
        }
    const int i = tabIndex(tabs, caption);
    if (i >= 0) tabs->setCurrentIndex(i);
    return i >= 0;
}

QString MainWindow::activeCaption() const { return sourceCaption(tabs); }

QString MainWindow::activeSubCaption() const {
    if (auto* tw = qobject_cast<QTabWidget*>(tabs->currentWidget())) return sourceCaption(tw);
    return {};
}

void MainWindow::openHelp() {
    const QString resource = documentInLanguage(current_ ? current_->property("help").toString() : QString());
    if (resource.isEmpty()) return;  // "程序设置" and most pages under "其他功能" have none
    QString error;
    if (!station_.ExtractResAndRUN(resource, documentFileName(resource), &error))
        QMessageBox::critical(this, QCoreApplication::translate("orq", "ORQzu地面站"), error);
}

bool MainWindow::logPanelOpen() const { return splitter_->widget(0)->isVisibleTo(this) && splitter_->sizes().value(0) > 0; }

void MainWindow::setLogPanelOpen(bool open) {
    // A closed panel is hidden, not squeezed to nothing: its buttons then
    // take no room from the pages, and the window's least width is theirs.
    QWidget* panel = splitter_->widget(0);
    const int total = splitter_->width();
    panel->setVisible(open);
    splitter_->setSizes(open ? QList<int>{260, std::max(total - 260, 100)} : QList<int>{0, total});
}

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shownOnce_) return;
    shownOnce_ = true;
    firstShow();
}

void MainWindow::firstShow() {
    if (station_.tickStats()) std::fprintf(stderr, "window up: %lld ms after the process started\n", msSinceProcessStart());
    // The program settings into their controls, then the welcome lines.
    for (Page* p : pages_) p->started();
    station_.AddLog(QCoreApplication::translate("orq", "欢迎使用ORQzu地面站！"));
    station_.AddLog(QCoreApplication::translate("orq", "ORQ官网：") + QCoreApplication::translate("orq", address::kSiteText));
    station_.AddLog(QCoreApplication::translate("orq", "ORQ论坛：") + QCoreApplication::translate("orq", address::kForumText));
    station_.AddLog(QCoreApplication::translate("orq", "ORQQQ讨论群：") + QCoreApplication::translate("orq", address::kGroupText));
    // The splash, after the window has been shown.
    QTimer::singleShot(0, this, [this] {
        if (splash_) {
            SplashWindow splash([this](const QString& a) { station_.OpenWebLink(a); }, this);
            splash.exec();
            // With no port chosen, the first one the system lists.
            station_.rescanPorts();
            LinkSettings s = station_.linkSettings();
            if (s.port.isEmpty() && !station_.ports().isEmpty()) {
                s.port = station_.ports().first();
                station_.setLinkSettings(s);
            }
        }
        emit started();
    });
}

bool MainWindow::eventFilter(QObject* o, QEvent* e) {
    // The rim of the panel resizes the borderless window, through the window
    // system's own resizing so that X11 and Wayland both work.
    if (o == centralWidget() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        const QPoint p = me->position().toPoint();
        const int side = resizeSideAt(p.x(), p.y(), centralWidget()->width(), centralWidget()->height());
        if (side && windowHandle()) windowHandle()->startSystemResize(edgesForSide(side));
        return side != 0;
    }
    if (o == centralWidget() && e->type() == QEvent::MouseMove) {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        const int side = resizeSideAt(p.x(), p.y(), centralWidget()->width(), centralWidget()->height());
        if (side)
            centralWidget()->setCursor(cursorForSide(side));
        else
            centralWidget()->unsetCursor();
    }
    return QMainWindow::eventFilter(o, e);
}

QPixmap MainWindow::screenshot() {
    // The screen's own picture of the window holds the 3-D view, which
    // renders in a window of its own that grab() does not see.
    QScreen* s = screen();
    if (s && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        const QPixmap shot = s->grabWindow(winId());
        if (!shot.isNull()) return shot;
    }
    return grab();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Settings are written at every attempt; a page may then refuse.
    for (Page* p : pages_) p->saveSettings();
    // What could not be written is said where the user looks, before the
    // window is gone.
    const QStringList unsaved = station_.takeUnsavedSettings();
    if (!unsaved.isEmpty())
        QMessageBox::warning(this, QCoreApplication::translate("orq", "ORQzu地面站"),
                             QCoreApplication::translate("orq", "以下设置未能保存，下次启动时将使用原来的设置：") + QStringLiteral("\n\n") +
                                 unsaved.join(QLatin1Char('\n')));
    for (Page* p : pages_)
        if (!p->closeQuery()) {
            e->ignore();
            return;
        }
    for (Page* p : pages_) p->closing();
    // Running exchanges end between frames; the link keeps serving them
    // while they do.
    station_.stopWorkers();
    if (tray_) tray_->hide();
    e->accept();
}

}  // namespace orq
