// The waveforms' store, paging rules, settings and chart files, without a
// window.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>

#include "chart_file.h"
#include "chart_paging.h"
#include "ini_file.h"
#include "wave_history.h"
#include "wave_settings.h"

using namespace orq;

namespace {

std::string temp(const std::string& name) { return ::testing::TempDir() + std::to_string(getpid()) + "-" + name; }

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(WaveHistory, FewPointsAreDrawnAsTheyAre) {
    WaveCurve c;
    for (int x = 1; x <= 100; ++x) c.append(x, static_cast<float>(x * 2));
    std::vector<WavePoint> out;
    c.collect(10, 20, 500, out);
    // The range, and one point on each side so the line reaches the edges.
    ASSERT_EQ(out.size(), 13u);
    EXPECT_EQ(out.front().x, 9);
    EXPECT_EQ(out.back().x, 21);
    EXPECT_EQ(out[5].y, 28);
    c.collect(1000, 2000, 500, out);
    ASSERT_EQ(out.size(), 1u);  // nothing in range: the last point, to draw into it
    EXPECT_EQ(out[0].x, 100);
}

// However the history is viewed, every pixel column shows the lowest and the
// highest value inside it: a single sample's spike is never lost.
TEST(WaveHistory, ASpikeAmongAMillionPointsIsDrawnAtEveryZoom) {
    WaveCurve c;
    for (int x = 1; x <= 1000000; ++x) c.append(x, x == 654321 ? 5000.0f : static_cast<float>(std::sin(x * 0.001)));
    struct Case {
        double x0, x1;
        int columns;
    };
    for (const Case& v : {Case{1, 1000000, 1500}, Case{1, 1000000, 37}, Case{600000, 700000, 800},
                          Case{654000, 654700, 1500}, Case{654320, 654322, 3}, Case{500000, 1000000, 1}}) {
        std::vector<WavePoint> out;
        c.collect(v.x0, v.x1, v.columns, out);
        bool spike = false;
        for (const WavePoint& p : out) spike = spike || p.y == 5000;
        EXPECT_TRUE(spike) << v.x0 << ".." << v.x1 << " on " << v.columns;
        EXPECT_LE(out.size(), 4u * static_cast<size_t>(v.columns) + 2);
        for (size_t i = 1; i < out.size(); ++i) ASSERT_LE(out[i - 1].x, out[i].x);
    }
}

TEST(WaveHistory, ColumnsHoldTheTrueMinimumAndMaximum) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(-100, 100);
    WaveCurve c;
    std::vector<float> ys;
    int64_t x = 0;
    std::vector<int64_t> xs;
    for (int i = 0; i < 50000; ++i) {
        x += 1 + static_cast<int64_t>(rng() % 3);  // irregular steps, as interleaved frames give
        xs.push_back(x);
        ys.push_back(i % 997 == 0 ? NAN : value(rng));
        c.append(x, ys.back());
    }
    // The summary's minimum and maximum over any index range, against a scan.
    for (int t = 0; t < 300; ++t) {
        size_t a = rng() % ys.size(), b = rng() % ys.size();
        if (a > b) std::swap(a, b);
        float lo = 0, hi = 0, wantLo = INFINITY, wantHi = -INFINITY;
        for (size_t i = a; i < b; ++i)
            if (!std::isnan(ys[i])) wantLo = std::min(wantLo, ys[i]), wantHi = std::max(wantHi, ys[i]);
        const bool any = c.minMax(a, b, &lo, &hi);
        ASSERT_EQ(any, wantLo <= wantHi) << a << " " << b;
        if (any) {
            EXPECT_EQ(lo, wantLo);
            EXPECT_EQ(hi, wantHi);
        }
    }
    EXPECT_EQ(c.lowerBound(static_cast<double>(xs[1234])), 1234u);
    EXPECT_EQ(c.upperBound(static_cast<double>(xs[1234])), 1235u);
}

