// Synthetic flights written as captures, for the tuning analyses: report
// frames sent at steady rates of their own, gathered into chunks that
// arrive as a serial link delivers them (a chunk every few milliseconds,
// now and then a stall and the burst that catches up).
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "capture.h"
#include "senser_frame.h"

namespace orq::test {

// One kind of frame: its rate and what it carries at time t.
struct FrameKind {
    double rateHz;
    std::function<Bytes(double t)> frame;
};

// Writes `seconds` of the kinds into a capture at `path`. Frames are sent
// at their exact times; the link hands them up in chunks every 4 ms, and
// every 1.5 s stalls for 80 ms and then delivers the backlog at once.
inline bool writeTuneCapture(const std::string& path, double seconds, const std::vector<FrameKind>& kinds,
                             uint32_t seed = 7) {
    CaptureWriter w;
    std::string err;
    if (!w.open(path, 1700000000000000ull, &err)) return false;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(0, 0.0015);
    std::vector<double> next(kinds.size(), 0);
    std::vector<uint8_t> pending;
    double delivery = 0.004;
    for (;;) {
        // The earliest frame due.
        size_t k = 0;
        for (size_t i = 1; i < kinds.size(); ++i)
            if (next[i] < next[k]) k = i;
        const double t = next[k];
        while (delivery <= t) {
            if (!pending.empty() && !w.write(static_cast<uint64_t>(std::llround(delivery * 1e6)), pending.data(), pending.size()))
                return false;
            pending.clear();
            const double phase = std::fmod(delivery, 1.5);
            delivery += phase < 0.08 ? 0.08 : 0.004 + jitter(rng);
        }
        if (t > seconds) break;
        const Bytes f = kinds[k].frame(t);
        pending.insert(pending.end(), f.begin(), f.end());
        next[k] = t + 1.0 / kinds[k].rateHz;
    }
    return w.close();
}

// A craft whose angle follows the stick as a second-order loop:
// angle'' = wn² (setpoint − angle) − 2 ζ wn angle', the setpoint being
// (stick − 1500) / 500 · 30 degrees. The stick jumps to a random level every
// 0.6 to 1.4 s; the loop is integrated finely between frames.
struct SecondOrderCraft {
    double wn, zeta;
    double grid;  // the frames' rate
    double stick = 1500, angle = 0, rate = 0, t = 0, nextJump = 0.5;
    std::mt19937 rng{11};
    bool silent = false;  // the stick never moves

    double stickAt(double when) {
        advance(when);
        return stick;
    }
    double angleAt(double when) {
        advance(when);
        return angle;
    }
    void advance(double to) {
        const double h = 1e-4;
        for (;;) {
            if (!silent && t + 1e-7 >= nextJump) {
                stick = std::uniform_real_distribution<double>(1150, 1850)(rng);
                // Jumps fall on the frames' clock, as the board samples its
                // receiver: the frame at a jump carries the new stick and
                // the angle not yet moved.
                nextJump += std::round(std::uniform_real_distribution<double>(0.6, 1.4)(rng) * grid) / grid;
            }
            if (t + 1e-9 >= to) break;
            const double step = std::fmin(h, std::fmin(to, silent ? to : nextJump) - t);
            const double sp = (stick - 1500) / 500 * 30;
            auto acc = [&](double a, double r) { return wn * wn * (sp - a) - 2 * zeta * wn * r; };
            // Runge-Kutta, fourth order.
            const double k1a = rate, k1r = acc(angle, rate);
            const double k2a = rate + step / 2 * k1r, k2r = acc(angle + step / 2 * k1a, rate + step / 2 * k1r);
            const double k3a = rate + step / 2 * k2r, k3r = acc(angle + step / 2 * k2a, rate + step / 2 * k2r);
            const double k4a = rate + step * k3r, k4r = acc(angle + step * k3a, rate + step * k3r);
            angle += step / 6 * (k1a + 2 * k2a + 2 * k3a + k4a);
            rate += step / 6 * (k1r + 2 * k2r + 2 * k3r + k4r);
            t += step;
        }
    }
};

// The unit step response of that loop, in closed form (0 < ζ < 1).
inline double secondOrderStep(double wn, double zeta, double t) {
    const double wd = wn * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * wn * t) * (std::cos(wd * t) + zeta / std::sqrt(1 - zeta * zeta) * std::sin(wd * t));
}

}  // namespace orq::test
