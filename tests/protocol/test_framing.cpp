// The receive path: reassembly, validation and the texts it leaves for the
// terminal pages.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "frames.h"
#include "helpers.h"

using namespace orq;
using namespace orq::test;

namespace {
const Bytes kPower = {0xAA, 0xAA, 0x05, 0x04, 0x0C, 0x1C, 0x00, 0xFA, 0x7F};
}

TEST(Framing, PowerFrameExample) {
    Receiver rx;
    EXPECT_TRUE(rx.rec.DATA_ERROR);
    feed(rx, kPower);
    EXPECT_FLOAT_EQ(rx.rec.PLANE_VOTAGE, 31.00f);
    EXPECT_FLOAT_EQ(rx.rec.PLANE_CURRENT, 2.50f);
    EXPECT_FALSE(rx.rec.DATA_ERROR);
    EXPECT_EQ(rx.framesAccepted, 1u);
    EXPECT_EQ(rx.bufferedBytes(), 0);
}

TEST(Framing, FrameSplitAtEveryPositionDecodesOnceWhenLastByteArrives) {
    const Bytes stream = concat({report(fn::STATUS, {0, 100, 0, 200, 0, 44, 0, 0, 1, 0, 2, 1}), kPower});
    for (size_t cut1 = 0; cut1 <= stream.size(); ++cut1) {
        for (size_t cut2 = cut1; cut2 <= stream.size(); ++cut2) {
            Tap t;
            t.rx.DATA_ANL(stream.data(), cut1);
            t.rx.DATA_ANL(stream.data() + cut1, cut2 - cut1);
            t.rx.DATA_ANL(stream.data() + cut2, stream.size() - cut2);
            ASSERT_EQ(t.count("frame"), 2) << cut1 << "," << cut2;
            ASSERT_EQ(t.count("bad"), 0);
            EXPECT_FLOAT_EQ(t.rx.rec.ANGLE_X, 1.0f);
            EXPECT_FLOAT_EQ(t.rx.rec.PLANE_VOTAGE, 31.0f);
        }
    }
}

TEST(Framing, FrameDecodedOnlyWhenItsLastByteArrives) {
    Receiver rx;
    for (size_t i = 0; i + 1 < kPower.size(); ++i) {
        rx.DATA_ANL(&kPower[i], 1);
        ASSERT_EQ(rx.framesAccepted, 0u);
    }
    rx.DATA_ANL(&kPower.back(), 1);
    EXPECT_EQ(rx.framesAccepted, 1u);
}

TEST(Framing, TwoFramesInOneChunkDecodeInOrder) {
    Tap t;
    t.feed(concat({report(fn::CHECK, {0x10, 0x33}), kPower}));
    const std::vector<std::string> want = {"chunk 16", "frame 239 2", "check", "frame 5 4"};
    EXPECT_EQ(t.log, want);
}

TEST(Framing, StrayHeaderByteBeforeFrame) {
    // AA AA AA 05 04 ...: first reads a frame with function AA and LEN 5
    // whose checksum fails, drops one byte, then finds the POWER frame.
    Tap t;
    t.feed(concat({{0xAA}, kPower}));
    EXPECT_EQ(t.count("sum"), 1);
    EXPECT_EQ(t.count("frame"), 1);
    EXPECT_FLOAT_EQ(t.rx.rec.PLANE_VOTAGE, 31.0f);
    EXPECT_FALSE(t.rx.rec.DATA_ERROR);
}

TEST(Framing, LengthLimits) {
    struct Case {
        uint8_t len;
        int frames;
        int bad;
    };
    for (Case c : {Case{51, 1, 0}, Case{52, 0, 1}, Case{0, 1, 0}, Case{0xFF, 0, 1}}) {
        Tap t;
        Bytes f = {0xAA, 0xAA, 0x30, c.len};
        const size_t payload = c.len <= 51 ? c.len : 3;
        for (size_t i = 0; i < payload; ++i) f.push_back(static_cast<uint8_t>(i));
        f.push_back(frameSum(f.data(), f.size()));
        t.feed(f);
        EXPECT_EQ(t.count("frame"), c.frames) << int(c.len);
        // LEN 52 or more: the first AA is a bad byte; what follows is
        // searched again byte by byte.
        if (c.bad) {
            EXPECT_EQ(t.log.at(1), "bad 170") << int(c.len);
        } else {
            EXPECT_EQ(t.count("bad"), 0);
        }
    }
}

