/*
 * Reads and writes chart files: a magic and version, the appearance (background colour and a flags
 * byte), a series count, then per series its title, colour, visibility, width and points of 12
 * bytes each. Writer streams the fields in machine byte order and remembers the first failed
 * write. parseChart reads the same layout through Reader, over either a FileSource bounded by the
 * file's size or a MemorySource, and checks each count against the bytes left. It builds into
 * local objects and moves the curves and content out only once every check has passed.
 */
#include "chart_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "file_io.h"

// Values go to and from the file as their in-memory bytes, so a big-endian build stops here
// instead of writing and reading swapped numbers.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "chart files are written little-endian as the machine holds them");

namespace orq {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'Q', 'C', 'H', 'A', 'R', 'T'};
constexpr uint16_t kVersion = 1;
constexpr uint16_t kMaxSeries = 1000;
constexpr uint16_t kMaxTitle = 1024;
// The reader bounds a series' claimed point count by the bytes left divided by this size.
constexpr size_t kPointBytes = 12;  // int64 x, float32 y

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// After the first short fwrite every later write is skipped, so the caller only needs to check
// ok() once, at the end.
class Writer {
public:
    explicit Writer(FILE* f) : f_(f) {}
    template <typename T>
    void put(T v) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof v);  // little-endian machines write it as it is
        bytes(b, sizeof b);
    }
    void bytes(const void* p, size_t n) {
        if (ok_ && std::fwrite(p, 1, n, f_) != n) ok_ = false;
    }
    bool ok() const { return ok_; }

private:
    FILE* f_;
    bool ok_ = true;
};

// The bytes of a chart file, from a file or from memory.
class FileSource {
public:
    // left_ starts at the file's size, so a read past it fails and any bytes after the last series
    // can be counted.
    FileSource(FILE* f, uint64_t size) : f_(f), left_(size) {}
    bool bytes(void* p, size_t n) {
        if (n > left_ || std::fread(p, 1, n, f_) != n) return false;
        left_ -= n;
        return true;
    }
    uint64_t left() const { return left_; }

private:
    FILE* f_;
    uint64_t left_;
};

class MemorySource {
public:
    MemorySource(const uint8_t* data, size_t size) : at_(data), left_(size) {}
    bool bytes(void* p, size_t n) {
        if (n > left_) return false;
        if (n) std::memcpy(p, at_, n);
        at_ += n;
        left_ -= n;
        return true;
    }
    uint64_t left() const { return left_; }

private:
    const uint8_t* at_;
    uint64_t left_;
};

template <typename Source>
class Reader {
public:
    explicit Reader(Source& s) : s_(s) {}
    template <typename T>
    bool get(T* v) {
        // Reading into a local buffer first leaves *v untouched when the source runs short.
        unsigned char b[sizeof(T)];
        if (!s_.bytes(b, sizeof b)) return false;
        std::memcpy(v, b, sizeof b);
        return true;
    }
    bool bytes(void* p, size_t n) { return s_.bytes(p, n); }
    uint64_t left() const { return s_.left(); }

private:
    Source& s_;
};

