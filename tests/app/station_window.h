// The station with its whole window, in a working folder of its own, for
// the tests of the window and of pages as the window runs them.
#pragma once

#include <QPlainTextEdit>

#include <memory>

#include "main_window.h"
#include "page_alone.h"

namespace orq::test {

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
    void feed(const Bytes& b) { rx(*station).DATA_ANL(b.data(), b.size()); }
    QStringList logLines() const { return w->log->toPlainText().split('\n', Qt::SkipEmptyParts); }
};

}  // namespace orq::test
