// What a waveform has drawn since it was last cleared: 20 curves of points
// appended in x order. Nothing is ever dropped (a long flight's history is
// the user's data), so the points are kept compactly, about 9 bytes each,
// with a min/max summary per 32, 1024, ... points: any view, the newest page
// or all of it, is drawn at screen resolution without scanning the history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace orq {

struct WavePoint {
    double x;
    double y;
};

class WaveCurve {
public:
    WaveCurve() = default;
    // A copy of every point (what a file written off the window's thread
    // reads while the curve goes on growing).
    WaveCurve(const WaveCurve& other);
    WaveCurve& operator=(const WaveCurve& other);
    WaveCurve(WaveCurve&&) noexcept = default;
    WaveCurve& operator=(WaveCurve&&) noexcept = default;

    // x must not be smaller than the last point's x.
    void append(int64_t x, float y);
    void clear();
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    int64_t x(size_t i) const {
        const Block& b = *blocks_[i >> kBlockBits];
        return b.base + b.dx[i & kBlockMask];
    }
    float y(size_t i) const { return blocks_[i >> kBlockBits]->y[i & kBlockMask]; }
    // The first point with x >= v (size() when there is none), and the
    // first with x > v.
    size_t lowerBound(double v) const;
    size_t upperBound(double v) const;
    // The lowest and highest y among points [a, b), NaN passed over; false
    // when there is none.
    bool minMax(size_t a, size_t b, float* lo, float* hi) const;

    // The points that draw [x0, x1] on `columns` pixel columns as the whole
    // history would: all of them when they are few (two a column at most);
    // otherwise, per column, its lowest and highest point in their order. One
    // point on each side of the range is added so lines reach the edges.
    void collect(double x0, double x1, int columns, std::vector<WavePoint>& out) const;

    size_t memoryBytes() const;

private:
    static constexpr int kBlockBits = 12;
    static constexpr size_t kBlockSize = size_t{1} << kBlockBits;
    static constexpr size_t kBlockMask = kBlockSize - 1;
    static constexpr int kFanBits = 5;  // a summary node covers 32 of the level below
    static constexpr size_t kFan = size_t{1} << kFanBits;

    struct Block {
        int64_t base;
        uint32_t dx[kBlockSize];
        float y[kBlockSize];
    };
    struct Node {
        float lo = std::numeric_limits<float>::infinity();
        float hi = -std::numeric_limits<float>::infinity();
        uint32_t iLo = UINT32_MAX, iHi = UINT32_MAX;  // where they are
        void take(float v, uint32_t i) {
            if (v < lo) lo = v, iLo = i;
            if (v > hi) hi = v, iHi = i;
        }
        void take(const Node& n) {
            if (n.lo < lo) lo = n.lo, iLo = n.iLo;
            if (n.hi > hi) hi = n.hi, iHi = n.iHi;
        }
    };
    // Min and max with their positions over [a, b).
    Node summary(size_t a, size_t b) const;
    Node nodesSummary(int level, size_t first, size_t last) const;
    // The first point in [lo, hi) with x >= v, searched from lo.
    size_t seek(size_t lo, size_t hi, double v) const;
    // The first level-0 node from `from` whose first x is >= v.
    size_t seekNode(size_t from, double v) const;
    size_t nodeSpan(int level) const { return kFan << (kFanBits * level); }

    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<std::vector<Node>> levels_;  // levels_[0]: one node per 32 points
    std::vector<int64_t> nodeX_;             // x of the first point of each level-0 node
    size_t size_ = 0;
};

class WaveHistory {
public:
    static constexpr int kCurves = 20;
    WaveCurve curve[kCurves];

    void clear();
    // The largest x over all curves; 0 when all are empty.
    int64_t maxX() const;
    int64_t minX() const;
    size_t points() const;
    size_t memoryBytes() const;
};

}  // namespace orq