// Reads and checks the whole chart; on any fault nothing is changed and
// `why` says what is wrong.
template <typename Source>
bool parseChart(Source& source, WaveHistory* history, ChartFileContent* content, std::string* why) {
    Reader<Source> r(source);
    auto fail = [&](const std::string& reason) {
        *why = reason;
        return false;
    };
    char magic[sizeof kMagic];
    if (!r.bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        return fail("not a chart file of this program (wrong magic)");
    uint16_t version = 0;
    if (!r.get(&version)) return fail("the file is truncated");
    if (version != kVersion) return fail("chart file version " + std::to_string(version) + " is not known");
    ChartFileContent c;
    uint8_t flags = 0;
    uint16_t count = 0;
    if (!r.get(&c.appearance.background) || !r.get(&flags) || !r.get(&count)) return fail("the file is truncated");
    // Bit 0 is drawAllPoints, bit 1 legendVisible and bit 2 legendValues; a flags byte of 6, for
    // example, is a legend shown with its values.
    c.appearance.drawAllPoints = flags & 1;
    c.appearance.legendVisible = flags & 2;
    c.appearance.legendValues = flags & 4;
    // Fewer series than the chart's curves are refused; more, up to kMaxSeries, are read and
    // checked in full, but only the first kCurves are kept.
    if (count < WaveHistory::kCurves)
        return fail("it holds " + std::to_string(count) + " series; a chart has " +
                    std::to_string(WaveHistory::kCurves));
    if (count > kMaxSeries) return fail("it claims " + std::to_string(count) + " series");
    auto next = std::make_unique<WaveHistory>();
    for (int i = 0; i < count; ++i) {
        uint16_t titleLen = 0;
        if (!r.get(&titleLen)) return fail("the file is truncated");
        if (titleLen > kMaxTitle) return fail("series " + std::to_string(i + 1) + " has a title of " +
                                              std::to_string(titleLen) + " bytes");
        std::string title(titleLen, '\0');
        uint32_t color = 0;
        uint8_t visible = 0;
        uint16_t width = 0;
        uint64_t points = 0;
        if (!r.bytes(&title[0], titleLen) || !r.get(&color) || !r.get(&visible) || !r.get(&width) || !r.get(&points))
            return fail("the file is truncated");
        // Dividing rather than multiplying keeps a huge count from overflowing; with 120 bytes
        // left, a series may claim at most 10 points.
        if (points > r.left() / kPointBytes)
            return fail("series " + std::to_string(i + 1) + " claims " + std::to_string(points) +
                        " points, more than the file holds");
        const bool kept = i < WaveHistory::kCurves;
        // A stored width of 0 becomes 1.
        if (kept) c.series[i] = {title, color, visible != 0, std::max<int>(1, width)};
        // last starts at INT64_MIN so any first x passes; equal x values are accepted, and only a
        // decrease fails.
        int64_t last = INT64_MIN, blockFirst = 0;
        for (uint64_t k = 0; k < points; ++k) {
            int64_t x;
            float y;
            if (!r.get(&x) || !r.get(&y)) return fail("the file is truncated");
            if (x < last) return fail("the points of series " + std::to_string(i + 1) + " are out of order");
            // The store keeps x within 2^32 of the first of every 4096 points.
            if (k % 4096 == 0) blockFirst = x;
            // Since x never decreases within a series, the unsigned difference is the real
            // distance; blockFirst 0 and x 4294967296 differ by one more than UINT32_MAX and fail.
            if (static_cast<uint64_t>(x) - static_cast<uint64_t>(blockFirst) > UINT32_MAX)
                return fail("the x values of series " + std::to_string(i + 1) + " are too far apart");
            last = x;
            if (kept) next->curve[i].append(x, y);
        }
    }
    if (r.left() != 0) return fail(std::to_string(r.left()) + " bytes follow the last series");
    // Only now, with every check passed, do the curves move in; the swap leaves the old curves in
    // next, which frees them when it goes.
    for (int i = 0; i < WaveHistory::kCurves; ++i) std::swap(history->curve[i], next->curve[i]);
    *content = c;
    return true;
}

}  // namespace

bool writeChartFile(const std::string& path, const WaveHistory& history, const ChartFileContent& content,
                    std::string* error) {
    // The chart saved before stays whole until the new one is complete.
    FileWriter out;
    if (!out.open(path, error)) return false;
    Writer w(out.file());
    w.bytes(kMagic, sizeof kMagic);
    w.put<uint16_t>(kVersion);
    const ChartAppearance& a = content.appearance;
    w.put<uint32_t>(a.background);
    w.put<uint8_t>(static_cast<uint8_t>(a.drawAllPoints | a.legendVisible << 1 | a.legendValues << 2));
    w.put<uint16_t>(WaveHistory::kCurves);
    for (int i = 0; i < WaveHistory::kCurves; ++i) {
        const ChartSeriesInfo& s = content.series[i];
        // Titles are cut to kMaxTitle bytes so the reader's limit accepts them.
        const std::string title = s.title.substr(0, kMaxTitle);
        w.put<uint16_t>(static_cast<uint16_t>(title.size()));
        w.bytes(title.data(), title.size());
        w.put<uint32_t>(s.color);
        w.put<uint8_t>(s.visible ? 1 : 0);
        w.put<uint16_t>(static_cast<uint16_t>(s.lineWidth));
        const WaveCurve& c = history.curve[i];
        w.put<uint64_t>(c.size());
        // The loop stops at the first failed write.
        for (size_t k = 0; k < c.size() && w.ok(); ++k) {
            w.put<int64_t>(c.x(k));
            w.put<float>(c.y(k));
        }
    }
    if (!w.ok()) {
        // The errno of the failed write, or EIO when it set none; the output is abandoned rather
        // than committed.
        const int err = errno ? errno : EIO;
        out.abandon();
        *error = writeError(path, err);
        return false;
    }
    return out.commit(error);
}

bool readChartFile(const std::string& path, WaveHistory* history, ChartFileContent* content, std::string* error) {
    // Cleared so that a failed fopen or fseek that sets no errno reports EIO and not an older
    // error.
    errno = 0;
    File f(std::fopen(path.c_str(), "rb"));
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) {
        *error = path + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    // The size found at the end bounds the whole parse through FileSource.
    const long size = std::ftell(f.get());
    if (size < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) {
        *error = path + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    FileSource source(f.get(), static_cast<uint64_t>(size));
    std::string why;
    if (parseChart(source, history, content, &why)) return true;
    *error = path + ": " + why;
    return false;
}

bool readChartBytes(const uint8_t* data, size_t size, WaveHistory* history, ChartFileContent* content,
                    std::string* error) {
    MemorySource source(data, size);
    return parseChart(source, history, content, error);
}

}  // namespace orq
