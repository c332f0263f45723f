// The colour tracker of orq-cam: each target is the largest blob of pixels
// inside its HSV limits; and the synthetic scene that stands in for a
// camera, two coloured discs moving on known paths.
#pragma once

#include <opencv2/core.hpp>

#include <array>

#include "cam_messages.h"

namespace orq::cam {

struct Found {
    bool found = false;
    cv::Point2d centre;
    int area = 0;
};

class Tracker {
public:
    // The smallest blob that counts as a target, in pixels.
    static constexpr int kMinArea = 20;
    void setTargets(const Target& t1, const Target& t2) { targets_ = {t1, t2}; }
    // Finds both targets in a BGR image; `masks` receives each target's
    // thresholded image.
    std::array<Found, 2> track(const cv::Mat& bgr, std::array<cv::Mat, 2>* masks = nullptr) const;

private:
    std::array<Target, 2> targets_;
};

// The synthetic scene at time `t` seconds: grey ground, a green disc on a
// circle round the centre (radius a quarter of the height, 8 s a turn) and
// a blue disc going to and fro along a line a quarter down (6 s there and
// back).
cv::Mat syntheticFrame(double t, int width, int height);
std::array<cv::Point2d, 2> syntheticPositions(double t, int width, int height);
// HSV limits (OpenCV's full-range hue, 0..255) that pick each disc.
Target syntheticTarget(int which);

}  // namespace orq::cam
