// `orq flash` and `orq pid` as scripts use them, against `orq sim` on a
// pseudo-terminal.
#include <algorithm>
#include <random>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "cli_run.h"
#include "helpers.h"
#include "pid_table.h"
#include "sim_process.h"
#include "senser_frame.h"

using namespace orq;
using namespace orq::test;

namespace {

int crlfLines(const std::string& s) {
    int n = 0;
    // Counts CRLF pairs, resuming two bytes past each match so that adjacent pairs are each
    // counted: ",\r\n\r\n" gives 2, and a lone "\r" or "\n" gives 0.
    for (size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", at + 2)) ++n;
    return n;
}

}  // namespace

// Writes all 18 groups through `orq pid write`, reads them back with `orq pid read`, and expects
// the same text minus the leading comment line.
TEST(Cli, PidRoundTripsTheEighteenGroups) {
    // Both the simulator and each orq call use 500000 baud, so the round trip only works if the
    // rate is applied on both sides.
    SimProcess sim({"--baud", "500000"});
    std::string file = "# group P I D\n";
    for (int g = 1; g <= 18; ++g)
        file += std::to_string(g) + " " + std::to_string(g * 1000) + " " + std::to_string(65535 - g) + " " +
                std::to_string(g * 7) + "\n";
    // The PID text goes in a temp file whose path is the last argument. Status 0 is required
    // before stdout is checked for the last frame's success line.
    const CliResult w = runOrq("pid write --port " + sim.path() + " --baud 500000 " + writeTemp("pid.txt", file));
    ASSERT_EQ(w.status, 0) << w.out << w.err;
    EXPECT_NE(w.out.find("PID数据帧6发送成功！"), std::string::npos) << w.out;
    const CliResult r = runOrq("pid read --port " + sim.path() + " --baud 500000");
    ASSERT_EQ(r.status, 0) << r.err;
    // The read prints groups without the "# group P I D" header, so the expected text is
    // everything after the first newline.
    EXPECT_EQ(r.out, file.substr(file.find('\n') + 1));
}

// A simulator that drops every frame gives a read with no report and a write with no confirmation,
// each exiting 1. Malformed PID files exit 2 before the link is used.
TEST(Cli, PidFailuresAreReportedHonestly) {
    SimProcess mute({"--drop", "1"});
    const CliResult none = runOrq("pid read --port " + mute.path());
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no PID report"), std::string::npos);
    // A 20 ms attempt time keeps the unconfirmed write quick. The file names only group 4, and the
    // failure is still printed on stdout.
    const CliResult unconfirmed = runOrq("pid write --attempt-ms 20 --port " + mute.path() + " " + writeTemp("one.txt", "4 1 2 3\n"));
    EXPECT_EQ(unconfirmed.status, 1);
    EXPECT_NE(unconfirmed.out.find("发送失败!"), std::string::npos);
    for (const char* bad : {"19 1 2 3\n", "1 1 2\n", "1 1 2 70000\n", "x\n"}) {
        const CliResult r = runOrq("pid write --port " + mute.path() + " " + writeTemp("bad.txt", bad));
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("line 1"), std::string::npos) << r.err;
    }
    EXPECT_EQ(runOrq("pid read").status, 2);  // no --port
    // A port that cannot be opened is a link failure, so it exits 1, unlike the usage error above.
    EXPECT_EQ(runOrq("pid read --port /dev/no-such-port").status, 1);
}

