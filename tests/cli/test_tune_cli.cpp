// `orq tune` as scripts run it: one JSON object on stdout, refusals with
// the reason on stderr and exit 2.
#include <cmath>
#include <regex>

#include "cli_run.h"
#include "tune_capture.h"

namespace orq::test {
namespace {

// Used both for the craft's angular rate and for the 61 Hz gyro tone, so the frequencies written
// into the capture match the ones the spectrum is checked for.
constexpr double kPi = 3.14159265358979323846;

// Returns the first number after "key": in the JSON text, or NAN when the key is absent, so any
// EXPECT_NEAR or EXPECT_EQ on a missing key fails rather than passing on a default.
double number(const std::string& json, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"" + key + "\":(-?[0-9.]+)"))) return NAN;
    return std::stod(m[1]);
}

// Counts the items of a flat array by its commas, so it only suits arrays of plain numbers; e.g.
// "freq_hz":[0,0.39,0.78] has body "0,0.39,0.78", two commas, length 3. A missing key or [] gives
// 0.
size_t arrayLength(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":[");
    if (at == std::string::npos) return 0;
    const size_t end = json.find(']', at);
    // The offset key.size() + 4 skips the opening quote, the key, the closing quote, the colon and
    // the bracket.
    const std::string body = json.substr(at + key.size() + 4, end - at - key.size() - 4);
    return body.empty() ? 0 : static_cast<size_t>(std::count(body.begin(), body.end(), ',')) + 1;
}

std::string loopCapture(const std::string& name, bool silent) {
    const std::string path = tempPath(name);
    // Removed first so each run writes a fresh capture under the same name.
    std::remove(path.c_str());
    SecondOrderCraft craft{2 * kPi * 4, 0.5, 200};
    craft.silent = silent;
    // A fixed seed makes the noise, and so the peaks and figures checked below, the same on every
    // run.
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0, 15);
    // Stick and angle come at 200 Hz, the gyro at 400 Hz; the gyro carries a 61 Hz tone of
    // amplitude 200 under Gaussian noise of deviation 15.
    const std::vector<FrameKind> kinds = {
        {200, [&](double t) { return rcRoll(craft.stickAt(t)); }},
        {200, [&](double t) { return statusFrame(craft.angleAt(t), 0, false); }},
        {400, [&](double t) { return senserGyroX(200 * std::sin(2 * kPi * 61 * t) + noise(rng)); }},
    };
    EXPECT_TRUE(writeTuneCapture(path, 40, kinds));
    return path;
}

TEST(TuneCli, SpectrumAndStepOfACaptureAsOneJsonObject) {
    const std::string cap = loopCapture("loop.orqcap", false);
    CliResult r = runOrq("tune spectrum --field GYRO_X " + cap);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    EXPECT_TRUE(has(r.out, "{\"field\":\"GYRO_X\","));
    EXPECT_NEAR(number(r.out, "rate_hz"), 400, 1);
    EXPECT_EQ(number(r.out, "segment"), 1024);
    // The default segment of 1024 gives 1024 / 2 + 1 = 513 frequency bins.
    EXPECT_EQ(arrayLength(r.out, "freq_hz"), 513u);
    EXPECT_EQ(arrayLength(r.out, "psd_db"), 513u);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '{'), 11);  // the object and its ten peaks
    const std::regex firstPeak("\"peaks\":\\[\\{\"hz\":([0-9.]+),\"db\":");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, firstPeak));
    // The peak must fall within one bin width, 400 / 1024 ≈ 0.39 Hz, of the 61 Hz tone.
    EXPECT_NEAR(std::stod(m[1]), 61, 400.0 / 1024);

    // A range and a segment of the user's.
    r = runOrq("tune spectrum --field GYRO_X --from 10 --to 20 --segment 256 " + cap);
    ASSERT_EQ(r.status, 0) << r.err;
    // Ten seconds of the 400 Hz gyro is 4000 samples; the tolerance of 40 allows for where the
    // range edges fall between samples.
    EXPECT_NEAR(number(r.out, "samples"), 4000, 40);
    EXPECT_EQ(number(r.out, "segment"), 256);

    r = runOrq("tune step --input RC_ROLL --output ANGLE_X " + cap);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(number(r.out, "rate_hz"), 200, 0.5);
    EXPECT_GT(number(r.out, "windows"), 10);
    EXPECT_NEAR(number(r.out, "overshoot_pct"), 16.3, 0.6);
    EXPECT_NEAR(number(r.out, "rise_ms"), 65.2, 2);
    EXPECT_EQ(arrayLength(r.out, "t_ms"), 200u);
    EXPECT_EQ(arrayLength(r.out, "step"), 200u);
}