TEST(WaveHistory, TenBytesAPointAtMost) {
    WaveHistory h;
    for (int x = 1; x <= 200000; ++x)
        for (int c = 0; c < WaveHistory::kCurves; ++c) h.curve[c].append(x, static_cast<float>(x + c));
    EXPECT_EQ(h.points(), 4000000u);
    EXPECT_LE(static_cast<double>(h.memoryBytes()) / static_cast<double>(h.points()), 10.0);
    EXPECT_EQ(h.maxX(), 200000);
    h.clear();
    EXPECT_EQ(h.points(), 0u);
    EXPECT_EQ(h.maxX(), 0);
}

// The paging rules, step by step, as the user meets them.
TEST(ChartPaging, FollowScrollPageWidthZoomAndShowAll) {
    ChartPaging p;
    // Following: the newest page begins the range.
    p.followStep(1600);
    EXPECT_EQ(p.scrollMax, 100);
    EXPECT_EQ(p.axisMin, 100);
    EXPECT_EQ(p.axisMax, 1600);
    // Scrolling back more than a page stops following; near the end resumes.
    p.followStep(3500);
    EXPECT_EQ(p.scrollMax, 2000);
    p.userScroll(0);
    EXPECT_FALSE(p.follow);
    EXPECT_EQ(p.axisMin, 0);
    p.followStep(3600);
    EXPECT_EQ(p.axisMin, 0);  // the view stays where the user left it
    EXPECT_EQ(p.scrollMax, 2100);
    p.userScroll(600);
    EXPECT_TRUE(p.follow);
    p.followStep(4000);
    EXPECT_EQ(p.axisMax, 4000);
    // A page wider than the data: the axis ends at the page, the bar at 0.
    p.changePageWidth(3000, 2000);
    EXPECT_EQ(p.axisMax, 3000);
    EXPECT_EQ(p.scrollMax, 0);
    EXPECT_EQ(p.scrollPos, 0);
    // A narrower one: the newest page of it.
    p.changePageWidth(1500, 4000);
    EXPECT_EQ(p.axisMin, 2500);
    EXPECT_EQ(p.axisMax, 4000);
    EXPECT_EQ(p.scrollMax, 2500);
    // Zoom into [1000, 1200]; undo brings the range back.
    p.zoomTo(1000, 1200, 4000);
    EXPECT_EQ(p.pagenum, 200);
    EXPECT_EQ(p.scrollMax, 3800);
    EXPECT_EQ(p.scrollPos, 1000);
    EXPECT_EQ(p.axisMin, 1000);
    p.undoZoom(4000);
    EXPECT_EQ(p.axisMin, 2500);
    EXPECT_EQ(p.axisMax, 4000);
    EXPECT_EQ(p.pagenum, 1500);
    EXPECT_EQ(p.scrollMax, 2500);
    EXPECT_FALSE(p.zoomed());
}

TEST(ChartPaging, ShowAllTwiceWithLessThanAPageReturnsToTheFirstPage) {
    ChartPaging p;
    p.changePageWidth(1500, 0);
    p.toggleShowAll(0);
    EXPECT_TRUE(p.showAll);
    p.toggleShowAll(800);  // the fitted axis ended at 800
    EXPECT_FALSE(p.showAll);
    EXPECT_EQ(p.axisMin, 0);
    EXPECT_EQ(p.axisMax, 1500);
    // With more than a page: the newest page.
    p.toggleShowAll(0);
    p.toggleShowAll(5000);
    EXPECT_EQ(p.axisMin, 3500);
    EXPECT_EQ(p.axisMax, 5000);
    // Undo zoom while showing all: back to the newest page too.
    p.toggleShowAll(0);
    p.undoZoom(6000);
    EXPECT_FALSE(p.showAll);
    EXPECT_EQ(p.axisMin, 4500);
    EXPECT_EQ(p.axisMax, 6000);
}

