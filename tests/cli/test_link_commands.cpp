// `orq flash` and `orq pid` as scripts use them, against `orq sim` on a
// pseudo-terminal.
#include <random>

#include "cli_run.h"
#include "helpers.h"
#include "pid_table.h"
#include "sim_process.h"

using namespace orq::test;

TEST(Cli, PidRoundTripsTheEighteenGroups) {
    SimProcess sim({"--baud", "500000"});
    std::string file = "# group P I D\n";
    for (int g = 1; g <= 18; ++g)
        file += std::to_string(g) + " " + std::to_string(g * 1000) + " " + std::to_string(65535 - g) + " " +
                std::to_string(g * 7) + "\n";
    const CliResult w = runOrq("pid write --port " + sim.path() + " --baud 500000 " + writeTemp("pid.txt", file));
    ASSERT_EQ(w.status, 0) << w.out << w.err;
    EXPECT_NE(w.out.find("PID数据帧6发送成功！"), std::string::npos) << w.out;
    const CliResult r = runOrq("pid read --port " + sim.path() + " --baud 500000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, file.substr(file.find('\n') + 1));
}

TEST(Cli, PidFailuresAreReportedHonestly) {
    SimProcess mute({"--drop", "1"});
    const CliResult none = runOrq("pid read --port " + mute.path());
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no PID report"), std::string::npos);
    const CliResult unconfirmed = runOrq("pid write --attempt-ms 20 --port " + mute.path() + " " + writeTemp("one.txt", "4 1 2 3\n"));
    EXPECT_EQ(unconfirmed.status, 1);
    EXPECT_NE(unconfirmed.out.find("发送失败!"), std::string::npos);
    for (const char* bad : {"19 1 2 3\n", "1 1 2\n", "1 1 2 70000\n", "x\n"}) {
        const CliResult r = runOrq("pid write --port " + mute.path() + " " + writeTemp("bad.txt", bad));
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("line 1"), std::string::npos) << r.err;
    }
    EXPECT_EQ(runOrq("pid read").status, 2);  // no --port
    EXPECT_EQ(runOrq("pid read --port /dev/no-such-port").status, 1);
}

TEST(Cli, FlashWritesTheImageThroughFaultsAndSaysWhenItCannot) {
    std::vector<uint8_t> image(30000);
    std::mt19937 rng(4);
    for (auto& b : image) b = static_cast<uint8_t>(rng());
    // A firmware file with the header: a Zerava board, hardware 1.00, firmware 2.10.
    std::string file = std::string("ORQ\x04\x00\x64\x00\xD2\x00\x00", 10) + std::string(image.begin(), image.end());
    const std::string fw = writeTemp("fw.orq", file);
    const std::string out = ::testing::TempDir() + "cli-flash-out.bin";
    std::remove(out.c_str());
    SimProcess sim({"--baud", "921600", "--drop", "0.02", "--corrupt", "0.02", "--seed", "1", "--erase-ms", "100",
                    "--flash-out", out});
    const CliResult ok = runOrq("flash --port " + sim.path() + " --baud 921600 --attempt-ms 300 " + fw);
    ASSERT_EQ(ok.status, 0) << ok.out << ok.err;
    EXPECT_NE(ok.out.find("【固件升级成功！！！】"), std::string::npos);
    EXPECT_NE(ok.err.find("ORQ image, 30000 bytes"), std::string::npos) << ok.err;
    EXPECT_EQ(waitForFile(out, image, 3000), image);

    SimProcess mute({"--drop", "1"});
    const CliResult fail = runOrq("flash --port " + mute.path() + " --attempt-ms 20 " + fw);
    EXPECT_EQ(fail.status, 1);
    EXPECT_NE(fail.out.find("通信失败，请检查连接！"), std::string::npos);
    EXPECT_NE(fail.err.find("通信失败"), std::string::npos);

    EXPECT_EQ(runOrq("flash --port " + mute.path() + " /no/such/file").status, 2);
    EXPECT_EQ(runOrq("flash --port " + mute.path() + " --frame-kind 4 --frame-len 300 " + fw).status, 2);
    EXPECT_EQ(runOrq("flash --port " + mute.path() + " --frame-kind 9 " + fw).status, 2);
}

TEST(Cli, PidReadOfSomeReportsNamesTheMissingGroupsAndPrintsNoValueForThem) {
    // With this seed three of the six reports are lost on the line.
    SimProcess sim({"--drop", "0.3", "--seed", "1"});
    const CliResult r = runOrq("pid read --port " + sim.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.err, "only 3 of 6 PID reports arrived; groups 7-9, 13-15, 16-18 are missing")) << r.err;
    EXPECT_TRUE(has(r.out, "# groups 7-9: PID report 3 did not arrive\n")) << r.out;
    EXPECT_TRUE(has(r.out, "\n4 ")) << r.out;   // what arrived is there
    EXPECT_FALSE(has(r.out, "\n7 ")) << r.out;  // what did not is no value
    EXPECT_FALSE(has(r.out, "65535"));
    // The output still loads: the missing groups stay unsent.
    orq::PidValues v;
    std::string err;
    ASSERT_TRUE(orq::parsePidText(r.out, &v, &err)) << err;
    EXPECT_EQ(v[6][0], orq::kPidNoValue);
}

