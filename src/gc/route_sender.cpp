/*
 * Sends a Route to the station's local socket and waits until the station confirms it has read all
 * of it. The text sent is formatWpl's output. After it is written, the reply is read as lines, and
 * a line "TAKEN n" reports n bytes read so far. The call blocks until n reaches the text's length,
 * the socket fails or time runs out.
 */
#include "route_sender.h"

#include <QElapsedTimer>
#include <QLocalSocket>

#include "pipes.h"

namespace orq::gc {

bool sendRoute(const Route& r, Reason* why, int timeoutMs) {
    QLocalSocket s;
    s.connectToServer(pipePath(kRoutePipe));
    // Connecting may use the full timeout. The clock below starts only after that, so writing and
    // waiting for the answer get a further timeoutMs.
    if (!s.waitForConnected(timeoutMs)) {
        *why = Reason(QT_TRANSLATE_NOOP("orq", "地面站未在接收航线（%1）：请在地面站中点“航线规划”。"), {s.errorString()});
        return false;
    }
    const QByteArray text = QByteArray::fromStdString(formatWpl(r));
    QElapsedTimer clock;
    clock.start();
    // Never negative, since Qt's wait calls treat -1 as no limit.
    auto left = [&] { return static_cast<int>(std::max<qint64>(0, timeoutMs - clock.elapsed())); };
    if (s.write(text) != text.size()) {
        *why = Reason(QT_TRANSLATE_NOOP("orq", "航线未能发出：%1"), {s.errorString()});
        return false;
    }
    while (s.bytesToWrite() > 0)
        if (!s.waitForBytesWritten(left())) {
            *why = Reason(QT_TRANSLATE_NOOP("orq", "航线未能发出：%1"), {s.errorString()});
            return false;
        }
    // Written is not taken: the station may be serving another tool, with
    // this one waiting. Only its word that it has read every byte counts.
    qint64 taken = 0;
    QByteArray said;
    while (taken < text.size()) {
        if (!s.waitForReadyRead(left())) {
            *why = Reason(QT_TRANSLATE_NOOP("orq", "地面站在 %1 秒内没有收下航线（另一个工具正占用航线管道？）"),
                          {QString::number(timeoutMs / 1000.0)});
            return false;
        }
        said += s.readAll();
        // Each complete line is consumed, and a partial one stays in said for the next read. Other
        // lines are ignored and the latest TAKEN counts: for 600 bytes, "TAKEN 256", "TAKEN 512",
        // "TAKEN 600".
        for (int nl; (nl = said.indexOf('\n')) >= 0; said.remove(0, nl + 1))
            if (said.startsWith("TAKEN ")) taken = said.mid(6, nl - 6).toLongLong();
    }
    s.disconnectFromServer();
    return true;
}

}  // namespace orq::gc