TEST(Framing, ZeroPaddingSilentOnHidOnlyAndBadElsewhere) {
    const Bytes b = concat({kPower, Bytes(7, 0x00), kPower, Bytes(5, 0x00)});
    Receiver hid;
    hid.sw.hid = true;
    feed(hid, b);
    EXPECT_FALSE(hid.rec.DATA_ERROR);
    EXPECT_EQ(hid.badBytes, 0u);
    EXPECT_EQ(hid.framesAccepted, 2u);

    Receiver serial;
    feed(serial, b);
    EXPECT_TRUE(serial.rec.DATA_ERROR);
    EXPECT_EQ(serial.badBytes, 8u);  // the last four zeros are never judged
    EXPECT_EQ(serial.framesAccepted, 2u);
}

TEST(Framing, ChecksumSwitch) {
    Bytes bad = kPower;
    bad.back() ^= 0x55;
    Receiver on;
    feed(on, bad);
    EXPECT_EQ(on.framesAccepted, 0u);
    EXPECT_TRUE(on.rec.DATA_ERROR);
    EXPECT_FLOAT_EQ(on.rec.PLANE_VOTAGE, 0.0f);

    Receiver off;
    off.sw.sumCheck = false;
    feed(off, bad);
    EXPECT_EQ(off.framesAccepted, 1u);
    EXPECT_FALSE(off.rec.DATA_ERROR);
    EXPECT_FLOAT_EQ(off.rec.PLANE_VOTAGE, 31.0f);
}

TEST(Framing, FewerThanFiveBytesAreNeverJudged) {
    Receiver rx;
    const Bytes b = {0x11, 0x22, 0x33, 0x44};
    feed(rx, b);
    EXPECT_EQ(rx.bufferedBytes(), 4);
    EXPECT_EQ(rx.badBytes, 0u);
    // One more byte makes the first judgeable.
    const uint8_t one = 0x55;
    rx.DATA_ANL(&one, 1);
    EXPECT_EQ(rx.badBytes, 1u);
    EXPECT_EQ(rx.bufferedBytes(), 4);
}

TEST(Framing, EchoedCommandFrameIsDroppedByteByByte) {
    Tap t;
    const Bytes cmd = buildCmd1(cmd1::ACC_CAL);  // AA AF 01 01 01 5C
    t.feed(concat({cmd, kPower}));
    EXPECT_EQ(t.count("bad"), 6);
    EXPECT_EQ(t.count("frame"), 1);
}

TEST(Framing, CountersCountChunksAndBytes) {
    Receiver rx;
    rx.DATA_ANL(nullptr, 0);
    feed(rx, kPower);
    EXPECT_EQ(rx.LINK_STA, 2);  // an empty chunk counts too
    EXPECT_EQ(rx.RX_BYTE_CNT, 9u);
}

// A USB-serial adapter can deliver far more than the 3000-byte buffer in one
// read; no frame may be lost to that.
TEST(Framing, ChunksOfAnySizeLoseNoFrame) {
    Bytes big;
    int frames = 0;
    while (big.size() < 20000) {
        const Bytes s = report(fn::STATUS, {0, static_cast<uint8_t>(frames), 0, 0, 0, 0, 0, 0, 0, 0, 1, 1});
        big.insert(big.end(), s.begin(), s.end());
        ++frames;
    }
    for (size_t prefix : {size_t{0}, size_t{50}}) {
        Receiver rx;
        // An incomplete frame already buffered survives too.
        const Bytes partial(kPower.begin(), kPower.begin() + 5);
        if (prefix) rx.DATA_ANL(partial.data(), partial.size());
        Bytes chunk = concat({Bytes(kPower.begin() + (prefix ? 5 : 0), kPower.end()), big});
        feed(rx, chunk);
        EXPECT_EQ(rx.framesAccepted, static_cast<uint64_t>(frames + 1));
        EXPECT_EQ(rx.badBytes, 0u);
    }
}

