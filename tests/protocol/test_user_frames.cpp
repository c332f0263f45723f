// User frames F1..FA decoded by the configured field types.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "frames.h"
#include "helpers.h"

using namespace orq;
using namespace orq::test;

namespace {

// Enables the frame with its show line off and sets its field types from field 0 in the order
// given; fields past the list keep their previous type. It then binds all 20 slots to that frame,
// slot s reading field s, so each test finds a field in the slot of the same number.
Receiver& configure(Receiver& rx, int frame, const std::vector<int32_t>& types) {
    rx.user.USER_FRAME_ENABLE[frame] = true;
    rx.user.USER_FRAME_SHOW[frame] = false;
    int k = 0;
    for (int32_t t : types) rx.user.USER_FRAME_TYPE[frame][k++] = t;
    for (int s = 0; s < 20; ++s) {
        rx.user.USER_DATA_FRAME[s] = frame;
        rx.user.USER_DATA_ADDR[s] = s;  // slot s = field s
    }
    return rx;
}

// Compares floats by their bits, because EXPECT_EQ on the values would fail for any NaN, which
// never equals itself, and would not tell -0 from +0.
uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

}  // namespace

TEST(UserFrames, EveryFieldType) {
    struct Case {
        const char* what;
        std::vector<int32_t> types;
        Bytes payload;
        int slot;
        float expected;
    };
    // Payload bytes are read high byte first. 0x01000001 is 16777217, which a float cannot hold,
    // so the slot keeps the nearest single, 16777216. In the last case the fields sit at offsets
    // 0, 1-2 and 3, so slot 2 gets 7.
    const std::vector<Case> cases = {
        {"Uint8", {UF_UINT8, UF_INT16}, {0x01, 0xFF, 0xFF}, 0, 1.0f},
        {"Int16 -1", {UF_UINT8, UF_INT16}, {0x01, 0xFF, 0xFF}, 1, -1.0f},
        {"Uint16 65535", {UF_UINT8, UF_UINT16}, {0x01, 0xFF, 0xFF}, 1, 65535.0f},
        {"Int32 nearest single", {UF_INT32}, {0x01, 0x00, 0x00, 0x01}, 0, 16777216.0f},
        {"Int32 negative", {UF_INT32}, {0xFF, 0xFF, 0xFF, 0xFE}, 0, -2.0f},
        {"Float 1.0", {UF_FLOAT}, {0x3F, 0x80, 0x00, 0x00}, 0, 1.0f},
        {"fields back to back", {UF_UINT8, UF_UINT16, UF_UINT8}, {0x05, 0x01, 0x02, 0x07}, 2, 7.0f},
    };
    for (const auto& c : cases) {
        Receiver rx;
        configure(rx, 0, c.types);
        // 0xF1 is frame 0 of configure; later tests pair frame 3 with 0xF4 and frame 1 with 0xF2.
        feed(rx, buildReportFrame(0xF1, c.payload.data(), c.payload.size()));
        EXPECT_EQ(rx.rec.USER_DATA[c.slot], c.expected) << c.what;
    }
}