TEST(Cli, FailuresSayWhy) {
    SimProcess mute({"--drop", "1"});
    const CliResult unconfirmed = runOrq("pid write --attempt-ms 20 --port " + mute.path() + " " + writeTemp("one.txt", "4 1 2 3\n"));
    EXPECT_EQ(unconfirmed.status, 1);
    EXPECT_TRUE(has(unconfirmed.err, "PID frame 2 (groups 4-6) was not confirmed: no CHECK reply")) << unconfirmed.err;

    const std::string pid = writeTemp("ok.txt", "1 1 2 3\n");
    struct Case {
        std::string args;
        int status;
        const char* says;
    };
    for (const Case& c : {Case{"pid read --port /dev/no-such-port", 1, "cannot open /dev/no-such-port: No such file or directory"},
                          Case{"pid write --port /dev/null " + pid, 1, "/dev/null is not a serial device"},
                          Case{"flash --port /dev/null " + pid, 1, "/dev/null is not a serial device"},
                          Case{"pid read --port " + mute.path() + " --baud 99999999999", 2, "--baud needs a rate from 1 to"},
                          Case{"flash --baud 99999999999 --port " + mute.path() + " /no/such/file", 2, "--baud needs"}}) {
        const CliResult r = runOrq(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_TRUE(has(r.err, c.says)) << c.args << ": " << r.err;
    }
}

TEST(Cli, InputThatCannotBeReadIsRefusedByEveryCommand) {
    const std::string dir = ::testing::TempDir();
    SimProcess sim({});
    const std::string capture = writeTemp("capture.bin", std::string("\xAA\xAA\x05\x04\x0C\x1C\x00\xFA\x7F", 9));
    struct Case {
        std::string args;
        const char* reason;
    };
    for (const Case& c : {Case{"decode " + dir, "Is a directory"}, Case{"decode - < " + dir, "Is a directory"},
                          Case{"decode - <&-", "Bad file descriptor"},
                          Case{"decode --rx2set " + dir + " " + capture, "Is a directory"},
                          Case{"flash --port /dev/null " + dir, "Is a directory"},
                          Case{"pid write --port " + sim.path() + " " + dir, "Is a directory"}}) {
        const CliResult r = runOrq(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(has(r.err, "cannot read")) << c.args << ": " << r.err;
        EXPECT_TRUE(has(r.err, c.reason)) << c.args << ": " << r.err;
        EXPECT_FALSE(has(r.out, "没有变化")) << c.args;  // nothing was sent
    }
}

TEST(Cli, FlashSucceedsOnlyAsFarAsTheBootloaderConfirms) {
    std::vector<uint8_t> image(3000);
    std::mt19937 rng(5);
    for (auto& b : image) b = static_cast<uint8_t>(rng());
    const std::string fw = writeTemp("fw.bin", std::string(image.begin(), image.end()));
    {
        SimProcess sim({"--baud", "921600", "--erase-ms", "50"});
        const CliResult r = runOrq("flash --port " + sim.path() + " --baud 921600 --attempt-ms 300 --require-verify " + fw);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(has(r.out, "【固件升级成功！！！】"));
        EXPECT_FALSE(has(r.err, "warning"));
    }
    // An older bootloader gives no verdict: written, but not confirmed.
    SimProcess older({"--baud", "921600", "--erase-ms", "50", "--no-verify"});
    const CliResult r = runOrq("flash --port " + older.path() + " --baud 921600 --attempt-ms 300 " + fw);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "【固件升级成功！！！】\n下位机没有回复固件校验结果")) << r.out;
    EXPECT_TRUE(has(r.err, "warning: the image was written, but the bootloader did not confirm it")) << r.err;
    const CliResult strict =
        runOrq("flash --port " + older.path() + " --baud 921600 --attempt-ms 300 --require-verify " + fw);
    EXPECT_EQ(strict.status, 3) << strict.out << strict.err;
}

TEST(Cli, CsvLogsALiveLinkForItsSeconds) {
    SimProcess sim({"--baud", "500000", "--rate", "100"});
    const std::string out = tempPath("live.csv");
    const CliResult r = runOrq("csv --fields ACC_X,GYR_X --trigger Timer --rate 50 --port " + sim.path() +
                               " --baud 500000 --seconds 2 --out " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = readFile(out);
    int rows = 0;
    for (size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) ++rows;
    rows -= 4;  // the three leading lines and the empty last one
    EXPECT_GE(rows, 50);   // 2 s at 19 ms: 105
    EXPECT_LE(rows, 110);
    EXPECT_EQ(file.substr(file.size() - 5), ",\r\n\r\n");
    EXPECT_NE(file.find("\r\nACC_X,GYR_X,\r\n"), std::string::npos);
}