TEST(Framing, IncompleteFrameBufferedWithLargeChunk) {
    // 50 bytes of an incomplete frame plus a chunk of 2950 bytes: both kept.
    Receiver rx;
    Bytes f = {0xAA, 0xAA, 0x30, 51};
    for (int i = 0; i < 51; ++i) f.push_back(static_cast<uint8_t>(i));
    f.push_back(frameSum(f.data(), f.size()));
    rx.DATA_ANL(f.data(), 50);
    EXPECT_EQ(rx.bufferedBytes(), 50);
    Bytes rest(f.begin() + 50, f.end());
    while (rest.size() < 2950) rest.insert(rest.end(), kPower.begin(), kPower.end());
    rest.resize(2950 - (2950 - 6) % 9);  // whole POWER frames after the tail
    feed(rx, rest);
    EXPECT_EQ(rx.framesAccepted, 1u + (rest.size() - 6) / 9);
}

TEST(Framing, ErrorAndFrameDisplayTexts) {
    Tap t;
    t.display.errCodeShow = true;
    t.display.funFrameShow = true;
    Bytes bad = kPower;
    bad.back() = 0x00;
    t.feed(concat({{0x3F}, bad}));
    // One bad byte, the checksum error at the header, then the rest of the
    // supposed frame is searched again byte by byte.
    EXPECT_EQ(t.display.RX2_TEXT.substr(0, 15), "3F-*-AA-S-\r\nAA-");
    t.display.RX2_TEXT.clear();
    t.feed(kPower);
    const std::string shown = t.display.RX2_TEXT.substr(t.display.RX2_TEXT.find("AAAA0504"));
    EXPECT_EQ(shown, "AAAA0504 0C1C00FA7F\r\n");
}

TEST(Framing, DisabledUserFramesAndHighCodesShowNothing) {
    Tap t;
    t.display.funFrameShow = true;
    t.feed(concat({report(0xF1, {1, 2}), report(0xFB, {1}), report(0xF0, {3, 0, 0, 9})}));
    EXPECT_EQ(t.rx.framesAccepted, 3u);
    EXPECT_EQ(t.display.RX2_TEXT, "AAAAF004 0300000954\r\n");
}

TEST(Framing, TerminalHandOffAsHexOrBytes) {
    Tap t;
    const Bytes b = {0x01, 0xAB, 'h', 'i'};
    t.feed(b);
    EXPECT_EQ(t.terminal.RX1_TEXT, "");  // the terminal collects only while switched on
    EXPECT_EQ(t.count("chunk 4"), 1);
    t.terminal.enabled = true;
    t.feed(b);
    EXPECT_EQ(t.terminal.RX1_TEXT, "01AB6869");
    EXPECT_EQ(t.terminal.RX1_RAW, std::string("\x01\xAB" "hi"));
    // As text: a control character as its picture, a stray byte as U+FFFD.
    t.terminal.hex = false;
    t.terminal.RX1_TEXT.clear();
    t.terminal.RX1_RAW.clear();
    t.feed(b);
    EXPECT_EQ(t.terminal.RX1_TEXT, "\u2401\uFFFDhi");
    EXPECT_EQ(t.terminal.RX1_RAW, std::string("\x01\xAB" "hi"));
    // A subscriber that left hears nothing more.
    t.rx.unsubscribeChunks(&t.terminal);
    t.feed(b);
    EXPECT_EQ(t.terminal.RX1_TEXT, "\u2401\uFFFDhi");
}

TEST(Framing, HidReportCountIsLimitedToTheReport) {
    const uint8_t report[] = {0x00, 0x05, 1, 2, 3, 4, 5, 0, 0};
    const uint8_t* p = nullptr;
    EXPECT_EQ(hidReportPayload(report, sizeof report, &p), 5u);
    EXPECT_EQ(p, report + 2);
    const uint8_t lying[] = {0x00, 0x3F, 1, 2, 3};
    EXPECT_EQ(hidReportPayload(lying, sizeof lying, &p), 3u);
    EXPECT_EQ(hidReportPayload(lying, 1, &p), 0u);
}

