// The device link: opens and closes the serial port or the HID device, feeds
// every received chunk to the receive path, and puts bytes on the link,
// including the two acknowledged send operations.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "commands.h"
#include "hid.h"
#include "receiver.h"
#include "record.h"
#include "transport.h"

namespace orq {

// What the link button opens: the choices of the program settings page.
struct LinkSettings {
    QString kind = QStringLiteral("COM");  // "COM", "TCP", "UDP" or "USB_HID"
    QString port;                          // serial device name or path
    QString baud = QStringLiteral("115200");
    std::string hidPath;                   // the selected HID device
    QString hidVid = QStringLiteral("VID"), hidPid = QStringLiteral("PID");
};

class LinkManager : public QObject {
    Q_OBJECT
public:
    // The receive path lives on this object's thread, as does the link.
    explicit LinkManager(Receiver& rx, QObject* parent = nullptr);
    ~LinkManager() override;

    // AddLog: must be callable from any thread; lines keep call order.
    std::function<void(const QString&)> addLog = [](const QString&) {};

    // How a HID device is opened; tests hand in a device that lives in
    // memory.
    std::function<std::unique_ptr<HidPort>(const std::string& path)> hidFactory;

    // Link state.
    std::atomic<bool> Link_OK{false};   // read by the workers, written here
    std::atomic<T_Link_Model> Link_Model{T_Link_Model::COM};
    std::atomic<uint64_t> TX_BYTE_CNT{0};

    // Opens the link the settings name. Returns false and fills `error` for
    // a failure the user must see in a message box (a baud rate that is not
    // a number, a HID device that will not open). A serial port that will
    // not open is logged, leaves the link closed and returns true; "TCP"
    // and "UDP" open nothing.
    bool open(const LinkSettings& settings, QString* error = nullptr);
    // Closes whatever link is open.
    void close();
    // The status bar's link-type label, lines separated by a carriage return.
    QString linkTypeLabel() const;
    // The system's reason the last serial open failed.
    QString openError() const { return openError_; }

    bool serialOpen() const { return serial_.isOpen(); }

    // Transmit path. LinkSend and LinkSendString may be called from any
    // thread; the acknowledged operations only from worker threads, since
    // they wait for the receive path.
    bool ComSend(const Bytes& bytes);
    bool HidSend(const Bytes& bytes);
    bool LinkSend(const Bytes& bytes);
    bool LinkSendString(const std::string& text, bool hex);
    // Why the last acknowledged command failed, for callers that explain it.
    enum class CheckFailure { None, NotSent, NoReply, WrongChecksum, Stopped };
    bool LinkSendCheck(const Bytes& frame, int attempts, const std::atomic<bool>* stop = nullptr,
                       CheckFailure* failure = nullptr);
    // frameCount: data frames of the image; a resend request outside
    // 1..frameCount counts as a frame not accepted. On a resend request for
    // frame N, *binFrameCnt becomes N - 1.
    bool LinkSendIap(const Bytes& frame, int attempts, int frameCount, int* binFrameCnt,
                     const std::atomic<bool>* stop = nullptr);

    // Waits per attempt; shorter in tests.
    int attemptWaitMs = 1000;
    int eraseWaitMs = 10000;

    Receiver& receiver() { return rx_; }
    // Waits for an event in short slices so that a stop request ends the wait.
    static bool waitEvent(const ManualResetEvent& e, int ms, const std::atomic<bool>* stop);

signals:
    void stateChanged(bool open);
    // Raw chunk, after the receive path has taken it (terminal, recorders).
    void chunkReceived(int bytes);

private:
    bool ComOpen();
    bool ComClose();
    bool HidOpen(QString* error);
    bool HidClose();
    void feed(const QByteArray& chunk);
    void onSerialLost();
    bool sendOnOwnThread(const Bytes& bytes);
    bool sendVia(Transport* t, const Bytes& bytes, const char* failLine);

    Receiver& rx_;
    LinkSettings opened_;   // what the open link was opened with
    QString openError_;
    SerialTransport serial_;
    std::unique_ptr<HidTransport> hid_;
};

}  // namespace orq