TEST(Cli, FlashWritesTheImageThroughFaultsAndSaysWhenItCannot) {
    // 30000 bytes from a fixed seed, so the image is the same on every run.
    std::vector<uint8_t> image(30000);
    std::mt19937 rng(4);
    for (auto& b : image) b = static_cast<uint8_t>(rng());
    // A firmware file with the header: a Zerava board, hardware 1.00, firmware 2.10.
    std::string file = std::string("ORQ\x04\x00\x64\x00\xD2\x00\x00", 10) + std::string(image.begin(), image.end());
    const std::string fw = writeTemp("fw.orq", file);
    const std::string out = ::testing::TempDir() + "cli-flash-out.bin";
    // Any output from an earlier run is removed, so the comparison below can only match bytes
    // written by this simulator.
    std::remove(out.c_str());
    // Drops and corruptions of 2% each, with a fixed seed, make the upload retry. The 100 ms erase
    // delay makes it wait for the erase.
    SimProcess sim({"--baud", "921600", "--drop", "0.02", "--corrupt", "0.02", "--seed", "1", "--erase-ms", "100",
                    "--flash-out", out});
    const CliResult ok = runOrq("flash --port " + sim.path() + " --baud 921600 --attempt-ms 300 " + fw);
    ASSERT_EQ(ok.status, 0) << ok.out << ok.err;
    EXPECT_NE(ok.out.find("【固件升级成功！！！】"), std::string::npos);
    // The reported size is the image alone (30000), not the 10-byte header plus image.
    EXPECT_NE(ok.err.find("ORQ image, 30000 bytes"), std::string::npos) << ok.err;
    // The bytes the simulator wrote must equal the image without its header.
    EXPECT_EQ(waitForFile(out, image, 3000), image);

    SimProcess mute({"--drop", "1"});
    const CliResult fail = runOrq("flash --port " + mute.path() + " --attempt-ms 20 " + fw);
    EXPECT_EQ(fail.status, 1);
    EXPECT_NE(fail.out.find("通信失败，请检查连接！"), std::string::npos);  // the page's log line
    // The command's own word is English, as its other errors are (before: Chinese).
    EXPECT_NE(fail.err.find("orq flash: No answer, check the link!"), std::string::npos) << fail.err;

    // A missing firmware file is refused as bad input (status 2), not a link failure.
    EXPECT_EQ(runOrq("flash --port " + mute.path() + " /no/such/file").status, 2);
    const CliResult custom = runOrq("flash --port " + mute.path() + " --frame-kind 4 --frame-len 300 " + fw);
    EXPECT_EQ(custom.status, 2);
    // No byte at or above 0x80 means stderr is plain ASCII, so the refusal of a custom frame kind
    // and length contains no Chinese text.
    EXPECT_FALSE(std::any_of(custom.err.begin(), custom.err.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        << custom.err;
    // A file holding only "ORQ" has no complete header and no image, and is refused with status 2
    // and an ASCII message.
    const CliResult empty = runOrq("flash --port " + mute.path() + " " + writeTemp("empty.orq", std::string("ORQ")));
    EXPECT_EQ(empty.status, 2);
    EXPECT_FALSE(std::any_of(empty.err.begin(), empty.err.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        << empty.err;
    // Frame kind 9 is refused as a usage error even without --frame-len.
    EXPECT_EQ(runOrq("flash --port " + mute.path() + " --frame-kind 9 " + fw).status, 2);
}

// Six reports of three groups each cover the 18 groups, so report 3 is groups 7-9. Only the groups
// that arrived are printed, and the command still exits 1.
TEST(Cli, PidReadOfSomeReportsNamesTheMissingGroupsAndPrintsNoValueForThem) {
    // With this seed three of the six reports are lost on the line.
    SimProcess sim({"--drop", "0.3", "--seed", "1"});
    const CliResult r = runOrq("pid read --port " + sim.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.err, "only 3 of 6 PID reports arrived; groups 7-9, 13-15, 16-18 are missing")) << r.err;
    EXPECT_TRUE(has(r.out, "# groups 7-9: PID report 3 did not arrive\n")) << r.out;
    EXPECT_TRUE(has(r.out, "\n4 ")) << r.out;   // what arrived is there
    EXPECT_FALSE(has(r.out, "\n7 ")) << r.out;  // what did not is no value
    // No line carries the number 65535 for any group.
    EXPECT_FALSE(has(r.out, "65535"));
    // The output still loads: the missing groups stay unsent.
    orq::PidValues v;
    std::string err;
    // The partial output must parse back as PID text. Index 6 is group 7, and its P column is left
    // at kPidNoValue.
    ASSERT_TRUE(orq::parsePidText(r.out, &v, &err)) << err;
    EXPECT_EQ(v[6][0], orq::kPidNoValue);
}

// Each failure names its cause on stderr. Status 1 is for a link that cannot be used, and status 2
// is for a bad option.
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
    // /dev/null opens but is not a serial device, for pid write and for flash alike. A baud rate
    // of 99999999999 is rejected as an option before any port is opened.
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
    // A small capture file gives `decode --rx2set` a readable second argument, so the directory
    // passed to --rx2set is the only bad input.
    const std::string capture = writeTemp("capture.bin", std::string("\xAA\xAA\x05\x04\x0C\x1C\x00\xFA\x7F", 9));
    struct Case {
        std::string args;
        const char* reason;
    };
    // Directories as a file argument, as stdin, or as the --rx2set file, plus a closed stdin
    // ("<&-"), must each exit 2 with "cannot read" and the system's reason.
    for (const Case& c : {Case{"decode " + dir, "Is a directory"}, Case{"decode - < " + dir, "Is a directory"},
                          Case{"decode - <&-", "Bad file descriptor"},
                          Case{"decode --rx2set " + dir + " " + capture, "Is a directory"},
                          Case{"flash --port /dev/null " + dir, "Is a directory"},
                          Case{"pid write --port " + sim.path() + " " + dir, "Is a directory"}}) {
        const CliResult r = runOrq(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(has(r.err, "cannot read")) << c.args << ": " << r.err;
        EXPECT_TRUE(has(r.err, c.reason)) << c.args << ": " << r.err;
        // Also asserts that stdout holds no "没有变化" line.
        EXPECT_FALSE(has(r.out, "没有变化")) << c.args;  // nothing was sent
    }
}

// A file far larger than a firmware or a PID set is refused by its size,
// unread, and /dev/zero after the most either can hold (before: a 1 GiB
// file was read whole, 2-4 GB of memory, and /dev/zero ran until memory
// was gone).
TEST(Cli, InputsTooLargeForWhatTheyAreAreRefusedBeforeTheyAreRead) {
    SimProcess sim({});
    const std::string huge = tempPath("huge.bin");
    const int fd = open(huge.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    // off_t{1} << 40 is 1099511627776 bytes. The file is sized without writing data, so it can
    // only be refused by its reported size.
    ASSERT_EQ(ftruncate(fd, off_t{1} << 40), 0);  // a sparse terabyte
    close(fd);
    struct Case {
        std::string args, says;
    };
    // /dev/zero reports no size and never ends. It must be cut off at the same limits as the
    // sparse file: 16580365 bytes for flash and 1 MiB for a PID file.
    for (const Case& c : {Case{"flash --port /dev/null " + huge, "larger than 16580365 bytes"},
                          Case{"flash --port /dev/null /dev/zero", "larger than 16580365 bytes"},
                          Case{"pid write --port " + sim.path() + " " + huge, "larger than 1 MiB"},
                          Case{"pid write --port " + sim.path() + " /dev/zero", "larger than 1 MiB"}}) {
        const CliResult r = runOrq(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(has(r.err, c.says)) << c.args << ": " << r.err;
    }
    // Removes the sparse file so its size is not left in the temp directory.
    unlink(huge.c_str());
}

// Firmware as an ARM toolchain wrote it (built with the tests): the HEX, the
// S-record and the ELF each upload the bytes objcopy lays out; a damaged
// one is refused, with the line, before anything is sent.
TEST(Cli, FlashTakesHexSRecordAndElfAsToolchainsWriteThem) {
    const std::string dir = ORQ_FIRMWARE_DIR;
    std::ifstream binFile(dir + "/app.bin", std::ios::binary);
    // app.bin is the reference image that each of the other formats must upload byte for byte.
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(binFile)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(image.empty());
    char range[64];
    // Expected load range, assuming the image starts at 0x08004000. A 1000-byte image gives "at
    // 0x08004000-0x080043E7, 1000 bytes", since 0x08004000 + 999 = 0x080043E7.
    std::snprintf(range, sizeof range, "at 0x08004000-0x%08X, %zu bytes", static_cast<unsigned>(0x08004000 + image.size() - 1),
                  image.size());
    for (const char* name : {"app.hex", "app.srec", "app.elf"}) {
        SCOPED_TRACE(name);
        const std::string out = tempPath(std::string("written-") + name);
        std::remove(out.c_str());
        // Each format gets its own simulator and output file, so a result cannot carry over from
        // the previous format.
        SimProcess sim({"--baud", "921600", "--erase-ms", "20", "--flash-out", out});
        const CliResult r = runOrq("flash --port " + sim.path() + " --baud 921600 --attempt-ms 300 " + dir + "/" + name);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(has(r.err, range)) << r.err;
        EXPECT_EQ(waitForFile(out, image, 3000), image);
    }
    std::ifstream hexFile(dir + "/app.hex", std::ios::binary);
    std::string hex((std::istreambuf_iterator<char>(hexFile)), std::istreambuf_iterator<char>());
    hex.replace(hex.find('\n') + 2, 1, hex[hex.find('\n') + 2] == '0' ? "1" : "0");  // the second line's byte count
    const std::string out = tempPath("written-damaged");
    std::remove(out.c_str());
    SimProcess sim({"--flash-out", out});
    const CliResult r = runOrq("flash --port " + sim.path() + " --attempt-ms 100 " + writeTemp("damaged.hex", hex));
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(has(r.err, "line 2")) << r.err;
    EXPECT_FALSE(std::any_of(r.err.begin(), r.err.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) << r.err;
    // The flash-out file must not exist, showing that the damaged HEX was refused before anything
    // reached the simulator.
    EXPECT_NE(access(out.c_str(), F_OK), 0);
}

// With a verifying bootloader, --require-verify succeeds with no warning. Without a verdict, a
// plain flash succeeds with a warning, and --require-verify exits 3.
TEST(Cli, FlashSucceedsOnlyAsFarAsTheBootloaderConfirms) {
    std::vector<uint8_t> image(3000);
    std::mt19937 rng(5);
    for (auto& b : image) b = static_cast<uint8_t>(rng());
    const std::string fw = writeTemp("fw.bin", std::string(image.begin(), image.end()));
    {
        // The inner block ends this simulator before the one without verification is started.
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
    // Status 3 separates "written but unconfirmed" from a link failure (1) and bad input (2).
    EXPECT_EQ(strict.status, 3) << strict.out << strict.err;
}

TEST(Cli, CsvLogsALiveLinkForItsSeconds) {
    // The simulator sends at --rate 100 while csv asks for 50 on the Timer trigger. The row count
    // is checked against a range, not an exact number.
    SimProcess sim({"--baud", "500000", "--rate", "100"});
    const std::string out = tempPath("live.csv");
    const CliResult r = runOrq("csv --fields ACC_X,GYR_X --trigger Timer --rate 50 --port " + sim.path() +
                               " --baud 500000 --seconds 2 --out " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    // And over TCP, the same rows.
    const int port = freeLoopbackPort(false);
    SimProcess net({"--tcp", std::to_string(port), "--baud", "500000", "--rate", "100"});
    const std::string netOut = tempPath("live-tcp.csv");
    const CliResult n = runOrq("csv --fields ACC_X,GYR_X --trigger Timer --rate 50 --tcp 127.0.0.1:" + std::to_string(port) +
                               " --seconds 1 --out " + netOut);
    ASSERT_EQ(n.status, 0) << n.err;
    const std::string netFile = readFile(netOut);
    EXPECT_NE(netFile.find("\r\nACC_X,GYR_X,\r\n"), std::string::npos);
    // One second over TCP must give at least 25 lines, counting the header lines.
    EXPECT_GE(std::count(netFile.begin(), netFile.end(), '\n'), 25);
    const std::string file = readFile(out);
    int rows = 0;
    for (size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) ++rows;
    // Subtracting 4 from the CRLF count leaves data rows only, as counted by crlfLines.
    rows -= 4;  // the three leading lines and the empty last one
    EXPECT_GE(rows, 50);   // 2 s at 19 ms: 105
    EXPECT_LE(rows, 110);
    // The file ends with a data row's trailing comma and CRLF, then the empty last line.
    EXPECT_EQ(file.substr(file.size() - 5), ",\r\n\r\n");
    EXPECT_NE(file.find("\r\nACC_X,GYR_X,\r\n"), std::string::npos);
}

// The same commands over the network: TCP, and UDP that loses datagrams,
// against the simulator on loopback sockets.
TEST(Cli, PidAndFlashOverTcpAndUdp) {
    std::string file;
    for (int g = 1; g <= 18; ++g)
        file += std::to_string(g) + " " + std::to_string(g * 11) + " " + std::to_string(g * 13) + " " + std::to_string(g * 17) + "\n";
    const std::string pid = writeTemp("net-pid.txt", file);
    std::vector<uint8_t> image(8000);
    std::mt19937 rng(9);
    for (auto& b : image) b = static_cast<uint8_t>(rng());
    const std::string fw = writeTemp("net-fw.bin", std::string(image.begin(), image.end()));
    for (const char* kind : {"--tcp", "--udp"}) {
        SCOPED_TRACE(kind);
        const bool udp = std::string(kind) == "--udp";
        const int port = freeLoopbackPort(udp);
        const std::string out = tempPath(std::string("net-flash-") + (udp ? "udp" : "tcp"));
        std::remove(out.c_str());
        std::vector<std::string> args = {kind, std::to_string(port), "--baud", "921600", "--erase-ms", "50", "--flash-out", out};
        // Only UDP gets a 5% drop rate with a fixed seed, so the datagram path must retry. TCP
        // runs without loss.
        if (udp) args.insert(args.end(), {"--drop", "0.05", "--seed", "3"});
        SimProcess sim(args);
        // The simulator must be up on the loopback port before orq connects.
        ASSERT_TRUE(sim.ok());
        const std::string link = std::string(kind) + " 127.0.0.1:" + std::to_string(port);
        // A 200 ms attempt time leaves room for retries of dropped UDP datagrams.
        const CliResult w = runOrq("pid write --attempt-ms 200 " + link + " " + pid);
        ASSERT_EQ(w.status, 0) << w.out << w.err;
        const CliResult r = runOrq("pid read " + link);
        ASSERT_EQ(r.status, 0) << r.err;
        // Read-back must equal the whole file, because this file has no comment line.
        EXPECT_EQ(r.out, file);
        // The tool's own words on stderr are English (the link's line too).
        if (!udp) {
            EXPECT_TRUE(has(r.err, "TCP connected to 127.0.0.1:" + std::to_string(port))) << r.err;
        }
        EXPECT_FALSE(std::any_of(r.err.begin(), r.err.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            << r.err;
        const CliResult f = runOrq("flash --attempt-ms 300 " + link + " " + fw);
        ASSERT_EQ(f.status, 0) << f.out << f.err;
        EXPECT_EQ(waitForFile(out, image, 3000), image);
    }
}

TEST(Cli, NetworkAddressesThatAreNotOneAreRefused) {
    // A free port with nothing listening, so the connection is refused.
    const int closed = freeLoopbackPort(false);
    struct Case {
        std::string args;
        int status;
        const char* says;
    };
    // A bad port or a missing ":PORT" is a usage error (2). An unparsable host or a refused
    // connection exits 1. Every case leaves stdout empty.
    for (const Case& c : {Case{"pid read --tcp 127.0.0.1:0", 2, "a port from 1 to 65535"},
                          Case{"pid read --tcp 127.0.0.1:65536", 2, "a port from 1 to 65535"},
                          Case{"pid read --udp 127.0.0.1", 2, "HOST:PORT"},
                          Case{"pid read --tcp", 2, "HOST:PORT"},
                          Case{"pid read --tcp 1.2.3:5760", 1, "“1.2.3”"},
                          Case{"pid read --udp 300.0.0.1:14550", 1, "“300.0.0.1”"},
                          Case{"pid read --tcp 127.0.0.1:" + std::to_string(closed), 1, "cannot connect to 127.0.0.1"}}) {
        const CliResult r = runOrq(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_TRUE(has(r.err, c.says)) << c.args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
}

// Help is an answer: usage on stdout, status 0, for the tool and for every
// command, wherever --help stands among other (even incomplete) options.
TEST(Cli, HelpAndVersionAreAnswersNotErrors) {
    struct Case {
        const char* args;
        const char* says;
    };
    for (const Case& c : {Case{"--help", "usage: orq <command>"}, Case{"decode --help", "usage: orq decode"},
                          Case{"csv --fields ANGLE_X --help", "usage: orq csv"}, Case{"sim -h", "usage: orq sim"},
                          Case{"flash --port /dev/null --help", "usage: orq flash"},
                          Case{"pid --help", "usage: orq pid"}, Case{"pid write --help", "usage: orq pid"}}) {
        const CliResult r = runOrq(c.args);
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        // rfind with position 0 only matches at the start, so stdout must begin with the usage
        // line.
        EXPECT_EQ(r.out.rfind(c.says, 0), 0u) << c.args << ": " << r.out;
        EXPECT_TRUE(r.err.empty()) << c.args << ": " << r.err;
    }
    const CliResult v = runOrq("--version");
    EXPECT_EQ(v.status, 0);
    // ORQ_TEST_VERSION is a string literal joined at compile time, so the expected text is "orq
    // <version>\n" exactly.
    EXPECT_EQ(v.out, "orq " ORQ_TEST_VERSION "\n");
}

// Over UDP the board speaks first, and the link opens on its first
// datagram: those rows are recorded like the rest. Long --seconds (more
// milliseconds than an int holds) record until stopped.
TEST(CliOutputs, CsvOverUdpKeepsTheFirstDatagramAndRunsAsLongAsAsked) {
    // In milliseconds these are 2147484000, above INT_MAX (2147483647), and 4294968000, above
    // UINT32_MAX (4294967295). orq must record until SIGINT, not stop early or at once.
    for (const char* seconds : {"2147484", "4294968"}) {
        SCOPED_TRACE(seconds);
        const int port = freeLoopbackPort(true);
        const std::string out = tempPath("udp.csv");
        const std::string errPath = tempPath("udp.err");
        const std::string link = "127.0.0.1:" + std::to_string(port);
        std::remove(out.c_str());
        // orq runs as a child process rather than through runOrq, so the test can send datagrams
        // while it records and stop it with a signal.
        const pid_t orq = fork();
        if (orq == 0) {
            // stderr goes to a file so that it can be checked as empty at the end. Exit 126 means
            // the redirect failed and 127 means execl failed.
            if (!freopen(errPath.c_str(), "w", stderr)) _exit(126);
            execl(ORQ_BIN, ORQ_BIN, "csv", "--fields", "ACC_X", "--trigger", "ACC-Y", "--seconds", seconds, "--out",
                  out.c_str(), "--udp", link.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The recording's file is made just before the link listens; from
        // then on the port is asked until it is held.
        const std::string folder = out.substr(0, out.rfind('/') + 1);
        // Waits up to 5000 ms for the output file to appear, which comes just before the link
        // listens.
        ASSERT_TRUE(waitForFolder(folder, 5000, [&] { return access(out.c_str(), F_OK) == 0; }));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Polls the port with no sleep for up to 5 s. The assert below then decides whether it was
        // ever held.
        while (!udpListening(port) && std::chrono::steady_clock::now() < until) {
        }
        ASSERT_TRUE(udpListening(port));
        const int board = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(port));
        // Builds one datagram from the frames senser(from) to senser(from + count - 1), and
        // reports true only if sendto sent all of it.
        auto sendRows = [&](int from, int count) {
            Bytes d;
            for (int i = from; i < from + count; ++i) {
                const Bytes f = senser(static_cast<int16_t>(i));
                d.insert(d.end(), f.begin(), f.end());
            }
            return sendto(board, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == static_cast<ssize_t>(d.size());
        };
        ASSERT_TRUE(sendRows(0, 50));
        // The file is written out once a second: the first datagram's rows,
        // then (with orq still recording) the second's.
        EXPECT_TRUE(waitForFolder(folder, 5000, [&] { return crlfLines(readFile(out)) >= 3 + 50; }));
        ASSERT_TRUE(sendRows(50, 50));
        // The second batch brings the total to 3 + 100 while orq is still running.
        EXPECT_TRUE(waitForFolder(folder, 5000, [&] { return crlfLines(readFile(out)) >= 3 + 100; }));
        // SIGINT is how the long recording ends, and orq must still exit 0.
        kill(orq, SIGINT);
        int status = 0;
        waitpid(orq, &status, 0);
        close(board);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const std::string file = readFile(out);
        // 3 header lines, 100 rows, and the empty last line.
        EXPECT_EQ(crlfLines(file), 3 + 100 + 1);
        // The row "0," comes from frame 0, the first frame of the first datagram, so that datagram
        // was recorded and not only used to open the link.
        EXPECT_NE(file.find("\r\n0,\r\n"), std::string::npos);
        // Nothing at all may be written on stderr during the recording.
        EXPECT_EQ(readFile(errPath), "");
    }
}
