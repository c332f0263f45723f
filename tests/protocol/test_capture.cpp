// Capture files byte by byte: what the writer leaves, what the reader and
// the stream take back, and what a crash or a foreign file leaves them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "capture.h"

using namespace orq;

namespace {

std::string tempFile(const char* name) { return ::testing::TempDir() + "orq-capture-" + std::to_string(getpid()) + name; }

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

struct Rec {
    uint64_t us;
    std::vector<uint8_t> bytes;
    bool operator==(const Rec& o) const { return us == o.us && bytes == o.bytes; }
};

const std::vector<Rec> kRecs = {{0, {0xAA, 0xAA, 0x01}}, {1500, {}}, {0x1'0000'0002ull, {0x55, 0x00, 0xFF, 0x10}}};

std::vector<Rec> readAll(const std::string& path, bool* truncated) {
    CaptureReader r;
    std::string err;
    EXPECT_TRUE(r.open(path, &err)) << err;
    std::vector<Rec> out;
    Rec x;
    while (r.next(&x.us, &x.bytes)) out.push_back(x);
    *truncated = r.truncated();
    return out;
}

}  // namespace

TEST(Capture, TheFileIsExactlyTheDocumentedLayout) {
    const std::string path = tempFile("layout.orqcap");
    CaptureWriter w;
    std::string err;
    ASSERT_TRUE(w.open(path, 0x0102030405060708ull, &err)) << err;
    for (const Rec& r : kRecs) ASSERT_TRUE(w.write(r.us, r.bytes.data(), r.bytes.size()));
    EXPECT_EQ(w.bytesWritten(), 16u + 3 * 12 + 3 + 0 + 4);
    w.close();
    const std::vector<uint8_t> want = {
        'O', 'R', 'Q', 'C', 'A', 'P', 0, 1, 8, 7, 6, 5, 4, 3, 2, 1,  // magic, version, start
        0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0xAA, 0xAA, 0x01,        // t=0, 3 bytes
        0xDC, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                    // t=1500, empty
        2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0x55, 0x00, 0xFF, 0x10,  // t=2^32+2, 4 bytes
    };
    EXPECT_EQ(fileBytes(path), want);
    bool truncated = true;
    EXPECT_EQ(readAll(path, &truncated), kRecs);
    EXPECT_FALSE(truncated);
    EXPECT_TRUE(isCapture(want.data(), want.size()));
    EXPECT_FALSE(isCapture(want.data(), 5));
}

// A crash can cut the file anywhere: every cut keeps the whole records
// before it and marks a partial last one, never more.
TEST(Capture, ACutAnywhereKeepsTheWholeRecordsBeforeIt) {
    const std::string path = tempFile("whole.orqcap");
    CaptureWriter w;
    std::string err;
    ASSERT_TRUE(w.open(path, 7, &err));
    for (const Rec& r : kRecs) w.write(r.us, r.bytes.data(), r.bytes.size());
    w.close();
    const std::vector<uint8_t> whole = fileBytes(path);
    const size_t ends[] = {16, 16 + 15, 16 + 15 + 12, whole.size()};
    for (size_t cut = kCaptureHeaderSize; cut <= whole.size(); ++cut) {
        const std::string p = tempFile("cut.orqcap");
        writeBytes(p, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
        size_t complete = 0;
        while (complete < 3 && ends[complete + 1] <= cut) ++complete;
        bool truncated = false;
        const std::vector<Rec> got = readAll(p, &truncated);
        EXPECT_EQ(got, std::vector<Rec>(kRecs.begin(), kRecs.begin() + static_cast<long>(complete))) << cut;
        EXPECT_EQ(truncated, cut != ends[complete]) << cut;

        // The stream, fed in two pieces split at every point, agrees.
        for (size_t split = 0; split <= cut; split += 5) {
            CaptureStream s;
            std::vector<Rec> streamed;
            auto take = [&](uint64_t us, const uint8_t* d, size_t n) { streamed.push_back({us, {d, d + n}}); };
            ASSERT_TRUE(s.push(whole.data(), split, take, &err)) << err;
            ASSERT_TRUE(s.push(whole.data() + split, cut - split, take, &err)) << err;
            EXPECT_EQ(streamed, got) << cut << "/" << split;
            EXPECT_EQ(s.leftover(), cut - ends[complete]);
            EXPECT_EQ(s.startUs(), 7u);
        }
    }
}

// Files that are not a capture of this version are refused with the
// reason; the writer says why it cannot start.
TEST(Capture, ForeignFilesAreRefusedWithTheReason) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {{'O', 'R', 'Q', 'X', 'A', 'P', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, "not a capture"},
        {{'O', 'R', 'Q'}, "not a capture"},
        {{}, "not a capture"},
        {{'O', 'R', 'Q', 'C', 'A', 'P', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, "another version (2)"},
        {{'O', 'R', 'Q', 'C', 'A', 'P', 0, 1, 0, 0}, "header is cut short"},
    };
    for (const Case& c : cases) {
        const std::string p = tempFile("foreign.bin");
        writeBytes(p, c.bytes);
        CaptureReader r;
        std::string err;
        EXPECT_FALSE(r.open(p, &err));
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        if (c.bytes.size() >= kCaptureHeaderSize) {
            CaptureStream s;
            std::string serr;
            EXPECT_FALSE(s.push(c.bytes.data(), c.bytes.size(), [](uint64_t, const uint8_t*, size_t) {}, &serr));
            EXPECT_NE(serr.find(c.says), std::string::npos) << serr;
        }
    }
    // A record that claims more than any chunk can be is damage, not data.
    std::vector<uint8_t> damaged = {'O', 'R', 'Q', 'C', 'A', 'P', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    CaptureStream s;
    std::string err;
    EXPECT_FALSE(s.push(damaged.data(), damaged.size(), [](uint64_t, const uint8_t*, size_t) {}, &err));
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;

    CaptureReader r;
    EXPECT_FALSE(r.open(tempFile("missing.orqcap"), &err));
    EXPECT_NE(err.find("No such file"), std::string::npos) << err;
    CaptureWriter w;
    EXPECT_FALSE(w.open(::testing::TempDir() + "no-such-dir/x.orqcap", 0, &err));
    EXPECT_NE(err.find("cannot create"), std::string::npos) << err;
    EXPECT_FALSE(w.write(0, nullptr, 0));
}

// What the writer has flushed is on disk while it goes on writing: a crash
// after a flush loses nothing before it.
TEST(Capture, AFlushPutsEverythingOnDisk) {
    const std::string path = tempFile("flush.orqcap");
    CaptureWriter w;
    std::string err;
    ASSERT_TRUE(w.open(path, 0, &err));
    const std::vector<uint8_t> chunk(1000, 0x5A);
    for (int i = 0; i < 10; ++i) w.write(static_cast<uint64_t>(i), chunk.data(), chunk.size());
    ASSERT_TRUE(w.flush());
    EXPECT_EQ(fileBytes(path).size(), 16u + 10 * 1012);
    EXPECT_EQ(w.bytesWritten(), 16u + 10 * 1012);
}
