// A station window in a folder of its own, for the widget tests.
#pragma once

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "main_window.h"

namespace orq::test {

struct Station {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
    Station() { start(); }
    void start() {
        qputenv("ORQ_DATA_DIR", dir.path().toUtf8());
        StartOptions o;
        o.fast = true;
        w = std::make_unique<MainWindow>(o);
        w->show();
        QTest::qWait(20);
    }
    void restart() {
        w->close();
        w.reset();
        start();
    }
    void feed(const Bytes& b) { w->rx.DATA_ANL(b.data(), b.size()); }
};

}  // namespace orq::test
