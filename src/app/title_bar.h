// The window's own title bar: the caption, the scrolling banner that holds
// each log line for five seconds, and the move, maximise, minimise and close
// buttons.
#pragma once

#include <QTimer>
#include <QWidget>

namespace orq {

class Banner;

class TitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(const QIcon& icon, QWidget* parent = nullptr);
    Banner* banner = nullptr;
    // Holds the line still for five seconds; the idle text scrolls again
    // five seconds after the last line.
    void showLogLine(const QString& line);
    // How long a line stands still (five seconds; tests shorten it).
    void setHoldMs(int ms) { holdMs_ = ms; }

signals:
    void bannerClicked();
    void moveRequested();
    void closeRequested();
    void maximiseRequested();
    void minimiseRequested();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QTimer hold_;   // the banner timer: 1 ms to take the line, then the hold
    int holdMs_ = 5000;
};

}  // namespace orq
