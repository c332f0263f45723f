// The ground station's one top-level window: the borderless frame with its
// own title bar, the page tabs built from the page table, the log panel and
// the status bar. What the pages share lives in the Station.
#pragma once

#include <QMainWindow>

#include <vector>

class QPlainTextEdit;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;

namespace orq {

class Page;
class Station;
class StatusBar;
class TitleBar;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The size asked for at start, where the screen has room for it.
    static constexpr int kDefaultWidth = 1150, kDefaultHeight = 700;

    // `splash`: show the animated splash window at the first show.
    MainWindow(Station& station, bool splash, QWidget* parent = nullptr);
    ~MainWindow() override;

    Station& station() const { return station_; }

    // Shows the page with that caption (top-level or nested); false if none.
    bool showPage(const QString& caption);
    QString activeCaption() const;     // caption of the main page control's active page
    QString activeSubCaption() const;  // of its nested page control, if any
    // The page the user sees, and a page by its caption.
    Page* currentPage() const;
    Page* page(const QString& caption) const;
    const std::vector<Page*>& pages() const { return pages_; }
    template <typename P>
    P* page() const {
        for (Page* p : pages_)
            if (auto* q = qobject_cast<P*>(p)) return q;
        return nullptr;
    }

    // The help button: the document of the page the user sees, if it has one.
    void openHelp();
    bool logPanelOpen() const;
    void setLogPanelOpen(bool open);
    // The window as a picture, the 3-D view included.
    QPixmap screenshot();
    // The size the pages ask for, within the screen's free area, centred.
    void placeOnScreen();

    TitleBar* titleBar = nullptr;
    StatusBar* statusBar = nullptr;
    QPlainTextEdit* log = nullptr;
    QTabWidget* tabs = nullptr;

signals:
    // Start-up is over: the settings are read, the welcome lines written
    // and the splash window closed.
    void started();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildLeftPanel();
    void buildPages();
    void followCurrentPage();
    void firstShow();

    Station& station_;
    bool splash_;
    bool shownOnce_ = false;
    std::vector<Page*> pages_;
    std::vector<QTabWidget*> groups_;
    Page* current_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace orq
