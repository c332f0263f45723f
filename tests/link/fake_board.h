// Test support: a board behind the fake HID device. It reassembles the
// command frames the link writes as output reports and answers with report
// frames cut into input reports, a moment later, as a device would.
#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <functional>
#include <thread>

#include "ORQ_DT.h"
#include "fake_hid_port.h"

namespace orq::test {

inline bool pumpUntil(int ms, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline void pump(int ms) { pumpUntil(ms, [] { return false; }); }

class FakeBoard {
public:
    // A command frame as received: fn, payload, and whether its SUM is good.
    std::function<void(uint8_t fn, const std::vector<uint8_t>& payload, bool good)> onCommand;
    std::vector<std::vector<uint8_t>> commands;  // every frame received, whole

    explicit FakeBoard(FakeHidPort* port) : port_(port) {
        ORQ_DT_Init(&dt_);
        dt_.user = this;
        dt_.write = [](void* user, const uint8_t* d, uint16_t n) { static_cast<FakeBoard*>(user)->reply(d, n); };
        dt_.on.frame = [](orq_dt_t* dt, const orq_dt_frame_t* f) {
            FakeBoard* b = static_cast<FakeBoard*>(dt->user);
            std::vector<uint8_t> whole = {0xAA, 0xAF, f->fn, f->len};
            whole.insert(whole.end(), f->payload, f->payload + f->len);
            whole.push_back(f->sum_rx);
            b->commands.push_back(whole);
            if (b->onCommand) b->onCommand(f->fn, std::vector<uint8_t>(f->payload, f->payload + f->len), f->sum_rx == f->sum_calc);
        };
        port_->onWrite = [this](const std::vector<uint8_t>& report) {
            for (size_t i = 0; i < report[1] && i + 2 < report.size(); ++i) ORQ_DT_RxByte(&dt_, report[2 + i]);
        };
    }

    orq_dt_t* dt() { return &dt_; }

    // Sends bytes as input reports of 64 bytes after `delayMs`.
    void reply(const uint8_t* d, size_t n, int delayMs = 1) {
        std::vector<uint8_t> bytes(d, d + n);
        QTimer::singleShot(delayMs, port_, [port = port_, bytes] {
            for (size_t at = 0; at < bytes.size(); at += 62) {
                const size_t k = std::min<size_t>(62, bytes.size() - at);
                QByteArray r(64, '\0');
                r[1] = static_cast<char>(k);
                for (size_t i = 0; i < k; ++i) r[static_cast<int>(2 + i)] = static_cast<char>(bytes[at + i]);
                port->inject(r);
            }
        });
    }
    void check(uint8_t fn, uint8_t sum) { ORQ_DT_SendCheck(&dt_, fn, sum); }
    void boot(uint8_t code, uint8_t d1, uint16_t d2) { ORQ_DT_SendBootReply(&dt_, code, d1, d2); }

private:
    FakeHidPort* port_;
    orq_dt_t dt_{};
};

}  // namespace orq::test
