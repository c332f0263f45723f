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
    // Opens the link on an in-memory HID device and returns it (or nullptr).
    FakeHidPort* openFakeHid() {
        w->link.hidFactory = [this] {
            auto p = std::make_unique<FakeHidPort>();
            fakeHid = p.get();
            return std::unique_ptr<HidPort>(std::move(p));
        };
        return w->link.btn_linkClick(QStringLiteral("USB_HID")) ? fakeHid : nullptr;
    }
    FakeHidPort* fakeHid = nullptr;
};

}  // namespace orq::test