TEST(ChartPaging, TheTimedWaveformsTenMillisecondRule) {
    struct Case {
        int interval;
        int64_t xcnt;
        double min, max;
        int64_t scrollMax;
    };
    // Below 10 ms the sampling tick jumps a whole page; from 10 ms the follow
    // step shows the newest page.
    for (const Case& c : {Case{5, 1501, 1500, 3000, 1500}, Case{100, 1600, 100, 1600, 100}}) {
        ChartPaging p;
        p.changePageWidth(1500, 0);
        p.timedTick(c.xcnt, c.interval);
        p.timedFollowStep(c.xcnt, c.interval);
        EXPECT_EQ(p.axisMin, c.min) << c.interval;
        EXPECT_EQ(p.axisMax, c.max) << c.interval;
        EXPECT_EQ(p.scrollMax, c.scrollMax) << c.interval;
    }
    // At 100 ms a user who scrolled back is brought to the newest page.
    ChartPaging p;
    p.changePageWidth(1500, 0);
    p.timedFollowStep(3000, 100);
    p.userScroll(0);
    EXPECT_EQ(p.axisMin, 0);
    p.timedFollowStep(3010, 100);
    EXPECT_EQ(p.axisMax, 3010);
    // Inside the page: a repaint, the range unchanged.
    EXPECT_TRUE(p.timedFollowStep(2000, 100));
    EXPECT_FALSE(p.timedFollowStep(2000, 5));
}

TEST(WaveSettings, FilesReadAndWrittenAsTheyWere) {
    // No file: the defaults, curves 0..2 shown on the flight-controller waveform.
    IniFile empty;
    WaveSettings fc, timed;
    fc.load(empty, true, false);
    timed.load(empty, false, true);
    EXPECT_TRUE(fc.visible[0] && fc.visible[1] && fc.visible[2] && !fc.visible[3]);
    for (bool v : timed.visible) EXPECT_FALSE(v);
    EXPECT_EQ(fc.pagenum, 1500);
    EXPECT_EQ(timed.drawTime, 10);
    EXPECT_EQ(fc.background, 0x002D2D2Du);
    EXPECT_EQ(fc.color[19], 0x00FFFFFFu);
    IniFile out;
    fc.save(out, false);
    EXPECT_EQ(out.text(), readAll(ORQ_SOURCE_DIR "/tests/data/WAVESET-defaults.INI"));
    IniFile out3;
    timed.save(out3, true);
    EXPECT_NE(out3.text().find("WAVE_PAGENUM=1500\r\nLINE_WITH=1\r\nDRAW_TIME=10\r\n"), std::string::npos);

    // What a file says, with the rules for odd values.
    IniFile ini;
    ini.parse("[波形设置0]\r\nVisable=0\r\n[波形设置5]\r\nZoom=0\r\n[波形设置6]\r\nZoom=-2\r\n[波形设置7]\r\nZoom=2,5\r\n"
              "Visable=1\r\ncolor=255\r\n[波形设置]\r\nLINE_WITH=3\r\nWAVE_PAGENUM=2000\r\nDRAW_TIME=5\r\n");
    WaveSettings s;
    s.load(ini, true, true);
    EXPECT_TRUE(s.visible[0]);  // always shown on the flight-controller waveform
    EXPECT_EQ(s.zoom[5], 1.0f);
    EXPECT_EQ(s.zoom[6], 1.0f);
    EXPECT_EQ(s.zoom[7], 2.5f);  // a file written where "," is the decimal separator
    EXPECT_TRUE(s.visible[7]);
    EXPECT_EQ(s.color[7], 255u);
    EXPECT_EQ(s.lineWidth, 3);
    EXPECT_EQ(s.pagenum, 2000);
    EXPECT_EQ(s.drawTime, 5);
    EXPECT_EQ(settingsFloatText(0.1f), "0.100000001490116");
    EXPECT_EQ(settingsFloatText(1), "1");
    EXPECT_EQ(settingsFloatText(2.5), "2.5");
}

