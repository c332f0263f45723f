/*
 * Finds two coloured targets in a frame and produces the synthetic scene used in place of a
 * camera. Each target is a hue, saturation and value box, and track keeps the largest connected
 * blob inside it. syntheticFrame draws two discs at syntheticPositions, and syntheticTarget gives
 * boxes that match those discs.
 */
#include "tracker.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace orq::cam {

std::array<Found, 2> Tracker::track(const cv::Mat& bgr, std::array<cv::Mat, 2>* masks) const {
    std::array<Found, 2> out;
    cv::Mat hsv;
    // The full hue range (0..255) matches the sliders' 0..255.
    cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV_FULL);
    for (int i = 0; i < 2; ++i) {
        const Target& t = targets_[static_cast<size_t>(i)];
        cv::Mat mask;
        // limits holds low/high pairs for hue, saturation and value, in that order.
        cv::inRange(hsv, cv::Scalar(t.limits[0], t.limits[2], t.limits[4]), cv::Scalar(t.limits[1], t.limits[3], t.limits[5]),
                    mask);
        if (t.edge) {
            // Specks off, holes closed.
            const cv::Mat k = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5));
            cv::morphologyEx(mask, mask, cv::MORPH_OPEN, k);
            cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, k);
        }
        cv::Mat labels, stats, centroids;
        const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
        int best = -1, bestArea = 0;
        // Label 0 is the background, so the search starts at 1; on equal areas the lower label is
        // kept.
        for (int l = 1; l < n; ++l) {
            const int area = stats.at<int>(l, cv::CC_STAT_AREA);
            if (area > bestArea) {
                best = l;
                bestArea = area;
            }
        }
        Found& f = out[static_cast<size_t>(i)];
        f.area = bestArea;
        f.found = best > 0 && bestArea >= kMinArea;
        if (f.found) f.centre = {centroids.at<double>(best, 0), centroids.at<double>(best, 1)};
        if (masks) (*masks)[static_cast<size_t>(i)] = mask;
    }
    return out;
}

std::array<cv::Point2d, 2> syntheticPositions(double t, int w, int h) {
    const double pi = 3.14159265358979323846;
    // Target 1 circles the centre once every 8 s at radius h/4: for 640x480 at t = 0 it sits at
    // (440, 240).
    const double a = 2 * pi * t / 8;
    const cv::Point2d p1(w / 2.0 + h / 4.0 * std::cos(a), h / 2.0 + h / 4.0 * std::sin(a));
    const double phase = std::fmod(t, 6.0) / 3.0;  // 0..2
    const double s = phase <= 1 ? phase : 2 - phase;
    // Target 2 runs back and forth along y = h/4 between w/5 and 4w/5 every 6 s: at width 640 it
    // is at x 128 at t = 0 and 512 at t = 3.
    const cv::Point2d p2(w / 5.0 + s * (3 * w / 5.0), h / 4.0);
    return {p1, p2};
}

cv::Mat syntheticFrame(double t, int w, int h) {
    cv::Mat img(h, w, CV_8UC3, cv::Scalar(128, 128, 128));
    const auto p = syntheticPositions(t, w, h);
    // The disc radius is h/16 with a floor of 4 pixels, e.g. 30 for a height of 480.
    const int r = std::max(4, h / 16);
    cv::circle(img, cv::Point(cvRound(p[0].x), cvRound(p[0].y)), r, cv::Scalar(40, 200, 40), cv::FILLED, cv::LINE_AA);
    cv::circle(img, cv::Point(cvRound(p[1].x), cvRound(p[1].y)), r, cv::Scalar(200, 60, 30), cv::FILLED, cv::LINE_AA);
    return img;
}

Target syntheticTarget(int which) {
    Target t;
    // Green: hue 85 of 255; blue (BGR 200,60,30): hue about 162.
    t.limits = which == 0 ? std::array<uint8_t, 6>{70, 100, 100, 255, 100, 255} : std::array<uint8_t, 6>{150, 175, 100, 255, 100, 255};
    t.edge = true;
    return t;
}

}  // namespace orq::cam
