// A station with its window, or with one page alone, in a folder of its own,
// for the widget tests.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "fake_hid_port.h"
#include "main_window.h"
#include "station.h"

namespace orq::test {

inline bool waitFor(int ms, const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

// Clicks a radio button on its indicator, where a click selects it.
inline void clickRadio(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// Runs `action` and returns the text of the message box it shows (which is
// accepted), or an empty text when none came.
inline QString messageShownBy(const std::function<void()>& action) {
    QString shown;
    QTimer::singleShot(100, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    action();
    return shown;
}

// Opens the station's link on an in-memory HID device and returns it.
inline FakeHidPort* openFakeHid(Station& station) {
    FakeHidPort* fake = nullptr;
    station.link.hidFactory = [&fake](const std::string&) {
        auto p = std::make_unique<FakeHidPort>();
        fake = p.get();
        return std::unique_ptr<HidPort>(std::move(p));
    };
    LinkSettings s;
    s.kind = QStringLiteral("USB_HID");
    s.hidPath = "fake";
    return station.link.open(s) ? fake : nullptr;
}

// The station's settings and documents go to a folder of the test's own.
struct DataDir {
    QTemporaryDir dir;
    DataDir() { qputenv("ORQ_DATA_DIR", dir.path().toUtf8()); }
    QString file(const QString& name) const { return dir.path() + "/" + name; }
};

struct StationWindow : DataDir {
    std::unique_ptr<Station> station;
    std::unique_ptr<MainWindow> w;
    StationWindow() { start(); }
    void start() {
        station = std::make_unique<Station>();
        w = std::make_unique<MainWindow>(*station, false);
        w->show();
        QTest::qWait(20);
    }
    void restart() {
        w->close();
        w.reset();
        station.reset();
        start();
    }
    void feed(const Bytes& b) { station->rx.DATA_ANL(b.data(), b.size()); }
    QStringList logLines() const { return w->log->toPlainText().split('\n', Qt::SkipEmptyParts); }
};

// One page on a station, without the window: shown and current.
template <typename P>
struct PageAlone : DataDir {
    Station station;
    P page{station};
    PageAlone() {
        page.resize(1000, 600);
        page.show();
        page.setCurrentPage(true);
        QTest::qWait(20);
    }
    void feed(const Bytes& b) { station.rx.DATA_ANL(b.data(), b.size()); }
};

}  // namespace orq::test