TEST(TuneCli, WhatCannotBeAnalysedExitsTwoWithTheReason) {
    const std::string cap = loopCapture("refusals.orqcap", false);
    const std::string silent = loopCapture("silent.orqcap", true);
    // A lone RC frame with no arrival times, which the spectrum refuses unless --rate is given.
    const std::string raw = writeTemp("raw.bin", std::vector<uint8_t>(rcRoll(1500)));
    struct Case {
        std::string args, reason;
    };
    const Case cases[] = {
        {"spectrum --field GYRO " + cap, "unknown field GYRO"},
        {"step --input RC_ROLL --output ANGLE " + cap, "unknown field ANGLE"},
        {"spectrum --field GYRO_X --from 5 --to 5 " + cap, "the range is empty"},
        {"spectrum --field GYRO_X --from 100 " + cap, "no samples of GYRO_X in the range"},
        {"spectrum --field ACC_Z --from 100 " + cap, "no samples of ACC_Z in the range"},
        {"spectrum --field PLANE_VOTAGE " + cap, "no samples of PLANE_VOTAGE in the range"},
        {"spectrum --field GYRO_X --to 1 --segment 1024 " + cap,
         "fewer than one segment of 1024; choose a longer range or a shorter segment"},
        {"step --input RC_ROLL --output ANGLE_X " + silent, "the input never moved: there is no step to answer"},
        {"step --input RC_ROLL --output ANGLE_X --to 2 " + cap, "a step response needs at least"},
        {"spectrum --field RC_ROLL " + raw, "is not a capture: its frames have no arrival times; give the rate with --rate HZ"},
        {"spectrum --field RC_ROLL " + tempPath("nothing-here"), "cannot read"},
        {"spectrum --field RC_ROLL /", "cannot read /: Is a directory"},
    };
    for (const Case& c : cases) {
        const CliResult r = runOrq("tune " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(has(r.err, c.reason)) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
    // Each of these is a usage error and exits 2: no action, an unknown action, a missing --field
    // or --output, a segment of 4, and a --from that is not a number.
    for (const std::string& bad : std::vector<std::string>{"", "noise " + cap, "spectrum " + cap, "step --input RC_ROLL " + cap,
                                  "spectrum --field GYRO_X --segment 4 " + cap, "spectrum --field GYRO_X --from x " + cap})
        EXPECT_EQ(runOrq("tune " + bad).status, 2) << bad;
}

TEST(TuneCli, RawBytesAreAnalysedAtTheRateGiven) {
    // 2048 RC frames whose roll swings at an eighth of the rate.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 2048; ++i) {
        // A period of 8 frames at --rate 100 is 100 / 8 = 12.5 Hz, the peak expected below.
        const Bytes f = rcRoll(1500 + 300 * std::sin(2 * kPi * i / 8.0));
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    const std::string raw = writeTemp("swing.bin", bytes);
    const CliResult r = runOrq("tune spectrum --field RC_ROLL --rate 100 " + raw);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(number(r.out, "rate_hz"), 100);
    EXPECT_EQ(number(r.out, "samples"), 2048);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\"peaks\":\\[\\{\"hz\":([0-9.]+)")));
    EXPECT_NEAR(std::stod(m[1]), 12.5, 100.0 / 128);
}

}  // namespace
}  // namespace orq::test
