// Notices serial adapters that appear or go away, as the device-change
// notice does elsewhere: a cheap scan of the system's ports once a second.
#pragma once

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
    QStringList ports_;
};

}  // namespace orq
