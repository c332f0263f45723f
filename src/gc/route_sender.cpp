#include "route_sender.h"

#include <QCoreApplication>
#include <QLocalSocket>

#include "pipes.h"

namespace orq::gc {

bool sendRoute(const Route& r, QString* error, int timeoutMs) {
    QLocalSocket s;
    s.connectToServer(pipePath(kRoutePipe));
    if (!s.waitForConnected(timeoutMs)) {
        *error = QCoreApplication::translate("orq", "地面站未在接收航线（%1）：请在地面站中点“航线规划”。").arg(s.errorString());
        return false;
    }
    const QByteArray text = QByteArray::fromStdString(formatWpl(r));
    if (s.write(text) != text.size()) {
        *error = s.errorString();
        return false;
    }
    while (s.bytesToWrite() > 0)
        if (!s.waitForBytesWritten(timeoutMs)) {
            *error = s.errorString();
            return false;
        }
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(timeoutMs);
    return true;
}

}  // namespace orq::gc
