// The one small interface every link transport offers the link manager:
// open, close, write a block, the bytes that arrive, and how the transport
// names itself and its failures to the user. makeTransport() turns the
// program settings page's choices into one.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "commands.h"
#include "hid.h"
#include "reason.h"
#include "record.h"

namespace orq {

struct LinkSettings;

class Transport : public QObject {
    Q_OBJECT
public:
    // The most a link hands up in one turn of the event loop: a sender
    // faster than the decoder waits for the next turn, so the refresh and
    // the clicks keep their rhythm under any input.
    static constexpr qint64 kBytesPerTurn = 256 * 1024;

    using QObject::QObject;
    virtual T_Link_Model kind() const = 0;
    virtual bool open(QString* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Puts a whole block on the link; false when the device refused it.
    virtual bool write(const Bytes& block) = 0;
    // Whether a refused write means the device is gone (a port, a HID
    // device, a connection); a datagram that found nobody is not.
    virtual bool writeFailureIsFatal() const { return true; }
    // What the log says when a write is refused.
    virtual const char* sendFailedLine() const;
    // Sends that go nowhere by design (a replay): taken as done.
    virtual bool sendsNowhere() const { return false; }
    // Whether its reports pad a frame start with zero bytes (USB HID).
    virtual bool padsFrames() const { return false; }
    // Opens in the background: opened() or failed() follow open().
    virtual bool opensInBackground() const { return false; }
    // Takes whatever waits unread (a transport that gathers its input may
    // hold a short message back); the station calls it every refresh.
    virtual void takePending() {}
    // While on, data is handed up as it comes, never gathered: something
    // samples the flight record on a clock of its own (a timed recording,
    // the timed waveform) and wants it current.
    virtual void setPrompt(bool) {}

    // The status bar's link-type label, two lines separated by a carriage
    // return.
    virtual QString describe() const { return description_; }
    void setDescription(const QString& d) { description_ = d; }
    // Where the link goes, in one line, for a record of it: the device, the
    // HID's VID:PID, the host and port, the replayed file.
    QString endpoint() const { return endpoint_; }
    void setEndpoint(const QString& e) { endpoint_ = e; }
    // The log line for an open that failed with `why`; empty when the
    // failure is the user's to see in a message box instead.
    virtual Reason openFailedLine(const QString& /*why*/) const { return {}; }
    // The log lines when a background open succeeded and when the device
    // went away; empty when nothing is said.
    virtual Reason openedLine() const { return {}; }
    virtual Reason lostLine() const { return {}; }

signals:
    void received(const QByteArray& chunk);  // bytes of the stream, as they came
    void lost();                             // the device went away
    // For transports that open in the background (a TCP connect): the link
    // is up, or it could not be made.
    void opened();
    void failed(const QString& why);

private:
    QString description_, endpoint_;
};

// How a HID device is opened: by its path. Tests hand in a device that
// lives in memory.
using HidFactory = std::function<std::unique_ptr<HidPort>(const std::string& path)>;

// The transport the settings name, not yet open; null with `error` for
// settings that cannot make one (a rate that is not a number, an address
// that is not one, no HID device chosen, an unknown kind).
std::unique_ptr<Transport> makeTransport(const LinkSettings& settings, const HidFactory& hidFactory, QString* error);

// A serial port: 8 data bits, no parity, one stop bit, no flow control.
class SerialTransport : public Transport {
    Q_OBJECT
public:
    explicit SerialTransport(QObject* parent = nullptr);
    T_Link_Model kind() const override { return T_Link_Model::COM; }
    void configure(const QString& portName, qint32 baud);
    bool open(QString* error) override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    bool write(const Bytes& block) override;
    const char* sendFailedLine() const override;
    Reason openFailedLine(const QString& why) const override;
    void takePending() override;
    void setPrompt(bool on) override;
    bool gathering() const { return gathering_; }

    // While the station only listens, what arrives is taken this long
    // after the first byte, all at once, not in the few bytes at a time
    // the line brings: a wake costs the window's thread far more than the
    // bytes. For a while after a write every byte is taken as it comes (a
    // board's answer is awaited).
    static constexpr int kGatherMs = 10;
    static constexpr int kTalkingMs = 200;
    static constexpr qint64 kReadBuffer = 4000;

private:
    void setGathering(bool on);
    void takeAll();

    QSerialPort port_;
    QTimer drain_, talking_;
    bool gathering_ = false;
    bool prompt_ = false;
};

// A USB HID device: a block goes out as output reports of report number 0, a
// count byte, the bytes and zero padding; input reports are cut by their
// count byte.
class HidTransport : public Transport {
    Q_OBJECT
public:
    explicit HidTransport(std::unique_ptr<HidPort> port, QObject* parent = nullptr);
    T_Link_Model kind() const override { return T_Link_Model::HID; }
    bool open(QString* error) override { return port_->open(error); }
    void close() override { port_->close(); }
    bool isOpen() const override { return port_->isOpen(); }
    bool write(const Bytes& block) override;
    bool padsFrames() const override { return true; }
    HidPort* port() const { return port_.get(); }

private:
    std::unique_ptr<HidPort> port_;
};

}  // namespace orq
