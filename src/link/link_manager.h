// The device link: opens and closes the one transport the settings name
// (serial port, HID device, TCP, UDP or a replay), feeds every received
// chunk to the receive path, and puts bytes on the link, including the two
// acknowledged send operations.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "commands.h"
#include "hid.h"
#include "link_settings.h"
#include "net_transport.h"
#include "receiver.h"
#include "record.h"
#include "transport.h"

namespace orq {

class LinkManager : public QObject {
    Q_OBJECT
public:
    // The receive path lives on this object's thread, as does the link.
    explicit LinkManager(Receiver& rx, QObject* parent = nullptr);
    ~LinkManager() override;

    // AddLog: must be callable from any thread; lines keep call order.
    std::function<void(const QString&)> addLog = [](const QString&) {};
    // The link's own lines (opened, lost, refused) in English whatever the
    // window speaks: the command-line tools say them on stderr.
    bool statusInEnglish = false;

    // How a HID device is opened; tests hand in a device that lives in
    // memory.
    HidFactory hidFactory;

    // Link state.
    std::atomic<bool> Link_OK{false};   // read by the workers, written here
    std::atomic<T_Link_Model> Link_Model{T_Link_Model::COM};
    std::atomic<uint64_t> TX_BYTE_CNT{0};

    // Opens the link the settings name. Returns false and fills `error` for
    // a failure the user must see in a message box (a baud rate that is not
    // a number, a HID device that will not open, a port or an address that
    // is not one, a replay file that cannot be played). A serial port that
    // will not open is logged, leaves the link closed and returns true. A
    // TCP link opens in the background: the link is open when
    // stateChanged(true) comes; a refused or timed-out connect is logged once.
    bool open(const LinkSettings& settings, QString* error = nullptr);
    // A TCP connect is under way.
    bool connecting() const { return connecting_; }
    // Closes whatever link is open.
    void close();
    // What the transport holds back unread comes in now (every refresh).
    void takePending() {
        if (transport_) transport_->takePending();
    }
    // Data handed up as it comes (see Transport::setPrompt), for this link
    // and the next.
    void setPrompt(bool on) {
        prompt_ = on;
        if (transport_) transport_->setPrompt(on);
    }
    // The status bar's link-type label, lines separated by a carriage return.
    QString linkTypeLabel() const;
    // The open link's endpoint (Transport::endpoint); empty while closed.
    QString linkEndpoint() const;
    // The system's reason the last open failed.
    QString openError() const { return openError_; }

    // Whether the device underneath is open (a refused write closes it while
    // the link stays "open" until the user presses the link button).
    bool deviceOpen() const { return transport_ && transport_->isOpen(); }
    // The replay being played, or null.
    ReplayTransport* replay() const;
    const LinkSettings& openedSettings() const { return opened_; }

    // Transmit path. LinkSend and LinkSendString may be called from any
    // thread; the acknowledged operations only from worker threads, since
    // they wait for the receive path.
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
    // The device went away under an open link (a port unplugged, a
    // connection lost); the link is closed.
    void lostDevice();

private:
    void say(const Reason& line) {
        if (!line.empty()) addLog(statusInEnglish ? line.english() : line.shown());
    }

    void feed(const QByteArray& chunk);
    void opened();
    void onLost();
    void dropTransport();
    bool sendOnOwnThread(const Bytes& bytes);

    Receiver& rx_;
    LinkSettings opened_;   // what the open link was opened with
    QString openError_;
    std::unique_ptr<Transport> transport_;
    bool prompt_ = false;
    bool connecting_ = false;
    bool replayNoted_ = false;
};

}  // namespace orq
