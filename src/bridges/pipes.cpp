/*
 * Implements the local-socket transport between the station and its tools. pipePath picks the
 * folder for every socket name, and pipeErrorCode turns socket errors into errno values for the
 * status texts. PipeServer accepts one client at a time, emits received for each chunk it reads
 * and can acknowledge the running byte count. PipeSender opens a new connection per message,
 * reports the outcome through status, and tears the socket down in finish however the attempt
 * ends.
 */
#include "pipes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>

#include "cam_messages.h"

namespace orq {

QString pipePath(const char* name) {
    QString dir = qEnvironmentVariable("ORQ_PIPE_DIR");
    if (dir.isEmpty()) dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + QLatin1Char('/') + QString::fromLatin1(name);
}

int pipeErrorCode(int e) {
    // Errors with no errno counterpart here, such as UnknownSocketError, come back as -1.
    switch (static_cast<QLocalSocket::LocalSocketError>(e)) {
        case QLocalSocket::ServerNotFoundError: return ENOENT;
        case QLocalSocket::ConnectionRefusedError: return ECONNREFUSED;
        case QLocalSocket::PeerClosedError: return EPIPE;
        case QLocalSocket::SocketAccessError: return EACCES;
        case QLocalSocket::SocketResourceError: return EAGAIN;
        case QLocalSocket::SocketTimeoutError: return ETIMEDOUT;
        case QLocalSocket::DatagramTooLargeError: return EMSGSIZE;
        case QLocalSocket::ConnectionError: return ECONNRESET;
        case QLocalSocket::UnsupportedSocketOperationError: return EOPNOTSUPP;
        case QLocalSocket::OperationError: return EINVAL;
        default: return -1;
    }
}

PipeServer::PipeServer(const char* name, QObject* parent) : QObject(parent), name_(pipePath(name)) {}

PipeServer::~PipeServer() {
    if (server_) server_->close();
}

bool PipeServer::listening() const { return server_ && server_->isListening(); }

bool PipeServer::listen(QString* error) {
    if (listening()) return true;
    delete server_;
    server_ = new QLocalServer(this);
    // Only this user's tools may talk to the station.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &PipeServer::takeNext);
    // A pipe another running station serves is not taken over (listening
    // would replace its socket); one left by a run that crashed is removed.
    QLocalSocket probe;
    probe.connectToServer(name_);
    // A 200 ms connect that succeeds means some process serves the name; only when nobody answers
    // is the stale socket file removed before listening.
    if (probe.waitForConnected(200)) {
        probe.abort();
        *error = QCoreApplication::translate("orq", "管道 %1 已被另一个正在运行的地面站使用，此桥接在本窗口中不可用。").arg(QFileInfo(name_).fileName());
        return false;
    }
    QLocalServer::removeServer(name_);
    if (server_->listen(name_)) return true;
    *error = QCoreApplication::translate("orq", "Server 建立失败! %1（%2）").arg(pipeErrorCode(server_->serverError())).arg(server_->errorString());
    return false;
}

void PipeServer::takeNext() {
    // One tool at a time; the next one waits until this one has gone.
    if (client_ || !server_) return;
    client_ = server_->nextPendingConnection();
    if (!client_) return;
    // taken_ counts bytes per connection, so each new tool's acknowledgements start from zero.
    taken_ = 0;
    connect(client_, &QLocalSocket::readyRead, this, &PipeServer::readAll);
    // Bytes still buffered are handed on first; clearing client_ before takeNext lets the next
    // queued connection be accepted.
    connect(client_, &QLocalSocket::disconnected, this, [this] {
        readAll();
        client_->deleteLater();
        client_ = nullptr;
        takeNext();
    });
    readAll();
}

void PipeServer::readAll() {
    if (!client_) return;
    const qint64 before = taken_;
    while (client_->bytesAvailable() > 0) {
        const QByteArray chunk = client_->read(static_cast<qint64>(cam::kMaxRead));
        if (chunk.isEmpty()) break;
        taken_ += chunk.size();
        emit received(chunk);
    }
    // One acknowledgement per call, with the running total: reads of 200 and 100 bytes in one call
    // send a single "TAKEN 300". The state check keeps the final drain after a disconnect from
    // writing.
    if (acknowledge_ && taken_ != before && client_ && client_->state() == QLocalSocket::ConnectedState)
        client_->write("TAKEN " + QByteArray::number(taken_) + "\n");
}

PipeSender::PipeSender(const char* name, QObject* parent) : QObject(parent), name_(pipePath(name)) {}

void PipeSender::send(const QByteArray& message) {
    if (socket_) return;
    socket_ = new QLocalSocket(this);
    pending_ = message;
    QLocalSocket* s = socket_;
    connect(s, &QLocalSocket::connected, this, [this, s] {
        // A short write fails at once; a full one is completed by the bytesWritten handler when
        // nothing is left to write.
        if (s->write(pending_) != pending_.size()) finish(QCoreApplication::translate("orq", "发送数据失败! %1").arg(pipeErrorCode(s->error())), false);
    });
    connect(s, &QLocalSocket::bytesWritten, this, [this, s] {
        if (s->bytesToWrite() == 0) finish(QStringLiteral("write %1 Bytes").arg(pending_.size()), true);
    });
    connect(s, &QLocalSocket::errorOccurred, this, [this, s](QLocalSocket::LocalSocketError e) {
        // Signals from a socket that is no longer current are ignored. The text depends on how far
        // the attempt got: connected, no server, or failing in between.
        if (socket_ != s) return;
        const int code = pipeErrorCode(e);
        if (s->state() == QLocalSocket::ConnectedState)
            finish(QCoreApplication::translate("orq", "发送数据失败! %1").arg(code), false);
        else if (e == QLocalSocket::ServerNotFoundError)
            finish(QCoreApplication::translate("orq", "未发现发送数据连接! %1").arg(code), false);
        else
            finish(QCoreApplication::translate("orq", "建立发送数据连接失败! %1").arg(code), false);
    });
    // A tool that neither takes nor refuses the connection does not hold
    // the next messages up.
    QTimer::singleShot(500, s, [this, s] {
        // The timer belongs to the socket, so it goes away with a socket that finish already
        // deleted; an attempt still open after 500 ms fails with ETIMEDOUT.
        if (socket_ == s) finish(QCoreApplication::translate("orq", "建立发送数据连接失败! %1").arg(ETIMEDOUT), false);
    });
    s->connectToServer(name_);
}

void PipeSender::finish(const QString& text, bool ok) {
    QLocalSocket* s = socket_;
    if (!s) return;
    // socket_ is cleared and the old socket's connections cut before status is emitted, so a slot
    // that calls send again starts a new attempt instead of being dropped.
    socket_ = nullptr;
    s->disconnect(this);
    // Success closes gracefully so written data still goes out; failure aborts and discards
    // anything pending.
    if (ok)
        s->disconnectFromServer();
    else
        s->abort();
    s->deleteLater();
    lastOk_ = ok;
    emit status(text);
}

bool PipeSender::sendAndWait(const QByteArray& message, int ms) {
    // An asynchronous send still in flight is ended with an ECANCELED status before the blocking
    // one starts.
    if (socket_) finish(QCoreApplication::translate("orq", "建立发送数据连接失败! %1").arg(ECANCELED), false);
    QLocalSocket s;
    s.connectToServer(name_);
    if (!s.waitForConnected(ms)) {
        emit status(s.error() == QLocalSocket::ServerNotFoundError
                        ? QCoreApplication::translate("orq", "未发现发送数据连接! %1").arg(pipeErrorCode(s.error()))
                        : QCoreApplication::translate("orq", "建立发送数据连接失败! %1").arg(pipeErrorCode(s.error())));
        return false;
    }
    const bool ok = s.write(message) == message.size() && (s.bytesToWrite() == 0 || s.waitForBytesWritten(ms));
    emit status(ok ? QStringLiteral("write %1 Bytes").arg(message.size())
                   : QCoreApplication::translate("orq", "发送数据失败! %1").arg(pipeErrorCode(s.error())));
    s.disconnectFromServer();
    return ok;
}

}  // namespace orq
