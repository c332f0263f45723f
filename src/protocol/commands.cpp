/*
 * Builds the host's command frames and the matching report frames, and the byte codecs the
 * transmit path needs. Every frame comes from buildFrame: two head bytes, the function code, the
 * payload length, the payload and a one-byte sum. The typed builders only lay out payloads,
 * writing each 16-bit value high byte first through put16.
 */
#include "commands.h"


#include "frames.h"

namespace orq {

// The sum is kept in an unsigned int and cut to its low byte at the end, so overflow only drops
// high bits: 0xFF + 0x02 gives 0x01.
uint8_t frameSum(const uint8_t* data, size_t len) {
    unsigned sum = 0;
    for (size_t i = 0; i < len; ++i) sum += data[i];
    return static_cast<uint8_t>(sum);
}

static Bytes buildFrame(uint8_t h1, uint8_t h2, uint8_t fnCode, const uint8_t* payload, size_t len) {
    Bytes f;
    f.reserve(len + 5);
    f.push_back(h1);
    f.push_back(h2);
    f.push_back(fnCode);
    f.push_back(static_cast<uint8_t>(len));
    f.insert(f.end(), payload, payload + len);
    // The sum covers everything pushed so far, the head bytes and the length included.
    f.push_back(frameSum(f.data(), f.size()));
    return f;
}

Bytes buildCommandFrame(uint8_t fnCode, const uint8_t* payload, size_t len) {
    return buildFrame(kCommandHead1, kCommandHead2, fnCode, payload, len);
}

Bytes buildReportFrame(uint8_t fnCode, const uint8_t* payload, size_t len) {
    return buildFrame(kReportHead1, kReportHead2, fnCode, payload, len);
}

static void put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v & 0xFF));
}

Bytes buildCmd1(uint8_t command) { return buildCommandFrame(fn::CMD1, &command, 1); }
Bytes buildCmd2(uint8_t command) { return buildCommandFrame(fn::CMD2, &command, 1); }

Bytes buildRcData(const std::array<uint16_t, 10>& channels) {
    Bytes p;
    for (uint16_t c : channels) put16(p, c);
    return buildCommandFrame(fn::RC_COMMAND, p.data(), p.size());
}

// Frame k takes zero-based groups 3k-3 to 3k-1, nine values as 18 bytes, under function code 0x0F
// + k: frame 1 sends pid[0..2] with code 0x10, frame 6 sends pid[15..17] with code 0x15. Values
// are cut to their low 16 bits, so kPidNoValue goes out as FF FF.
Bytes buildPidFrame(int k, const PidValues& pid) {
    Bytes p;
    for (int g = 3 * k - 3; g < 3 * k; ++g)
        for (int t = 0; t < 3; ++t) put16(p, static_cast<uint16_t>(pid[static_cast<size_t>(g)][static_cast<size_t>(t)] & 0xFFFF));
    return buildCommandFrame(static_cast<uint8_t>(0x0F + k), p.data(), p.size());
}

Bytes buildCameraFrame(const CameraCommand& c) {
    Bytes p;
    p.push_back(c.found1 ? 1 : 0);
    put16(p, c.x1);
    put16(p, c.y1);
    p.push_back(c.found2 ? 1 : 0);
    put16(p, c.x2);
    put16(p, c.y2);
    p.push_back(c.distanceValid ? 1 : 0);
    put16(p, c.distance);
    return buildCommandFrame(fn::CAMERA, p.data(), p.size());
}

static Bytes bootFrame(uint16_t sta) {
    Bytes p;
    put16(p, sta);
    return buildCommandFrame(fn::IAP, p.data(), p.size());
}

Bytes buildIapEnter() { return bootFrame(boot::ENTER); }
Bytes buildIapErase() { return bootFrame(boot::ERASE); }

// The 32-bit length is split into halves, high half first, giving an 8-byte payload: END, length
// high, length low, CRC.
Bytes buildIapEnd(uint32_t imageLen, uint16_t crc) {
    Bytes p;
    put16(p, boot::END);
    put16(p, static_cast<uint16_t>(imageLen >> 16));
    put16(p, static_cast<uint16_t>(imageLen & 0xFFFF));
    put16(p, crc);
    return buildCommandFrame(fn::IAP, p.data(), p.size());
}

Bytes buildFirmwareData(uint16_t number, const uint8_t* data, size_t n) {
    Bytes p;
    p.reserve(n + 2);
    put16(p, number);
    p.insert(p.end(), data, data + n);
    return buildCommandFrame(fn::FIRMWARE_DATA, p.data(), p.size());
}

static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Runs of non-hex characters are skipped, then one or two digits form a byte. Stepping by two
// after a single digit also steps over the separator that ended it: "1 2" gives 01 02.
std::string HexTextToBytes(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && hexValue(text[i]) < 0) ++i;
        if (i >= text.size()) break;
        int v = hexValue(text[i]);
        if (i + 1 < text.size() && hexValue(text[i + 1]) >= 0) v = v * 16 + hexValue(text[i + 1]);
        out.push_back(static_cast<char>(v));
        i += 2;
    }
    return out;
}

// The table is built once, on the first call, by putting each byte value through eight
// shift-and-XOR steps; each input byte then costs one lookup. Passing an earlier result as `crc`
// continues a running CRC over several pieces.
uint16_t crc16Arc(const uint8_t* data, size_t len, uint16_t crc) {
    struct Table {
        uint16_t t[256];
        Table() {
            for (unsigned i = 0; i < 256; ++i) {
                uint16_t c = static_cast<uint16_t>(i);
                for (int b = 0; b < 8; ++b) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
                t[i] = c;
            }
        }
    };
    static const Table table;
    for (size_t i = 0; i < len; ++i) crc = static_cast<uint16_t>(table.t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
    return crc;
}

// The check is computed over the bytes as they stand and appended after them: ARC high byte first,
// MODBUS low byte first. None leaves the text unchanged.
void appendSendCheck(std::string& bytes, SendCheck check) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    switch (check) {
        case SendCheck::None:
            break;
        case SendCheck::Sum8: {
            uint8_t sum = 0;
            for (size_t i = 0; i < bytes.size(); ++i) sum = static_cast<uint8_t>(sum + p[i]);
            bytes += static_cast<char>(sum);
            break;
        }
        case SendCheck::Crc16Arc: {
            const uint16_t crc = crc16Arc(p, bytes.size());
            bytes += static_cast<char>(crc >> 8);
            bytes += static_cast<char>(crc & 0xFF);
            break;
        }
        case SendCheck::Crc16Modbus: {
            const uint16_t crc = crc16Arc(p, bytes.size(), 0xFFFF);
            bytes += static_cast<char>(crc & 0xFF);
            bytes += static_cast<char>(crc >> 8);
            break;
        }
    }
}

}  // namespace orq
