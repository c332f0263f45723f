// The flight log's core: summaries that match the flight they describe,
// summaries rebuilt, names that never collide, and retention.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "log_fixtures.h"

namespace orq {
namespace {

// Used only to rebuild the script's throttle curve, sin(2πt/20), when the expected peaks are
// recomputed below.
constexpr double kPi = 3.14159265358979323846;
constexpr uint64_t kStart = 1765620000000000ull;  // a moment of 2025, in µs

// Keyed by process id and test name under gtest's temporary folder so parallel runs and tests
// don't share a folder. Anything left from an earlier run is removed so stale sessions can't
// change names or counts. The path is returned without creating the folder.
std::string freshDir(const std::string& name) {
    const std::string d = ::testing::TempDir() + "orq-logs-" + std::to_string(getpid()) + "-" + name;
    std::filesystem::remove_all(d);
    return d;
}

TEST(LogSummary, ASimulatedFlightsSummaryMatchesItsScript) {
    const std::string dir = freshDir("sim");
    const std::string id = test::simulatedSession(dir, kStart, 20);
    ASSERT_FALSE(id.empty());
    SessionSummary s;
    std::string err;
    ASSERT_TRUE(summariseCapture(dir + "/" + id + ".orqcap", &s, &err)) << err;
    // The script: armed from 3 s on; altitude 10·throttle + 0.3·sin t while
    // armed, the throttle 0.35 + 0.25·sin(2πt/20); the battery 12.6 V less
    // 4 mV a second armed (1 mV before); the current 2 + 8·throttle armed;
    // a GPS fix from 5 s on. Reports at 50 Hz per kind.
    double altitude = 0, current = 0.3;
    // Samples the armed part of the script every millisecond to find its peaks, starting from
    // floors of 0 m and 0.3 A. For example, the throttle peaks at t = 5, where sin(2π·5/20) = 1,
    // so thr = 0.6 and current = 2 + 8·0.6 = 6.8. Altitude has no closed form because of its
    // 0.3·sin t term, so the loop finds its maximum.
    for (double t = 3; t <= 20; t += 1e-3) {
        const double thr = 0.35 + 0.25 * std::sin(2 * kPi * t / 20);
        altitude = std::max(altitude, 10 * thr + 0.3 * std::sin(t));
        current = std::max(current, 2 + 8 * thr);
    }
    EXPECT_EQ(s.startUs, kStart);
    EXPECT_NEAR(s.durationSeconds(), 20, 0.05);
    EXPECT_NEAR(s.armedSeconds, 17, 0.05);
    EXPECT_NEAR(s.maxAltitude, altitude, 0.03);
    // The voltage falls 1 mV a second for the 3 unarmed seconds, then 4 mV a second for the 17
    // armed ones: 12.6 − 0.003 − 0.068 = 12.529 V.
    EXPECT_NEAR(s.minVoltage, 12.6 - 0.003 - 17 * 0.004, 0.011);
    EXPECT_NEAR(s.maxCurrent, current, 0.02);
    EXPECT_TRUE(s.gpsFix);
    // 7 report kinds × 50 Hz × 20 s = 7000 frames. The margin of 14 allows two reports per kind at
    // either edge.
    EXPECT_NEAR(static_cast<double>(s.frames), 7 * 50 * 20, 7 * 2);
    EXPECT_EQ(s.badBytes, 0u);
    EXPECT_EQ(s.sumErrors, 0u);
    // The summary came straight from the capture, so it is marked both finished and rebuilt.
    EXPECT_TRUE(s.finished && s.rebuilt);

    // The summary's file says it all again.
    SessionSummary back;
    // Parsing the INI text and writing it again must give the same text. Altitude is compared to
    // 1e-3 only because the text form may round it.
    ASSERT_TRUE(back.parseIni(s.iniText()));
    EXPECT_EQ(back.iniText(), s.iniText());
    EXPECT_NEAR(back.maxAltitude, s.maxAltitude, 1e-3);
}

TEST(LogFolder, AMissingOrDamagedSummaryIsRebuiltFromItsCapture) {
    const std::string dir = freshDir("rebuild");
    const LogSession a = test::fixtureSession(dir, kStart, 10, 12.5);
    const LogSession b = test::fixtureSession(dir, kStart + 60000000, 5, 3.25, 0, false);
    ASSERT_FALSE(a.summary.rebuilt);
    // A summary cut short, one of another kind, and none at all.
    std::ofstream(a.summaryFile) << "[SESSION]\nStart=1\nEnd=";
    std::vector<LogSession> list;
    std::string err;
    // With its second argument true, the listing rebuilds the damaged and missing summaries and
    // writes them back, as the checks below show.
    ASSERT_TRUE(listSessions(dir, true, &list, &err)) << err;
    ASSERT_EQ(list.size(), 2u);
    // a starts at kStart and b 60 s later, so a is listed first.
    EXPECT_EQ(list[0].id, a.id);  // oldest first
    for (const LogSession& s : list) {
        EXPECT_TRUE(s.summary.rebuilt) << s.id;
        struct stat st {};
        EXPECT_EQ(::stat(s.summaryFile.c_str(), &st), 0) << "written back: " << s.id;
    }
    // Exact equality: a rebuilt summary must reproduce the fixture's altitudes without drift.
    EXPECT_DOUBLE_EQ(list[0].summary.maxAltitude, 12.5);
    EXPECT_DOUBLE_EQ(list[1].summary.maxAltitude, 3.25);
    EXPECT_NEAR(list[0].summary.armedSeconds, 10, 1e-9);

    // A capture cut by a crash mid-record still summarises what it holds.
    {
        // Append mode keeps the existing records whole and adds only a tail. Binary mode keeps the
        // bytes untranslated.
        std::ofstream cut(list[1].capture, std::ios::app | std::ios::binary);
        // The length is passed explicitly because the literal holds NUL bytes, and the const char*
        // constructor alone would stop at the first one.
        cut << std::string("\x10\x27\x00\x00\x00\x00\x00\x00\xFF\x00\x00\x00\xAA", 13);
    }
    SessionSummary s;
    ASSERT_TRUE(summariseCapture(list[1].capture, &s, &err)) << err;
    EXPECT_EQ(s.frames, 6u);
}

TEST(LogFolder, SessionNamesCarryTheStartAndNeverCollide) {
    const std::string dir = freshDir("names");
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        CaptureWriter w;
        LogSession made;
        std::string err;
        // Every session here gets the same start time, so each later name must differ from the
        // earlier ones.
        ASSERT_TRUE(createSessionCapture(dir, kStart, &w, &made, &err)) << err;
        ids.push_back(made.id);
        EXPECT_EQ(made.capture, dir + "/" + made.id + ".orqcap");
        EXPECT_EQ(made.summaryFile, dir + "/" + made.id + ".summary");
        EXPECT_EQ(made.keepFile, dir + "/" + made.id + ".keep");
    }
    // The first name is the bare stem. Collisions count on from -2, with no -1.
    EXPECT_EQ(ids[0], sessionStem(kStart));
    EXPECT_EQ(ids[1], sessionStem(kStart) + "-2");
    EXPECT_EQ(ids[2], sessionStem(kStart) + "-3");
    // rfind at position 0 is a prefix test.
    EXPECT_EQ(ids[0].rfind("flight-20", 0), 0u);
    // A summary left without its capture keeps its name from a new session.
    std::ofstream(dir + "/" + sessionStem(kStart + 1000000) + ".summary") << "x";
    CaptureWriter w;
    LogSession made;
    std::string err;
    ASSERT_TRUE(createSessionCapture(dir, kStart + 1000000, &w, &made, &err));
    EXPECT_EQ(made.id, sessionStem(kStart + 1000000) + "-2");
    // A folder that cannot be made is said.
    std::ofstream(dir + "/file") << "x";
    EXPECT_FALSE(createSessionCapture(dir + "/file/logs", kStart, &w, &made, &err));
    EXPECT_NE(err.find("Not a directory"), std::string::npos) << err;
}

TEST(LogRetention, TheOldestGoFirstNeverKeptNorCurrent) {
    // Builds an in-memory session with no files: days are converted to µs (86400000000 a day),
    // each session lasts 600 s, and sizes are in MiB.
    auto session = [](const char* id, int day, uint64_t mib, bool kept) {
        LogSession s;
        s.id = id;
        s.summary.startUs = kStart + static_cast<uint64_t>(day) * 86400000000ull;
        s.summary.endUs = s.summary.startUs + 600000000;
        s.bytes = mib << 20;
        s.kept = kept;
        return s;
    };
    // Now is day 30. The folder holds 5 × 300 MiB = 1500 MiB, with d1 kept.
    const uint64_t now = kStart + 30ull * 86400000000ull;
    const std::vector<LogSession> folder = {session("d0", 0, 300, false), session("d1", 1, 300, true),
                                            session("d2", 2, 300, false), session("d20", 20, 300, false),
                                            session("d29", 29, 300, false)};
    struct Case {
        const char* what;
        uint64_t maxMiB;
        double maxDays;
        const char* current;
        std::vector<std::string> removed;
    };
    // The kept d1 still counts toward the size. At 700 MiB: removing d0 leaves 1200, d2 leaves
    // 900, d20 leaves 600, which fits. A limit of 0 switches that limit off. Removals are listed
    // oldest first.
    const Case cases[] = {
        {"within the size", 2048, 0, "", {}},
        {"over the size: the oldest until it fits", 1000, 0, "", {"d0", "d2"}},
        {"the kept one stays, the next goes", 700, 0, "", {"d0", "d2", "d20"}},
        {"the current one stays even if nothing else fits", 100, 0, "d29", {"d0", "d2", "d20"}},
        {"older than ten days", 0, 10, "", {"d0", "d2"}},
        {"older than a week, and the size", 700, 7, "", {"d0", "d2", "d20"}},
        {"no limits", 0, 0, "", {}},
    };
    for (const Case& c : cases) {
        PruneLimits l;
        // The limit is converted from MiB to bytes.
        l.maxBytes = c.maxMiB << 20;
        l.maxAgeDays = c.maxDays;
        std::vector<std::string> got;
        // planPrune returns pointers into folder, so folder must outlive them.
        for (const LogSession* s : planPrune(folder, l, now, c.current)) got.push_back(s->id);
        EXPECT_EQ(got, c.removed) << c.what;
    }
}

TEST(LogRetention, KeptMarksAndRemovalTouchOnlyTheirSession) {
    const std::string dir = freshDir("keep");
    const LogSession a = test::fixtureSession(dir, kStart, 3, 1);
    const LogSession b = test::fixtureSession(dir, kStart + 10000000, 3, 2);
    std::string err;
    // Sessions are listed oldest first, so list[0] is a.
    ASSERT_TRUE(setKept(a, true, &err)) << err;
    std::vector<LogSession> list;
    ASSERT_TRUE(listSessions(dir, false, &list, &err));
    EXPECT_TRUE(list[0].kept);
    EXPECT_FALSE(list[1].kept);
    ASSERT_TRUE(removeSession(list[0], &err)) << err;
    ASSERT_TRUE(listSessions(dir, false, &list, &err));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, b.id);
    struct stat st {};
    // Removing the session also removed its keep mark.
    EXPECT_NE(::stat((dir + "/" + a.id + ".keep").c_str(), &st), 0);
}

