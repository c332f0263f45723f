// `orq logs` against folders of sessions: the list, one session, its CSV as
// `orq csv` writes it, and pruning to limits; what it cannot do, said.
#include <ctime>
#include <filesystem>
#include <fstream>

#include "cli_run.h"
#include "sim_process.h"
#include "log_fixtures.h"

namespace orq::test {
namespace {

constexpr uint64_t kDay = 86400000000ull;

// A working folder with logs/ of three sessions, 10, 20 and 30 days old.
struct Folder {
    std::string work = tempPath("work");
    std::string logs = work + "/logs";
    std::vector<LogSession> s;
    Folder() {
        std::filesystem::remove_all(work);
        const uint64_t now = static_cast<uint64_t>(std::time(nullptr)) * 1000000ull;
        s.push_back(fixtureSession(logs, now - 30 * kDay, 20, 4.5, 300 << 10));
        s.push_back(fixtureSession(logs, now - 20 * kDay, 20, 12.25, 300 << 10));
        s.push_back(fixtureSession(logs, now - 10 * kDay, 20, 7, 300 << 10));
    }
    std::string orq(const std::string& args) const { return "logs --dir " + work + " " + args; }
    bool has(const LogSession& x) const { return std::filesystem::exists(x.capture); }
};

TEST(LogsCli, ListShowAndExportASession) {
    Folder f;
    CliResult r = runOrq(f.orq("list"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
    // Oldest first, one object a line, with the summary's figures.
    const size_t first = r.out.find(f.s[0].id), second = r.out.find(f.s[1].id);
    EXPECT_LT(first, second);
    EXPECT_TRUE(has(r.out, "\"max_altitude_m\":12.25,")) << r.out;
    EXPECT_TRUE(has(r.out, "\"link\":\"COM\",\"port\":\"/dev/ttyUSB0\""));
    EXPECT_TRUE(has(r.out, "\"kept\":false"));

    r = runOrq(f.orq("show " + f.s[1].id));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "\"id\":\"" + f.s[1].id + "\""));
    EXPECT_TRUE(has(r.out, "\"capture\":\"" + f.s[1].capture + "\"}"));
    EXPECT_TRUE(has(r.out, "\"armed_s\":20,"));
    // The capture's file name does as well as the id.
    EXPECT_EQ(runOrq(f.orq("show " + f.s[1].id + ".orqcap")).out, r.out);

    // The CSV is the one `orq csv` writes from the same capture.
    r = runOrq(f.orq("export " + f.s[1].id + " --fields Angle_ROL,Angle_PIT --trigger Angle-ROL --plain"));
    ASSERT_EQ(r.status, 0) << r.err;
    const CliResult direct = runOrq("csv --fields Angle_ROL,Angle_PIT --trigger Angle-ROL --plain " + f.s[1].capture);
    EXPECT_EQ(r.out, direct.out);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 22);  // the heading and 21 reports
}

TEST(LogsCli, ReplayPlaysASessionIntoAPseudoTerminal) {
    Folder f;
    const LogSession quick = fixtureSession(f.logs, f.s[2].summary.startUs + 3600000000ull, 1, 9.5);
    SimProcess replay(SimProcess::Command{}, {"logs", "--dir", f.work, "replay", quick.id});
    ASSERT_TRUE(replay.ok());
    PtyClient board(replay.path());
    ASSERT_TRUE(board.ok());
    // Two status reports a second apart, as they were recorded.
    Bytes want = statusFrame(0, 9.5, true);
    want.insert(want.end(), want.begin(), want.end());
    Bytes got;
    EXPECT_TRUE(board.pumpUntil(5000, [&](const uint8_t* d, size_t n) { got.insert(got.end(), d, d + n); },
                                [&] { return got.size() >= want.size(); }));
    EXPECT_EQ(got, want);
}

TEST(LogsCli, PruneToTheLimitsAndSayWhatGoes) {
    Folder f;
    // The station's own limit from its settings: none set, 2 GiB, nothing goes.
    CliResult r = runOrq(f.orq("prune"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    // A dry run says, removes nothing.
    r = runOrq(f.orq("prune --max-size 700K --dry-run"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "{\"id\":\"" + f.s[0].id + "\","));
    EXPECT_TRUE(has(r.out, "\"removed\":false}"));
    EXPECT_FALSE(has(r.out, f.s[1].id));
    EXPECT_TRUE(f.has(f.s[0]));
    // A kept session stays; the next oldest goes instead.
    std::string err;
    ASSERT_TRUE(setKept(f.s[0], true, &err));
    r = runOrq(f.orq("prune --max-size 700K"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(f.has(f.s[0]));
    EXPECT_FALSE(f.has(f.s[1]));
    EXPECT_TRUE(f.has(f.s[2]));
    EXPECT_TRUE(has(r.out, "\"removed\":true}"));
    // By age: older than 15 days, but kept.
    r = runOrq(f.orq("prune --max-age 5"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(f.has(f.s[0]));
    EXPECT_FALSE(f.has(f.s[2]));
    // The station's settings give the defaults.
    std::ofstream(f.work + "/MainSet.INI") << "[FLIGHTLOG]\nMaxAgeDays=1\n";
    ASSERT_TRUE(setKept(f.s[0], false, &err));
    r = runOrq(f.orq("prune"));
    EXPECT_FALSE(f.has(f.s[0])) << r.out << r.err;
}

TEST(LogsCli, WhatCannotBeDoneExitsTwoWithTheReason) {
    Folder f;
    struct Case {
        std::string args, reason;
    };
    const Case cases[] = {
        {f.orq("show flight-19990101-000000"), "no session flight-19990101-000000"},
        {f.orq("show ../MainSet.INI"), "no session"},
        {f.orq("export nothing --fields Angle_ROL --trigger Angle-ROL"), "no session nothing"},
        {f.orq("export " + f.s[0].id + " --fields Angle_ROL --trigger Timer"), "the Timer trigger needs a live link"},
        {f.orq("export " + f.s[0].id + " --fields Angle_ROL --trigger Angle-ROL --port /dev/null"), "is for a live link"},
        {f.orq("prune --max-size lots"), "--max-size needs a size"},
        {f.orq("prune --max-age -1"), "--max-age needs a whole number of days"},
        {f.orq("sort"), "unknown action sort"},
        {"logs --dir " + tempPath("no-such-folder") + " list", "no folder"},
        {"logs", "say list, show, export, replay or prune"},
        {f.orq("replay " + f.s[0].id + " --rate 5"), "replay takes one ID, then --pty-link PATH or --baud N"},
    };
    for (const Case& c : cases) {
        const CliResult r = runOrq(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(has(r.err, c.reason)) << c.args << "\n" << r.err;
    }
}

}  // namespace
}  // namespace orq::test