TEST(UserFrames, FloatStoredBitForBit) {
    // A quiet NaN, a NaN with the quiet bit clear, -inf, +inf and -0: each must reach the slot
    // with its bit pattern unchanged.
    for (uint32_t bits : {0x7FC00000u, 0x7F800001u, 0xFF800000u, 0x7F800000u, 0x80000000u}) {
        Receiver rx;
        configure(rx, 3, {UF_FLOAT});
        // High byte first, as the frame carries it.
        const Bytes p = {static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
                         static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
        feed(rx, buildReportFrame(0xF4, p.data(), p.size()));
        EXPECT_EQ(bitsOf(rx.rec.USER_DATA[0]), bits);
    }
}

TEST(UserFrames, FieldReachesOnlyTheLowestBoundSlot) {
    Receiver rx;
    configure(rx, 0, {UF_UINT8});
    // Every slot now reads field 0, yet only slot 0 receives it; slot 7 keeps its preset 42, so
    // the other slots are left alone rather than zeroed.
    for (int s = 0; s < 20; ++s) rx.user.USER_DATA_ADDR[s] = 0;
    rx.rec.USER_DATA[7] = 42;
    const Bytes p = {9};
    feed(rx, buildReportFrame(0xF1, p.data(), p.size()));
    EXPECT_EQ(rx.rec.USER_DATA[0], 9.0f);
    for (int s = 1; s < 20; ++s) EXPECT_EQ(rx.rec.USER_DATA[s], s == 7 ? 42.0f : 0.0f);
}

// The bindings may change between any two frames (the page stores them
// while data flows): the next frame follows the new ones.
TEST(UserFrames, BindingsChangedBetweenFramesTakeEffectAtOnce) {
    Receiver rx;
    configure(rx, 0, {UF_UINT8, UF_UINT8});
    const Bytes p = {9, 11};
    const Bytes frame = buildReportFrame(0xF1, p.data(), p.size());
    feed(rx, frame);
    EXPECT_EQ(rx.rec.USER_DATA[0], 9.0f);
    EXPECT_EQ(rx.rec.USER_DATA[1], 11.0f);
    // Cleared so the checks below see only what the second frame wrote.
    rx.rec.USER_DATA[0] = rx.rec.USER_DATA[1] = 0;
    rx.user.USER_DATA_ADDR[0] = 1;   // slot 0 now takes field 1 (and wins it over slot 1)
    rx.user.USER_DATA_FRAME[1] = 4;  // slot 1 now listens to frame F5
    // With slot 0 moved to field 1 and slot 1 moved to another frame, slot 5 is now the lowest
    // slot bound to field 0 of F1.
    rx.user.USER_DATA_ADDR[5] = 0;   // slot 5 takes field 0
    feed(rx, frame);
    EXPECT_EQ(rx.rec.USER_DATA[0], 11.0f);
    EXPECT_EQ(rx.rec.USER_DATA[1], 0.0f);
    EXPECT_EQ(rx.rec.USER_DATA[5], 9.0f);
}

TEST(UserFrames, DisabledFrameChangesNothing) {
    Receiver rx;
    configure(rx, 0, {UF_UINT8});
    rx.user.USER_FRAME_ENABLE[0] = false;
    const Bytes p = {9};
    feed(rx, buildReportFrame(0xF1, p.data(), p.size()));
    EXPECT_EQ(rx.rec.USER_DATA[0], 0.0f);
    // The frame is still counted as accepted; only its fields go undecoded.
    EXPECT_EQ(rx.framesAccepted, 1u);
}

TEST(UserFrames, ShortPayloadAndFieldsRunningPastIt) {
    Receiver rx;
    configure(rx, 0, {UF_UINT8, UF_INT16, UF_INT32});
    // Non-zero presets, so a write of any value to slots 1 or 2, zero included, would show.
    rx.rec.USER_DATA[1] = 5;
    rx.rec.USER_DATA[2] = 6;
    // Field 1 has only one byte left in the payload: neither it nor field 2
    // is taken, and nothing is read beyond the frame.
    const Bytes p = {0x03, 0x7F};
    feed(rx, buildReportFrame(0xF1, p.data(), p.size()));
    EXPECT_EQ(rx.rec.USER_DATA[0], 3.0f);
    EXPECT_EQ(rx.rec.USER_DATA[1], 5.0f);
    EXPECT_EQ(rx.rec.USER_DATA[2], 6.0f);
}

TEST(UserFrames, UnsetTypesTakeNoBytesAndWalkStopsAfterField29) {
    Receiver rx;
    // Type -1 takes no bytes, so field 1 starts at offset 0 and reads 0x2A; fields 2 to 29 get
    // type 99.
    configure(rx, 0, {-1, UF_UINT8});
    for (int k = 2; k < 30; ++k) rx.user.USER_FRAME_TYPE[0][k] = 99;
    rx.user.USER_DATA_ADDR[0] = 1;
    const Bytes p = {0x2A, 0x01, 0x02};
    feed(rx, buildReportFrame(0xF1, p.data(), p.size()));
    EXPECT_EQ(rx.rec.USER_DATA[0], 42.0f);  // field 1 starts at offset 0

    // 30 one-byte fields, then bytes that belong to no field.
    Receiver all;
    configure(all, 1, {});
    for (int k = 0; k < 30; ++k) all.user.USER_FRAME_TYPE[1][k] = UF_UINT8;
    // Slot s reads field s+10, so slot 19 reads field 29, the byte whose value is 29; bytes 30 to
    // 39 belong to no field.
    for (int s = 0; s < 20; ++s) all.user.USER_DATA_ADDR[s] = s + 10;
    Bytes q;
    for (int i = 0; i < 40; ++i) q.push_back(static_cast<uint8_t>(i));
    feed(all, buildReportFrame(0xF2, q.data(), q.size()));
    EXPECT_EQ(all.rec.USER_DATA[19], 29.0f);
}

TEST(UserFrames, ShowLineAndValueText) {
    Tap t;
    // The fields are 0x12, 0x3456 and 0x789A, and the sixth byte, 0xEE, is left over.
    configure(t.rx, 0, {UF_UINT8, UF_INT16, UF_INT16});
    t.rx.user.USER_FRAME_SHOW[0] = true;
    // Slot 1 holds field 1, 0x3456, which is 13398 in decimal.
    t.display.dataShowSlot = 1;
    const Bytes p = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xEE};
    const Bytes f = buildReportFrame(0xF1, p.data(), p.size());
    t.feed(f);
    char sum[3];
    // The frame's last byte is its checksum, printed as two upper-case hex digits the way the show
    // line prints it.
    std::snprintf(sum, sizeof sum, "%02X", f.back());
    // The trailing byte no field takes is shown as a group of its own.
    EXPECT_EQ(t.display.RX2_TEXT, std::string("AAAAF106 12 3456 789A EE ") + sum + "\r\n");
    EXPECT_EQ(t.display.RX2_DATA_TEXT, "13398\r\n");

    struct Case {
        int32_t type;
        Bytes bytes;
        const char* text;
    };
    // The value text follows the field at full precision. 0x01000001 prints as 16777217 although
    // the slot's float holds 16777216, and 0x3DCCCCCD, the single nearest 0.1, prints with 15
    // significant digits.
    for (const Case& c : {Case{UF_UINT16, {0xFF, 0xFF}, "65535\r\n"}, Case{UF_INT16, {0xFF, 0xFE}, "-2\r\n"},
                          Case{UF_INT32, {0x01, 0x00, 0x00, 0x01}, "16777217\r\n"},
                          Case{UF_FLOAT, {0x3D, 0xCC, 0xCC, 0xCD}, "0.100000001490116\r\n"},
                          Case{UF_FLOAT, {0xFF, 0x80, 0x00, 0x00}, "-INF\r\n"}}) {
        Tap v;
        configure(v.rx, 0, {c.type});
        v.feed(buildReportFrame(0xF1, c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(v.display.RX2_DATA_TEXT, c.text);
        // configure leaves the show flag off, so no show line is written even though the value
        // text is.
        EXPECT_EQ(v.display.RX2_TEXT, "");
    }
}

TEST(UserFrames, WaveAndCsvFromUserSlots) {
    Tap t;
    configure(t.rx, 0, {UF_UINT8, UF_UINT8, UF_UINT8, UF_UINT8, UF_UINT8, UF_UINT8});
    // Frame index 9 is never enabled here, so every slot is unbound until slots 2 and 5 are bound
    // to fields 1 and 4, whose values are 11 and 14.
    for (int s = 0; s < 20; ++s) t.rx.user.USER_DATA_FRAME[s] = 9;  // unbind
    t.rx.user.USER_DATA_FRAME[2] = 0;
    t.rx.user.USER_DATA_ADDR[2] = 1;
    t.rx.user.USER_DATA_FRAME[5] = 0;
    t.rx.user.USER_DATA_ADDR[5] = 4;
    t.wave.mode = WaveMode::User;
    t.wave.WAVE_XCNT = 7;
    t.csv.enabled = true;
    // The row is triggered by the store to slot 2, the event two past USER_FIRST.
    t.csv.event = csv_event::USER_FIRST + 2;
    // The row is written right after its slot is stored, before the later
    // fields of the same frame.
    t.csv.writeRow = [&] {
        t.log.push_back("csv " + std::to_string(int(t.rx.rec.USER_DATA[2])) + " " +
                        std::to_string(int(t.rx.rec.USER_DATA[5])));
    };
    const Bytes p = {10, 11, 12, 13, 14, 15};
    // The chunk is 11 bytes: two 0xAA header bytes, the id, the length, six payload bytes and the
    // checksum. The frame entry shows id 241, which is 0xF1, and length 6.
    t.feed(buildReportFrame(0xF1, p.data(), p.size()));
    // Both slots of the frame share one x; the counter moves on once.
    const std::vector<std::string> expected = {"chunk 11", "csv 11 0", "frame 241 6", "plot 2 7 11", "plot 5 7 14"};
    EXPECT_EQ(t.log, expected);
    EXPECT_EQ(t.wave.WAVE_XCNT, 8);
}
