// The local pipes between the station and its companion tools: Unix domain
// sockets here (named pipes on Windows), open to the same user only. The
// server takes one tool at a time and hands on what each read brings; the
// sender opens the tool's pipe for each message, writes it and closes it,
// without ever making the window wait.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace orq {

inline const char* const kCamReportPipe = "Orq_p_swj_cam";  // tool -> station: target reports
inline const char* const kCamCommandPipe = "Orq_p_cam";     // station -> tool: settings, commands
inline const char* const kRoutePipe = "Orq_p_swj_dmz";      // route tool -> station

// Where a pipe lives: ORQ_PIPE_DIR when set (tests give each run its own),
// else the user's runtime folder (XDG_RUNTIME_DIR), else the temporary folder.
QString pipePath(const char* name);

// The system error code of a local-socket failure, as the messages show it.
int pipeErrorCode(int localSocketError);

class PipeServer : public QObject {
    Q_OBJECT
public:
    // `name` is one of the pipe names above.
    explicit PipeServer(const char* name, QObject* parent = nullptr);
    ~PipeServer() override;

    // Listens on the pipe. A socket left by a crashed run is removed; one
    // that another running station serves is not taken over. False with
    // `error` (the station's own message, "Server 建立失败! %d", or that
    // another copy holds it).
    bool listen(QString* error);
    bool listening() const;
    QString name() const { return name_; }
    // After each read, tells the tool how many bytes of its connection have
    // been taken ("TAKEN n\n"), so a tool can know its data arrived.
    void setAcknowledge(bool on) { acknowledge_ = on; }

signals:
    // One read of at most 256 bytes from the connected tool.
    void received(const QByteArray& bytes);

private:
    void takeNext();
    void readAll();

    QString name_;
    QLocalServer* server_ = nullptr;
    QLocalSocket* client_ = nullptr;
    bool acknowledge_ = false;
    qint64 taken_ = 0;
};

class PipeSender : public QObject {
    Q_OBJECT
public:
    explicit PipeSender(const char* name, QObject* parent = nullptr);

    // Opens the tool's pipe, writes `message` and closes it. While an
    // earlier message is still on its way the new one is dropped (the
    // settings go again 50 ms later). The outcome comes as status():
    // "write %d Bytes", "未发现发送数据连接! %d", "建立发送数据连接失败! %d" or
    // "发送数据失败! %d".
    void send(const QByteArray& message);
    // The same, waiting at most `ms` for the outcome; for the last message
    // at exit.
    bool sendAndWait(const QByteArray& message, int ms);

signals:
    void status(const QString& text);

private:
    void finish(const QString& text, bool ok);

    QString name_;
    QLocalSocket* socket_ = nullptr;
    QByteArray pending_;
    bool lastOk_ = false;
};

}  // namespace orq