TEST(LogRetention, ASessionBeingRecordedIsSeenAndLeftAlone) {
    const std::string dir = freshDir("lock");
    const LogSession a = test::fixtureSession(dir, kStart, 3, 1, 1 << 20, false);
    std::vector<LogSession> list;
    std::string err;
    {
        // While this lock is held on the capture, the listing reports the session as recording.
        SessionLock lock(a.capture);
        ASSERT_TRUE(lock.held());
        ASSERT_TRUE(listSessions(dir, true, &list, &err)) << err;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_TRUE(list[0].recording);
        // Its recorder writes its summary; the listing does not.
        struct stat st {};
        EXPECT_NE(::stat(a.summaryFile.c_str(), &st), 0);
        PruneLimits tiny;
        tiny.maxBytes = 1;
        // Even a 1-byte limit with no current id plans no removal of a recording session.
        EXPECT_TRUE(planPrune(list, tiny, kStart, "").empty());
        // A second recorder cannot take it.
        EXPECT_FALSE(SessionLock(a.capture).held());
    }
    // Once the lock is released, a listing with rebuilding on writes the summary.
    ASSERT_TRUE(listSessions(dir, true, &list, &err));
    EXPECT_FALSE(list[0].recording);
    struct stat st {};
    EXPECT_EQ(::stat(a.summaryFile.c_str(), &st), 0);
}

TEST(LogRetention, SizesAsPeopleWriteThem) {
    struct Case {
        const char* text;
        bool ok;
        uint64_t bytes;
    };
    // The suffixes are binary: 1.5G = 1.5 × 2^30 = 3 << 29. Empty text, a bare suffix, a sign, an
    // unknown suffix and an inner space are all refused.
    for (const Case& c : {Case{"2048", true, 2048}, Case{"512K", true, 512u << 10}, Case{"500M", true, 500ull << 20},
                          Case{"2G", true, 2ull << 30}, Case{"2GiB", true, 2ull << 30}, Case{"1.5G", true, 3ull << 29},
                          Case{"", false, 0}, Case{"G", false, 0}, Case{"-1G", false, 0}, Case{"2X", false, 0},
                          Case{"2 G", false, 0}}) {
        uint64_t b = 0;
        EXPECT_EQ(parseSize(c.text, &b), c.ok) << c.text;
        // The value is only checked when parsing succeeded.
        if (c.ok) {
            EXPECT_EQ(b, c.bytes) << c.text;
        }
    }
}

}  // namespace
}  // namespace orq