// Frames are read in place in the caller's chunk, with only a tail kept
// between chunks: whatever the chunking, the same events come in the same
// order (byte by byte is the reference), over noise, false headers, bad
// checksums, frames of every length and runs of header bytes.
TEST(Framing, EveryChunkingGivesTheSameEventsInTheSameOrder) {
    struct Log : FrameSubscriber {
        std::vector<std::string> ev;
        void onFrame(const FrameView& f) override {
            ev.push_back("F" + std::to_string(f.fn) + ":" + std::to_string(f.len) + ":" + std::to_string(f.bytes[4 + f.len]) + ":" + std::to_string(f.bytes[0] + f.payload()[0] * (f.len > 0)));
        }
        void onBadByte(uint8_t b) override { ev.push_back("B" + std::to_string(b)); }
        void onSumError(const uint8_t*, uint8_t fnCode, uint8_t len) override {
            ev.push_back("S" + std::to_string(fnCode) + ":" + std::to_string(len));
        }
    };
    std::mt19937 rng(7);
    Bytes stream;
    for (int i = 0; i < 3000; ++i) {
        const int kind = static_cast<int>(rng() % 10);
        if (kind < 5) {
            const uint8_t len = static_cast<uint8_t>(rng() % (kMaxReportLen + 1));
            Bytes p(len);
            for (auto& b : p) b = static_cast<uint8_t>(rng());
            Bytes f = buildReportFrame(static_cast<uint8_t>(rng() % 0x16), p.data(), p.size());
            if (kind == 4) f.back() ^= 0x5A;  // a bad checksum
            stream.insert(stream.end(), f.begin(), f.end());
        } else if (kind < 7) {
            for (int n = static_cast<int>(rng() % 9); n-- > 0;) stream.push_back(static_cast<uint8_t>(rng()));
        } else if (kind == 7) {
            stream.insert(stream.end(), {0xAA, 0xAA, 0x01, static_cast<uint8_t>(52 + rng() % 200)});  // too long
        } else if (kind == 8) {
            stream.insert(stream.end(), static_cast<size_t>(1 + rng() % 6), 0xAA);
        } else {
            stream.insert(stream.end(), {0xAA, 0xAF, 0x02, 0x00, 0x00});  // a command frame echoed back
        }
    }
    auto run = [&](const std::vector<size_t>& cuts, bool hid) {
        Receiver rx;
        rx.sw.hid = hid;
        Log log;
        rx.subscribe(&log);
        size_t at = 0;
        for (size_t c : cuts) {
            rx.DATA_ANL(stream.data() + at, c);
            at += c;
        }
        rx.DATA_ANL(stream.data() + at, stream.size() - at);
        return std::make_tuple(log.ev, rx.framesAccepted, rx.badBytes, rx.sumErrors, rx.bufferedBytes());
    };
    for (bool hid : {false, true}) {
        const auto reference = run(std::vector<size_t>(stream.size(), 1), hid);
        ASSERT_GT(std::get<1>(reference), 1000u);
        ASSERT_GT(std::get<2>(reference), 1000u);
        ASSERT_GT(std::get<3>(reference), 100u);
        for (size_t size : {size_t{2}, size_t{3}, size_t{5}, size_t{13}, size_t{55}, size_t{56}, size_t{63}, size_t{64},
                            size_t{65}, size_t{100}, size_t{4096}, stream.size()}) {
            std::vector<size_t> cuts(stream.size() / size, size);
            EXPECT_EQ(run(cuts, hid), reference) << "chunks of " << size;
        }
        std::vector<size_t> cuts;
        for (size_t left = stream.size(); left > 200;) {
            const size_t c = rng() % 200;
            cuts.push_back(c);
            left -= c;
        }
        EXPECT_EQ(run(cuts, hid), reference) << "random chunks";
    }
}

// The checksum at every length, with every byte position made to matter:
// the right sum is accepted, each wrong one refused.
TEST(Framing, TheChecksumAtEveryLength) {
    std::mt19937 rng(11);
    for (int len = 0; len <= kMaxReportLen; ++len) {
        for (int round = 0; round < 20; ++round) {
            Bytes p(static_cast<size_t>(len));
            for (auto& b : p) b = static_cast<uint8_t>(round == 0 ? 0xFF : rng());  // all-0xFF: the largest sums
            const Bytes good = buildReportFrame(0x30, p.data(), p.size());
            unsigned sum = 0;
            for (size_t i = 0; i + 1 < good.size(); ++i) sum += good[i];
            ASSERT_EQ(good.back(), static_cast<uint8_t>(sum));
            Receiver rx;
            feed(rx, good);
            EXPECT_EQ(rx.framesAccepted, 1u) << len;
            Bytes bad = good;
            bad.back() = static_cast<uint8_t>(bad.back() + 1 + rng() % 255);
            Receiver rx2;
            feed(rx2, bad);
            EXPECT_EQ(rx2.framesAccepted, 0u) << len;
            EXPECT_GE(rx2.sumErrors, 1u) << len;
        }
    }
}
