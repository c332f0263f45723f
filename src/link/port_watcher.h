// Notices serial adapters that appear or go away, as the device-change
// notice does elsewhere: the device folder is watched and the system's
// ports scanned when it changes (or once a second where it cannot be).
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace orq {

class PortWatcher : public QObject {
    Q_OBJECT
public:
    explicit PortWatcher(QObject* parent = nullptr);
    // The system's serial ports now, by their device paths.
    QStringList ports() const { return ports_; }
    // Scans at once; emits changed() when the list differs.
    void rescan();
    // Where the list comes from; tests hand in their own.
    std::function<QStringList()> enumerate;

signals:
    void changed(const QStringList& ports);

private:
    QTimer timer_;
    QTimer settle_;
    QFileSystemWatcher watcher_;
    QStringList ports_;
};

}  // namespace orq
