// `orq flash` and `orq pid` as scripts use them, against `orq sim` on a
// pseudo-terminal.
#include <random>

#include "cli_run.h"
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
