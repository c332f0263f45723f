// A ground station played by a test: a UDP socket on the loopback that
// takes the vehicle's datagrams through the project's own MAVLink parser
// (CRC_EXTRA checked) and answers the address they came from.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "mavlink_messages.h"

namespace orq::test {

class TestGcs {
public:
    TestGcs() {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~TestGcs() {
        if (fd_ >= 0) close(fd_);
    }
    TestGcs(const TestGcs&) = delete;
    TestGcs& operator=(const TestGcs&) = delete;

    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    // Takes datagrams until `done` holds or `ms` pass; `pump` runs between
    // the waits on the socket (a Qt test's event loop).
    bool waitFor(int ms, const std::function<bool()>& done, const std::function<void()>& pump = {}) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (pump) pump();
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, pump ? 5 : 50) > 0) take();
        }
        return true;
    }
    // Whatever is waiting in the socket, without blocking.
    void drain() {
        pollfd p{fd_, POLLIN, 0};
        while (poll(&p, 1, 0) > 0) take();
    }

    // Messages of one kind taken so far.
    std::vector<MavReceived> of(uint32_t id) const {
        std::vector<MavReceived> r;
        for (const MavReceived& m : got)
            if (m.message.schema().id() == id) r.push_back(m);
        return r;
    }
    size_t count(uint32_t id) const { return of(id).size(); }

    void send(const MavMessage& m) { sendBytes(m.frame(seq_++, 255, 190)); }
    void sendBytes(const std::vector<uint8_t>& bytes) {
        sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&vehicle_), sizeof vehicle_);
    }

    std::vector<MavReceived> got;
    int malformed = 0;  // datagrams from the vehicle that did not parse

private:
    void take() {
        uint8_t buf[2048];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n <= 0) return;
        vehicle_ = from;
        const MavDatagram d = parseMavDatagram(buf, static_cast<size_t>(n));
        if (!d.wellFormed) ++malformed;
        got.insert(got.end(), d.messages.begin(), d.messages.end());
    }

    int fd_ = -1;
    int port_ = 0;
    uint8_t seq_ = 0;
    sockaddr_in vehicle_{};
};

}  // namespace orq::test
