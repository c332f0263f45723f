/*
 * Implements the serial and USB HID transports. The serial transport has two read modes. In
 * gathering mode its read buffer is one byte long, and a 10 ms single-shot drain then takes
 * everything that waits. Otherwise each readyRead is handed up at once. A write leaves gathering
 * for kTalkingMs so that a reply arrives promptly. When that window ends, gathering resumes unless
 * setPrompt(true) holds it off. The HID transport splits blocks into fixed-length output reports
 * and cuts input reports back to their payload.
 */
#include "transport.h"

#include <sys/ioctl.h>

#include <QCoreApplication>

#include "receiver.h"
#include "texts.h"

namespace orq {

const char* Transport::sendFailedLine() const { return text::kLinkSendFailed; }

const char* SerialTransport::sendFailedLine() const { return text::kSerialSendFailed; }

Reason SerialTransport::openFailedLine(const QString&) const {
    // The system's reason is kept for the tools (openError); the log says
    // what the user can act on.
    return Reason(text::kSerialOpenFailed);
}

SerialTransport::SerialTransport(QObject* parent) : Transport(parent) {
    // In gathering mode the first byte only arms the drain, and later readyRead signals do not
    // restart it. As a result everything that arrives is taken kGatherMs after the first byte.
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        // Gathering, the port holds a byte (its buffer is one byte long and
        // stops reading when full) until the drain takes everything.
        if (gathering_) {
            if (!drain_.isActive()) drain_.start();
            return;
        }
        emit received(port_.readAll());
    });
    drain_.setSingleShot(true);
    drain_.setInterval(kGatherMs);
    connect(&drain_, &QTimer::timeout, this, &SerialTransport::takeAll);
    talking_.setSingleShot(true);
    talking_.setInterval(kTalkingMs);
    // When the window after a write ends, gathering resumes, unless setPrompt(true) still asks for
    // every byte as it comes.
    connect(&talking_, &QTimer::timeout, this, [this] { setGathering(!prompt_); });
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A vanished port (an unplugged adapter, a simulator that ended)
        // reports read or resource errors until it is closed.
        if (e != QSerialPort::ReadError && e != QSerialPort::ResourceError) return;
        port_.close();
        emit lost();
    });
}

void SerialTransport::configure(const QString& portName, qint32 baud) {
    port_.setPortName(portName);
    port_.setReadBufferSize(kReadBuffer);
    port_.setBaudRate(baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
}

bool SerialTransport::open(QString* error) {
    if (port_.isOpen()) return true;
    // An empty port name is refused without trying to open. A port left half-open by a failed open
    // is closed, so the next open() starts from a closed port.
    if (port_.portName().isEmpty() || !port_.open(QIODevice::ReadWrite)) {
        if (error) *error = port_.errorString();
        if (port_.isOpen()) port_.close();
        return false;
    }
    port_.clear();
    // setGathering returns early when nothing changes. Resetting the flag to false, which matches
    // the kReadBuffer size set in configure, makes the call apply the one-byte buffer when
    // gathering is wanted.
    gathering_ = false;
    setGathering(!prompt_);
    return true;
}

void SerialTransport::close() {
    drain_.stop();
    talking_.stop();
    gathering_ = false;
    if (port_.isOpen()) port_.close();
}

void SerialTransport::setGathering(bool on) {
    if (on == gathering_) return;
    gathering_ = on;
    if (!on) drain_.stop();
    // With a one-byte buffer, QSerialPort stops reading after one byte and the rest waits in the
    // driver until takeAll. On leaving gathering, whatever is already buffered is handed up at
    // once, since the drain that would have taken it was just stopped.
    port_.setReadBufferSize(on ? 1 : kReadBuffer);
    if (!on && port_.bytesAvailable() > 0) emit received(port_.readAll());
}

void SerialTransport::setPrompt(bool on) {
    prompt_ = on;
    if (port_.isOpen() && !talking_.isActive()) setGathering(!on);
}

void SerialTransport::takeAll() {
    if (!port_.isOpen()) return;
    // Everything waiting, in one read: the buffer unbounded for the moment.
    port_.setReadBufferSize(0);
    int waiting = 0;
    if (ioctl(static_cast<int>(port_.handle()), FIONREAD, &waiting) == 0 && waiting > 0) port_.waitForReadyRead(0);
    QByteArray all = port_.readAll();
    port_.setReadBufferSize(gathering_ ? 1 : kReadBuffer);
    if (!all.isEmpty()) emit received(all);
}

void SerialTransport::takePending() {
    // Only a gathering port holds bytes back; otherwise readyRead has already handed them up.
    if (gathering_ && port_.isOpen() && port_.bytesAvailable() > 0) takeAll();
}

bool SerialTransport::write(const Bytes& block) {
    const qint64 w = port_.write(reinterpret_cast<const char*>(block.data()), static_cast<qint64>(block.size()));
    // A short write counts as a refusal, the same as an error.
    if (w != static_cast<qint64>(block.size())) return false;
    port_.flush();
    // An answer may follow: every byte is taken as it comes for a while.
    if (gathering_) setGathering(false);
    // Every write restarts the window, so it ends kTalkingMs after the last write.
    talking_.start();
    return true;
}

HidTransport::HidTransport(std::unique_ptr<HidPort> port, QObject* parent) : Transport(parent), port_(std::move(port)) {
    connect(port_.get(), &HidPort::removed, this, &Transport::lost);
    connect(port_.get(), &HidPort::inputReport, this, [this](const QByteArray& report) {
        const uint8_t* payload = nullptr;
        const size_t n = hidReportPayload(reinterpret_cast<const uint8_t*>(report.constData()),
                                          static_cast<size_t>(report.size()), &payload);
        emit received(QByteArray(reinterpret_cast<const char*>(payload), static_cast<qsizetype>(n)));
    });
}

bool HidTransport::write(const Bytes& block) {
    const int R = port_->outputReportLength();
    // Byte 0 is the report number and byte 1 the count, so a report shorter than 3 bytes has no
    // room for data.
    if (R < 3) return false;
    const size_t room = static_cast<size_t>(R - 2);
    std::vector<uint8_t> report(static_cast<size_t>(R), 0);
    // With R = 64 each report carries 62 bytes, so a 100-byte block goes out as 62 bytes and then
    // 38 bytes followed by 24 zeros. Refilling from index 1 keeps report number 0 and clears the
    // previous chunk's tail. An empty block sends nothing and returns true.
    for (size_t p = 0; p < block.size();) {
        const size_t n = std::min(room, block.size() - p);
        std::fill(report.begin() + 1, report.end(), 0);
        report[1] = static_cast<uint8_t>(n);
        std::copy(block.begin() + static_cast<long>(p), block.begin() + static_cast<long>(p + n), report.begin() + 2);
        if (!port_->writeReport(report.data(), report.size())) return false;
        p += n;
    }
    return true;
}

}  // namespace orq
