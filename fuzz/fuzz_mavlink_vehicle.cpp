// Datagrams a ground station (or anyone on the network) sends the vehicle.
// Most random bytes fail the CRC at once, so half the inputs are sealed
// first: a message of the table chosen by the first byte, the rest its
// payload, so that every field value reaches the vehicle's handling.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "mavlink_messages.h"
#include "mavlink_vehicle.h"
#include "receiver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orq;
    static Receiver rx;
    double now = 0;
    std::vector<std::function<void(bool)>> writes;
    MavlinkVehicle v(
        rx.rec,
        MavlinkVehicle::Board{[](const Bytes&) {},
                              [&](int, const PidValues&, std::function<void(bool)> done) {
                                  writes.push_back(std::move(done));
                                  return true;
                              },
                              [](const Fault&) {}},
        [](const std::vector<uint8_t>& d, const MavPeer&) {
            // What the vehicle sends must be what it means to send.
            if (!parseMavDatagram(d.data(), d.size()).wellFormed) __builtin_trap();
        },
        [&] { return now; });
    const MavPeer from{0x7F000001, 14550};
    if (size > 1 && (data[0] & 1)) {
        const auto& table = mavVehicleSchemas();
        const MavSchema& s = *table[(data[0] >> 1) % table.size()];
        MavMessage m(s);
        const size_t n = std::min<size_t>(size - 1, s.info().fullLength());
        std::copy(data + 1, data + 1 + n, m.payload());
        const std::vector<uint8_t> f = m.frame(0, 255, 190);
        v.onDatagram(f.data(), f.size(), from);
    } else {
        v.onDatagram(data, size, from);
    }
    // Time passes, writes end either way, waits expire.
    for (size_t i = 0; i < writes.size(); ++i) {
        const auto done = writes[i];  // a write ending may start the next
        done(i % 2 == 0);
    }
    now += 5;
    v.tick();
    return 0;
}
