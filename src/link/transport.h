// The one small interface every link transport offers the link manager:
// open, close, write a block, and the bytes that arrive.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <memory>

#include "commands.h"
#include "hid.h"

namespace orq {

class Transport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool open(QString* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Puts a whole block on the link; false when the device refused it.
    virtual bool write(const Bytes& block) = 0;
    // Whether a refused write means the device is gone (a port, a HID
    // device, a connection); a datagram that found nobody is not.
    virtual bool writeFailureIsFatal() const { return true; }

signals:
    void received(const QByteArray& chunk);  // bytes of the stream, as they came
    void lost();                             // the device went away
    // For transports that open in the background (a TCP connect): the link
    // is up, or it could not be made.
    void opened();
    void failed(const QString& why);
};

// A serial port: 8 data bits, no parity, one stop bit, no flow control.
class SerialTransport : public Transport {
    Q_OBJECT
public:
    explicit SerialTransport(QObject* parent = nullptr);
    void configure(const QString& portName, qint32 baud);
    bool open(QString* error) override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    bool write(const Bytes& block) override;

private:
    QSerialPort port_;
};

// A USB HID device: a block goes out as output reports of report number 0, a
// count byte, the bytes and zero padding; input reports are cut by their
// count byte.
class HidTransport : public Transport {
    Q_OBJECT
public:
    explicit HidTransport(std::unique_ptr<HidPort> port, QObject* parent = nullptr);
    bool open(QString* error) override { return port_->open(error); }
    void close() override { port_->close(); }
    bool isOpen() const override { return port_->isOpen(); }
    bool write(const Bytes& block) override;
    HidPort* port() const { return port_.get(); }

private:
    std::unique_ptr<HidPort> port_;
};

}  // namespace orq
