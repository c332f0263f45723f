#include "wave_history.h"

#include <algorithm>
#include <cmath>

namespace orq {

WaveCurve::WaveCurve(const WaveCurve& other) : levels_(other.levels_), nodeX_(other.nodeX_), size_(other.size_) {
    blocks_.reserve(other.blocks_.size());
    for (const auto& b : other.blocks_) blocks_.push_back(std::make_unique<Block>(*b));
}

WaveCurve& WaveCurve::operator=(const WaveCurve& other) {
    if (this != &other) *this = WaveCurve(other);
    return *this;
}

void WaveCurve::append(int64_t x, float y) {
    // The order is the store's contract; a point before the last one joins
    // it at the same x.
    if (size_ > 0) x = std::max(x, this->x(size_ - 1));
    const size_t i = size_;
    if ((i & kBlockMask) == 0) {
        auto b = std::make_unique<Block>();
        b->base = x;
        blocks_.push_back(std::move(b));
    }
    Block& b = *blocks_.back();
    b.dx[i & kBlockMask] = static_cast<uint32_t>(x - b.base);
    b.y[i & kBlockMask] = y;
    ++size_;
    // The summary: the node of this point, and each node above it once
    // the node below is complete.
    size_t node = i >> kFanBits;
    if (levels_.empty()) levels_.emplace_back();
    if (levels_[0].size() <= node) {
        levels_[0].emplace_back();
        nodeX_.push_back(x);
    }
    if (!std::isnan(y)) levels_[0][node].take(y, static_cast<uint32_t>(i));
    for (size_t level = 0; (size_ & (nodeSpan(static_cast<int>(level)) - 1)) == 0; ++level) {
        const size_t parent = node >> kFanBits;
        if (levels_.size() <= level + 1) levels_.emplace_back();
        auto& up = levels_[level + 1];
        if (up.size() <= parent) up.emplace_back();
        up[parent].take(levels_[level][node]);
        node = parent;
    }
}

void WaveCurve::clear() {
    blocks_.clear();
    levels_.clear();
    nodeX_.clear();
    size_ = 0;
}

namespace {

// The first index in [lo, hi) where `below` turns false, `below` being true
// up to some index and false after it. With `gallop`, the search first
// doubles its step from lo: an answer near lo is found within a few cache
// lines.
template <typename Below>
size_t firstNotBelow(size_t lo, size_t hi, bool gallop, Below below) {
    if (gallop) {
        size_t step = 1, from = lo;
        while (from + step < hi && below(from + step)) {
            lo = from + step;
            step <<= 1;
        }
        hi = std::min(from + step, hi);
    }
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (below(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace

size_t WaveCurve::lowerBound(double v) const {
    return firstNotBelow(0, size_, false, [&](size_t i) { return static_cast<double>(x(i)) < v; });
}

size_t WaveCurve::upperBound(double v) const {
    return firstNotBelow(0, size_, false, [&](size_t i) { return static_cast<double>(x(i)) <= v; });
}

size_t WaveCurve::seek(size_t lo, size_t hi, double v) const {
    return firstNotBelow(lo, hi, true, [&](size_t i) { return static_cast<double>(x(i)) < v; });
}

size_t WaveCurve::seekNode(size_t from, double v) const {
    return firstNotBelow(from, nodeX_.size(), true, [&](size_t i) { return static_cast<double>(nodeX_[i]) < v; });
}

WaveCurve::Node WaveCurve::nodesSummary(int level, size_t first, size_t last) const {
    // Nodes [first, last) of `level`, all complete: the ends one by one,
    // the aligned middle from the level above.
    Node n;
    const auto& nodes = levels_[static_cast<size_t>(level)];
    const size_t upFirst = (first + kFan - 1) >> kFanBits, upLast = last >> kFanBits;
    if (upFirst < upLast && static_cast<size_t>(level + 1) < levels_.size()) {
        for (size_t i = first; i < (upFirst << kFanBits); ++i) n.take(nodes[i]);
        n.take(nodesSummary(level + 1, upFirst, upLast));
        for (size_t i = upLast << kFanBits; i < last; ++i) n.take(nodes[i]);
    } else {
        for (size_t i = first; i < last; ++i) n.take(nodes[i]);
    }
    return n;
}

WaveCurve::Node WaveCurve::summary(size_t a, size_t b) const {
    Node n;
    const size_t na = (a + kFan - 1) >> kFanBits, nb = b >> kFanBits;
    if (na >= nb) {
        for (size_t i = a; i < b; ++i)
            if (!std::isnan(y(i))) n.take(y(i), static_cast<uint32_t>(i));
        return n;
    }
    for (size_t i = a; i < (na << kFanBits); ++i)
        if (!std::isnan(y(i))) n.take(y(i), static_cast<uint32_t>(i));
    n.take(nodesSummary(0, na, nb));
    for (size_t i = nb << kFanBits; i < b; ++i)
        if (!std::isnan(y(i))) n.take(y(i), static_cast<uint32_t>(i));
    return n;
}

bool WaveCurve::minMax(size_t a, size_t b, float* lo, float* hi) const {
    const Node n = summary(a, std::min(b, size_));
    if (n.iLo == UINT32_MAX) return false;
    *lo = n.lo;
    *hi = n.hi;
    return true;
}

void WaveCurve::collect(double x0, double x1, int columns, std::vector<WavePoint>& out) const {
    out.clear();
    if (size_ == 0 || !(x1 >= x0)) return;
    size_t i0 = lowerBound(x0), i1 = upperBound(x1);
    auto put = [&](size_t i) { out.push_back({static_cast<double>(x(i)), static_cast<double>(y(i))}); };
    columns = std::max(columns, 1);
    // One point on each side, outside the range, so the lines reach its edges.
    const bool before = i0 > 0, after = i1 < size_;
    if (i1 - i0 <= 2 * static_cast<size_t>(columns)) {
        out.reserve(i1 - i0 + 2);
        for (size_t i = i0 - before; i < i1 + after; ++i) put(i);
        return;
    }
    // More points than pixels: per column its lowest and highest, in their
    // order, which is what the column shows however many points it holds.
    out.reserve(2 * static_cast<size_t>(columns) + 2);
    if (before) put(i0 - 1);
    const double width = (x1 - x0) / columns;
    // With many points a column, its edges move to the nearest summary node
    // (32 points): its extremes then come from the summary alone, not from
    // points scattered through memory. A spike still lands in one column.
    const bool snap = (i1 - i0) >= 64 * static_cast<size_t>(columns);
    size_t a = i0, node = i0 >> kFanBits;
    for (int c = 0; c < columns && a < i1; ++c) {
        size_t b;
        if (c + 1 == columns) {
            b = i1;
        } else if (snap) {
            node = seekNode(node, x0 + width * (c + 1));
            b = std::clamp(node << kFanBits, a, i1);
        } else {
            b = seek(a, i1, x0 + width * (c + 1));
        }
        if (a == b) continue;
        if (b - a <= 2) {
            for (size_t i = a; i < b; ++i) put(i);
        } else {
            const Node n = summary(a, b);
            // Snapped, the extremes take the x of their node's first point:
            // less than a twentieth of a pixel off, and no point is read
            // from the history itself.
            auto extreme = [&](uint32_t i, float v) {
                if (snap)
                    out.push_back({std::max(static_cast<double>(nodeX_[i >> kFanBits]), out.empty() ? -HUGE_VAL : out.back().x),
                                   static_cast<double>(v)});
                else
                    put(i);
            };
            if (n.iLo == UINT32_MAX) {
                put(a);  // nothing but NaN: a gap
            } else if (n.iLo == n.iHi) {
                extreme(n.iLo, n.lo);
            } else if (n.iLo < n.iHi) {
                extreme(n.iLo, n.lo);
                extreme(n.iHi, n.hi);
            } else {
                extreme(n.iHi, n.hi);
                extreme(n.iLo, n.lo);
            }
        }
        a = b;
    }
    if (after) put(i1);
}

size_t WaveCurve::memoryBytes() const {
    size_t bytes = blocks_.size() * (sizeof(Block) + sizeof(blocks_[0]));
    for (const auto& l : levels_) bytes += l.capacity() * sizeof(Node);
    return bytes + nodeX_.capacity() * sizeof(int64_t);
}

void WaveHistory::clear() {
    for (WaveCurve& c : curve) c.clear();
}

int64_t WaveHistory::maxX() const {
    int64_t m = 0;
    bool any = false;
    for (const WaveCurve& c : curve)
        if (!c.empty()) {
            const int64_t v = c.x(c.size() - 1);
            m = any ? std::max(m, v) : v;
            any = true;
        }
    return m;
}

int64_t WaveHistory::minX() const {
    int64_t m = 0;
    bool any = false;
    for (const WaveCurve& c : curve)
        if (!c.empty()) {
            m = any ? std::min(m, c.x(0)) : c.x(0);
            any = true;
        }
    return m;
}

size_t WaveHistory::points() const {
    size_t n = 0;
    for (const WaveCurve& c : curve) n += c.size();
    return n;
}

size_t WaveHistory::memoryBytes() const {
    size_t n = 0;
    for (const WaveCurve& c : curve) n += c.memoryBytes();
    return n;
}

}  // namespace orq
