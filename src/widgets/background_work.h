// Work that may take longer than a refresh (writing a large table, reading
// a chart or a firmware file) runs on a thread of its own: the window keeps
// answering, and a busy dialog names the work when it lasts longer than a
// moment. `done` runs on the window's thread with the work's result; the
// work touches no widget.
#pragma once

#include <QProgressDialog>
#include <QThread>
#include <QWidget>

#include <functional>
#include <memory>

namespace orq {

// How long work runs before its dialog shows.
constexpr int kBusyDialogAfterMs = 400;

template <typename R>
void runInBackground(QWidget* owner, const QString& what, std::function<R()> work, std::function<void(R)> done) {
    auto result = std::make_shared<R>();
    QThread* thread = QThread::create([work = std::move(work), result] { *result = work(); });
    auto* busy = new QProgressDialog(what, QString(), 0, 0, owner);
    busy->setObjectName(QStringLiteral("busy_dialog"));
    busy->setWindowModality(Qt::WindowModal);
    busy->setCancelButton(nullptr);
    busy->setMinimumDuration(kBusyDialogAfterMs);
    QObject::connect(thread, &QThread::finished, owner, [thread, busy, result, done = std::move(done)] {
        busy->close();
        busy->deleteLater();
        thread->deleteLater();
        done(std::move(*result));
    });
    thread->start();
}

}  // namespace orq
