// The `orq decode` command as scripts use it.
#include <poll.h>

#include "capture.h"
#include "cli_run.h"
#include "frames.h"
#include "helpers.h"
#include "mavlink.h"
#include "sim_process.h"

using namespace orq;
using namespace orq::test;

namespace {

// `orq decode ARGS`, with what it wrote on stderr after what it wrote on stdout.
struct CliRun {
    int status;
    std::string out;
};
CliRun run(const std::string& args) {
    const CliResult r = runOrq("decode " + args);
    return {r.status, r.out + r.err};
}

}  // namespace

// Scripts parse this output: it stays the same, byte for byte, for the same
// capture and options.
TEST(DecodeCli, OutputOfTheRecordedCapturesIsUnchanged) {
    const std::string src = ORQ_SOURCE_DIR;
    const std::string mixed = src + "/tests/data/mixed-capture.bin";
    const std::string sim = src + "/resources/samples/sim-capture.bin";
    const std::string rx2set = src + "/resources/samples/RX2SET-sim.INI";
    struct Case {
        const char* name;
        std::string args;
    };
    for (const Case& c : {Case{"decode-sim.json", sim},
                          Case{"decode-chunk13-nosum.json", "--chunk 13 --no-sum-check " + mixed},
                          Case{"decode-events-rx2set.json", "--events --rx2set " + rx2set + " " + mixed},
                          Case{"decode-hid-chunk1.json", "--hid --events --chunk 1 " + mixed},
                          Case{"decode-sim-rx2set-events.json", "--rx2set " + rx2set + " --events " + sim}})
        EXPECT_TRUE(matchesGolden(runOrq("decode " + c.args).out, c.name));
}

