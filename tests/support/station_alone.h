// A Station in a working folder of its own, and the waits a test of it
// needs: polls with a deadline, and counts of the refresh's ticks.
#pragma once

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

#include "fake_hid_port.h"
#include "station.h"
#include "station_internals.h"

namespace orq::test {

// Polls until `done` or `ms` have passed; the event loop runs meanwhile.
inline bool waitFor(int ms, const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

// Lets the station's 50 ms refresh tick `n` times: the rhythm every timer
// of the station keeps, for "nothing happened meanwhile" checks.
inline bool waitTicks(const Station& station, int n) {
    const qint64 until = station.refreshTicks() + n;
    return waitFor(n * Station::kRefreshMs * 4 + 2000, [&] { return station.refreshTicks() >= until; });
}

// The link settings of a serial device (a simulator's pseudo-terminal).
inline LinkSettings comSettings(const std::string& path) {
    LinkSettings s;
    s.port = QString::fromStdString(path);
    return s;
}

// Opens the station's link on that serial device; whether it is open.
inline bool openCom(Station& st, const std::string& path) {
    st.setLinkSettings(comSettings(path));
    QString err;
    return st.toggleLink(&err) && link(st).Link_OK;
}

// Opens the station's link on an in-memory HID device and returns it.
inline FakeHidPort* openFakeHid(Station& station) {
    FakeHidPort* fake = nullptr;
    link(station).hidFactory = [&fake](const std::string&) {
        auto p = std::make_unique<FakeHidPort>();
        fake = p.get();
        return std::unique_ptr<HidPort>(std::move(p));
    };
    LinkSettings s;
    s.kind = QStringLiteral("USB_HID");
    s.hidPath = "fake";
    return link(station).open(s) ? fake : nullptr;
}

// The station's settings, documents and pipes go to a folder of the test's
// own: tests running side by side never meet.
struct DataDir {
    QTemporaryDir dir;
    DataDir() {
        qputenv("ORQ_DATA_DIR", dir.path().toUtf8());
        qputenv("ORQ_PIPE_DIR", dir.path().toUtf8());
    }
    QString file(const QString& name) const { return dir.path() + "/" + name; }
};

}  // namespace orq::test
