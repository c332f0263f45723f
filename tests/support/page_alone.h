// A page on a Station of its own, in a working folder of its own, without
// the window: what a page test needs, and all it may link (the page, the
// page contract and the layers below).
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "station_alone.h"

namespace orq::test {

// Clicks a radio button on its indicator, where a click selects it.
inline void clickRadio(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// Runs `action` and returns the text of the message box it shows (which is
// accepted), or an empty text when none came. The watch ends with the
// action: it never reaches a box another action shows later.
inline QString messageShownBy(const std::function<void()>& action) {
    QString shown;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    watch.start();
    action();
    return shown;
}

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
    void feed(const Bytes& b) { rx(station).DATA_ANL(b.data(), b.size()); }
};

}  // namespace orq::test