TEST(DecodeCli, PrintsRecordCountersPidAndMailboxes) {
    Bytes bad = report(fn::POWER, {0, 0, 0, 0});
    bad.back() ^= 1;
    // The bad POWER frame at the end: its header is a checksum error, then
    // four of its bytes are judged bad and four stay unjudged.
    const Bytes capture = concat({
        {0x3F},
        report(fn::STATUS, {0xFF, 0x9C, 0, 0, 0, 0, 0, 0, 0, 0x64, 1, 1}),
        {0xAA, 0xAA, 0x05, 0x04, 0x0C, 0x1C, 0x00, 0xFA, 0x7F},
        report(0x10, {0x00, 0x64, 0xFF, 0xFF, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9}),
        report(fn::CHECK, {0x10, 0x8A}),
        report(fn::IAP_REPLY, {2, 0x55, 0x00, 0x07}),
        report(fn::GPSDATA, {3, 12, 0x07, 0x5B, 0xCD, 0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
        bad,
    });
    const std::string file = writeTemp("capture.bin", capture);
    for (const char* chunk : {"", "--chunk 1", "--chunk 7"}) {
        const CliRun r = run(std::string(chunk) + " " + file);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(has(r.out, "{\"bytes\":" + std::to_string(capture.size()) + ",\"frames\":6,\"bad_bytes\":5,\"sum_errors\":1,"))
            << r.out;
        EXPECT_TRUE(has(r.out, "\"ANGLE_X\":-1,")) << r.out;
        EXPECT_TRUE(has(r.out, "\"ALT_USE\":1,"));
        EXPECT_TRUE(has(r.out, "\"FLY_ARMED\":true"));
        EXPECT_TRUE(has(r.out, "\"PLANE_VOTAGE\":31,\"PLANE_CURRENT\":2.5,"));
        EXPECT_TRUE(has(r.out, "\"Gps_Data\":{\"Sta\":3,\"Svn\":12,\"Lat\":12.3456789,"));
        EXPECT_TRUE(has(r.out, "\"USER_DATA\":[0,0,0,"));
        EXPECT_TRUE(has(r.out, "\"DATA_ERROR\":true"));
        EXPECT_TRUE(has(r.out, "\"pid\":[[100,65535,3],[4,5,6],[7,8,9],[65535,65535,65535],"));
        EXPECT_TRUE(has(r.out, "\"check\":{\"Data_Check_Get_Fream\":16,\"Data_Check_Get\":138}"));
        EXPECT_TRUE(has(r.out, "\"iap\":{\"Data_IAPCommand\":2,\"Data_IAPCommand_Data1\":85,\"Data_IAPCommand_Data2\":7}"));
    }
    const CliRun events = run("--events --no-sum-check " + file);
    ASSERT_EQ(events.status, 0);
    EXPECT_TRUE(has(events.out, "{\"bad_byte\":\"3F\"}\n{\"fn\":\"01\",\"len\":12}\n{\"fn\":\"05\",\"len\":4}\n"))
        << events.out;
    EXPECT_TRUE(has(events.out, "\"frames\":7,\"bad_bytes\":1,\"sum_errors\":0"));
}

TEST(DecodeCli, HidSkipsZeroPaddingSilently) {
    const std::string file = writeTemp("hid.bin", concat({Bytes(5, 0), report(fn::POWER, {0, 100, 0, 0}), Bytes(9, 0)}));
    EXPECT_TRUE(has(run("--hid " + file).out, "\"bad_bytes\":0"));
    EXPECT_TRUE(has(run(file).out, "\"bad_bytes\":10"));  // four trailing zeros stay unjudged
}

TEST(DecodeCli, UserFramesFromRx2set) {
    const std::string ini = ::testing::TempDir() + "RX2SET.INI";
    std::ofstream(ini) << "[帧设置0]\n使能=1\n数据类型0=4\n[数据设置0]\n数据帧=0\n数据地址=0\n";
    const std::string file = writeTemp("user.bin", report(0xF1, {0x7F, 0xC0, 0, 0}));
    const CliRun r = run("--rx2set " + ini + " " + file);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(has(r.out, "\"USER_DATA\":[\"NaN\",0,")) << r.out;
    EXPECT_TRUE(has(run(file).out, "\"USER_DATA\":[0,0,"));
}

TEST(DecodeCli, BadUsageAndUnreadableFilesExitTwoWithOneLine) {
    for (const char* args : {"/no/such/file", "--chunk 0 x", "--chunk abc x", "--bogus x", "", "--rx2set /no/such.ini x"}) {
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_TRUE(has(r.out, "orq decode: ")) << args;
    }
}

// On a live stream (`cat /dev/ttyUSB0 | orq decode --events -`) the events
// come out as the frames arrive, not at the end of the input.
TEST(DecodeCli, EventsOfALiveStreamAppearAsFramesArrive) {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        execl(ORQ_BIN, ORQ_BIN, "decode", "--events", "-", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    const Bytes power = {0xAA, 0xAA, 0x05, 0x04, 0x0C, 0x1C, 0x00, 0xFA, 0x7F};
    ASSERT_EQ(write(in[1], power.data(), power.size()), static_cast<ssize_t>(power.size()));
    std::string got;
    char buf[4096];
    pollfd p{out[0], POLLIN, 0};
    while (!has(got, "\n") && poll(&p, 1, 5000) > 0) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, "{\"fn\":\"05\",\"len\":4}\n");  // while the input is still open
    close(in[1]);
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(has(got, "{\"bytes\":9,\"frames\":1,")) << got;
}

// A capture of the simulated flow sensor, in both MAVLink versions, read by
// the command and by the monitor itself.
TEST(DecodeCli, MavlinkReportOfASimulatorCapture) {
    auto number = [](const std::string& json, const std::string& key, size_t from) {
        const size_t at = json.find("\"" + key + "\":", from);
        return at == std::string::npos ? std::string("?") : json.substr(at + key.size() + 3, json.find_first_of(",}", at) - at - key.size() - 3);
    };
    for (const char* version : {"1", "2"}) {
        SimProcess sim({"--mavlink", version, "--rate", "100", "--baud", "921600"});
        ASSERT_TRUE(sim.ok());
        PtyClient pty(sim.path());
        std::string capture;
        pty.pump(1000, [&](const uint8_t* d, size_t n) { capture.append(reinterpret_cast<const char*>(d), n); });
        const std::string path = writeTemp("mavlink.bin", capture);
        const CliResult r = runOrq("decode --mavlink " + path);
        ASSERT_EQ(r.status, 0) << r.err;
        MavlinkMonitor m;
        m.MAV_DATA_ANL(reinterpret_cast<const uint8_t*>(capture.data()), capture.size());
        ASSERT_GT(m.flowRadMessages, 50u) << version;
        const size_t mav = r.out.find("\"mavlink\":{");
        ASSERT_NE(mav, std::string::npos) << r.out;
        EXPECT_EQ(number(r.out, "messages", mav), std::to_string(m.messages));
        EXPECT_EQ(number(r.out, "messages_v2", mav), version[0] == '2' ? std::to_string(m.messages) : "0");
        EXPECT_EQ(number(r.out, "crc_errors", mav), "0");
        EXPECT_EQ(number(r.out, "last_seq", mav), std::to_string(m.mav_last_seq));
        EXPECT_EQ(number(r.out, "lost", mav), std::to_string(m.MAV_DATA_LOST));
        const size_t rad = r.out.find("\"optical_flow_rad\":{", mav);
        ASSERT_NE(rad, std::string::npos);
        EXPECT_EQ(number(r.out, "time_usec", rad), std::to_string(m.MAV_DATA_optical_flow_rad.time_usec));
        EXPECT_EQ(number(r.out, "integration_time_us", rad), "20000");
        // The extension fields, which only MAVLink 2 carries.
        const size_t flow = r.out.find("\"optical_flow\":{", mav);
        ASSERT_NE(flow, std::string::npos);
        const std::string rateX = number(r.out, "flow_rate_x", flow);
        if (version[0] == '2')
            EXPECT_NE(rateX, "0") << r.out;
        else
            EXPECT_EQ(rateX, "0") << r.out;
        // Every figure is the same however the file is read.
        for (const char* chunk : {"1", "3", "64", "4096"})
            EXPECT_EQ(runOrq(std::string("decode --mavlink --chunk ") + chunk + " " + path).out, r.out) << chunk;
    }
    // Without the option the report has no MAVLink part.
    EXPECT_EQ(runOrq("decode " + writeTemp("empty.bin", std::string())).out.find("mavlink"), std::string::npos);
}

// A capture decodes as the bytes it holds; a crash's cut record is skipped
// with a warning; a capture of another version or with half a header is
// refused, never taken for raw bytes.
TEST(DecodeCli, CaptureFilesDecodeAsTheBytesTheyHold) {
    const std::string raw = readFile(std::string(ORQ_SOURCE_DIR) + "/resources/samples/sim-capture.bin");
    const std::string path = tempPath("sim.orqcap");
    {
        CaptureWriter w;
        std::string err;
        ASSERT_TRUE(w.open(path, 1700000000000000ull, &err)) << err;
        // Chunks as a link delivers them: uneven.
        size_t at = 0;
        for (uint64_t i = 0; at < raw.size(); ++i) {
            const size_t n = std::min(raw.size() - at, static_cast<size_t>(1 + (i * 37) % 300));
            w.write(i * 1000, reinterpret_cast<const uint8_t*>(raw.data() + at), n);
            at += n;
        }
    }
    const CliResult plain = runOrq("decode --chunk 1 " + writeTemp("sim.bin", raw));
    ASSERT_EQ(plain.status, 0);
    const CliResult cap = runOrq("decode --chunk 1 " + path);
    EXPECT_EQ(cap.status, 0) << cap.err;
    EXPECT_EQ(cap.out, plain.out);
    EXPECT_EQ(runOrq("decode --chunk 1 - < " + path).out, plain.out);

    // A crash in the middle of the last record.
    std::string cut = readFile(path);
    cut += std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x09\x00\x00\x00\xAA\xAA", 14);
    const CliResult crashed = runOrq("decode --chunk 1 " + writeTemp("cut.orqcap", cut));
    EXPECT_EQ(crashed.status, 0) << crashed.err;
    EXPECT_EQ(crashed.out, plain.out);
    EXPECT_TRUE(has(crashed.err, "cut short (14 bytes); it is skipped")) << crashed.err;

    struct Case {
        std::string bytes;
        const char* says;
    };
    for (const Case& c : {Case{std::string("ORQCAP\x00\x02", 8) + std::string(8, '\0'), "another version (2)"},
                          Case{std::string("ORQCAP\x00\x01\x00\x00", 10), "header is cut short"},
                          Case{std::string("ORQCAP", 6), "header is cut short"}}) {
        const CliResult r = runOrq("decode " + writeTemp("bad.orqcap", c.bytes));
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_TRUE(has(r.err, c.says)) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// A regular file is read where it lies, a few megabytes at a time; a pipe
// is read as it comes. Both must give the receive path the same pieces:
// across window edges, with chunks that do not divide a window or a page,
// and for raw bytes as for a capture.
TEST(DecodeCli, LargeFilesDecodeAsTheirBytesDoThroughAPipe) {
    const std::string sample = readFile(std::string(ORQ_SOURCE_DIR) + "/resources/samples/sim-capture.bin");
    std::string raw;
    while (raw.size() < (9u << 20)) raw += sample;
    raw += sample.substr(0, 1234);  // ends inside a frame
    const std::string rawPath = writeTemp("large.bin", raw);
    const std::string capPath = tempPath("large.orqcap");
    {
        CaptureWriter w;
        std::string err;
        ASSERT_TRUE(w.open(capPath, 1700000000000000ull, &err)) << err;
        for (size_t at = 0, i = 0; at < raw.size(); ++i) {
            const size_t n = std::min(raw.size() - at, static_cast<size_t>(1 + (i * 7919) % 4096));
            w.write(i * 1000, reinterpret_cast<const uint8_t*>(raw.data() + at), n);
            at += n;
        }
    }
    for (const std::string chunk : {"4096", "1000", "3"}) {
        const CliResult piped = runOrq("decode --chunk " + chunk + " - < " + rawPath);
        ASSERT_EQ(piped.status, 0) << piped.err;
        EXPECT_TRUE(has(piped.out, "\"bytes\":" + std::to_string(raw.size()))) << piped.out.substr(0, 80);
        EXPECT_EQ(runOrq("decode --chunk " + chunk + " " + rawPath).out, piped.out) << "chunk " << chunk;
        const CliResult cap = runOrq("decode --chunk " + chunk + " " + capPath);
        EXPECT_EQ(cap.status, 0) << cap.err;
        EXPECT_EQ(cap.out, runOrq("decode --chunk " + chunk + " - < " + capPath).out) << "chunk " << chunk;
    }
}