TEST(ChartFile, RoundTripAndEveryRefusal) {
    WaveHistory h;
    ChartFileContent c;
    for (int i = 0; i < WaveHistory::kCurves; ++i) {
        c.series[i] = {"曲线" + std::to_string(i), static_cast<uint32_t>(0x010203 * i), i % 3 == 0, 2};
        for (int x = 1; x <= 1000 + i; ++x) h.curve[i].append(x * (i + 1), static_cast<float>(x) * 0.5f - i);
    }
    h.curve[4].append(99999, NAN);
    c.appearance.background = 0x00112233;
    c.appearance.legendValues = true;
    const std::string path = temp("chart.tee");
    std::string err;
    ASSERT_TRUE(writeChartFile(path, h, c, &err)) << err;

    WaveHistory back;
    ChartFileContent cb;
    ASSERT_TRUE(readChartFile(path, &back, &cb, &err)) << err;
    for (int i = 0; i < WaveHistory::kCurves; ++i) {
        EXPECT_EQ(cb.series[i].title, c.series[i].title);
        EXPECT_EQ(cb.series[i].color, c.series[i].color);
        EXPECT_EQ(cb.series[i].visible, c.series[i].visible);
        EXPECT_EQ(cb.series[i].lineWidth, 2);
        ASSERT_EQ(back.curve[i].size(), h.curve[i].size());
        for (size_t k = 0; k < h.curve[i].size(); ++k) {
            ASSERT_EQ(back.curve[i].x(k), h.curve[i].x(k));
            const float a = back.curve[i].y(k), b = h.curve[i].y(k);
            ASSERT_TRUE(a == b || (std::isnan(a) && std::isnan(b)));
        }
    }
    EXPECT_EQ(cb.appearance.background, 0x00112233u);
    EXPECT_TRUE(cb.appearance.legendValues);

    // Each fault is refused with the file and the reason; what was held stays.
    const std::string good = readAll(path);
    auto refused = [&](const std::string& bytes, const char* reason) {
        const std::string bad = temp("bad.tee");
        std::ofstream(bad, std::ios::binary) << bytes;
        WaveHistory keep;
        keep.curve[0].append(7, 7);
        ChartFileContent kc;
        kc.series[0].title = "kept";
        std::string why;
        EXPECT_FALSE(readChartFile(bad, &keep, &kc, &why)) << reason;
        EXPECT_NE(why.find(bad), std::string::npos) << why;
        EXPECT_NE(why.find(reason), std::string::npos) << why;
        EXPECT_EQ(keep.curve[0].size(), 1u);
        EXPECT_EQ(kc.series[0].title, "kept");
    };
    refused(good.substr(0, good.size() / 2), "more than the file holds");
    refused(good.substr(0, 12), "truncated");
    refused(good.substr(0, 22), "truncated");  // inside the first title
    refused("NOTCHART" + good.substr(8), "wrong magic");
    refused("", "wrong magic");
    std::string nineteen = good;
    nineteen[8 + 2 + 4 + 1] = 19;  // the series count
    refused(nineteen, "holds 19 series");
    std::string absurd = good;
    const size_t firstCount = 8 + 2 + 4 + 1 + 2 + 2 + c.series[0].title.size() + 4 + 1 + 2;
    for (int k = 0; k < 8; ++k) absurd[firstCount + static_cast<size_t>(k)] = static_cast<char>(0x7F);
    refused(absurd, "more than the file holds");
    std::string disorder = good;
    disorder[firstCount + 8 + 6] = 0x7F;  // the first point's x far beyond the second's
    refused(disorder, "out of order");
    refused(good + "x", "follow the last series");
    std::remove(path.c_str());
}

// A chart saved over an older one on a full disk leaves the older one
// whole (before, it was cut where the disk filled).
TEST(ChartFile, AFullDiskLeavesTheChartSavedBeforeWhole) {
    const std::string path = temp("kept.tee");
    WaveHistory small, large;
    ChartFileContent c;
    small.curve[0].append(1, 1);
    for (int x = 0; x < 100000; ++x) large.curve[1].append(x, static_cast<float>(x));
    std::string err;
    ASSERT_TRUE(writeChartFile(path, small, c, &err)) << err;
    const std::string before = readAll(path);
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{65536, 65536};  // the disk fills at 64 KiB
        setrlimit(RLIMIT_FSIZE, &r);
        std::string e;
        _exit(writeChartFile(path, large, c, &e) || e.find("cannot write") != 0 ? 1 : 0);
    }
    int status = 1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readAll(path), before);
    std::remove(path.c_str());
}
