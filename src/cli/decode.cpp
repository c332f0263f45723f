// orq decode: feeds a capture through the receive path as a link would and
// prints the resulting record as JSON.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"
#include "file_io.h"
#include "ini_file.h"
#include "json_out.h"
#include "mavlink.h"
#include "pid_table.h"
#include "receiver.h"

namespace orq {

namespace {

// One JSON line per framing outcome, for --events.
class EventPrinter : public FrameSubscriber {
public:
    // fn is printed as two hex digits and len in decimal, one JSON object per line.
    void onFrame(const FrameView& f) override { std::printf("{\"fn\":\"%02X\",\"len\":%u}\n", f.fn, f.len); }
    void onBadByte(uint8_t b) override { std::printf("{\"bad_byte\":\"%02X\"}\n", b); }
    void onSumError(const uint8_t*, uint8_t fnCode, uint8_t len) override {
        std::printf("{\"sum_error\":\"%02X\",\"len\":%u}\n", fnCode, len);
    }
};

// Shown by --help on stdout and after each usage error on stderr.
const char kUsage[] =
                 "usage: orq decode [--chunk N] [--hid] [--no-sum-check] [--rx2set FILE] [--events] [--mavlink] FILE|-\n"
                 "  --mavlink  also look for MAVLink messages, as the station's MavLink switch does\n";

int usage(const std::string& msg) { return usageError("decode", msg, kUsage); }

}  // namespace

// Sets up the subscribers and switches on one Receiver, feeds the whole input through it, then
// prints a single JSON summary of the counters, the record, the PID table, the acknowledgement
// fields and, when asked, the MAVLink result.
int runDecode(int argc, char** argv) {
    if (helpRequested(argc, argv, kUsage)) return 0;
    size_t chunk = 4096;
    bool hid = false, sumCheck = true, events = false, mavlink = false;
    std::string rx2set, file;
    bool haveFile = false;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--chunk") {
            if (i + 1 >= argc) return usage("--chunk needs a number");
            long long n = 0;
            // The value must be a plain decimal from 1 to kMaxChunk; signs and other text fail
            // parseCount.
            if (!parseCount(argv[++i], &n) || n < 1 || n > kMaxChunk)
                return usage("--chunk must be a whole number from 1 to " + std::to_string(kMaxChunk));
            chunk = static_cast<size_t>(n);
        } else if (a == "--hid") {
            hid = true;
        } else if (a == "--no-sum-check") {
            sumCheck = false;
        } else if (a == "--events") {
            events = true;
        } else if (a == "--mavlink") {
            mavlink = true;
        } else if (a == "--rx2set") {
            if (i + 1 >= argc) return usage("--rx2set needs a file");
            rx2set = argv[++i];
        } else if (a.size() > 1 && a[0] == '-' ) {
            return usage("unknown option " + a);
        } else {
            if (haveFile) return usage("only one input file");
            file = a;
            haveFile = true;
        }
    }
    if (!haveFile) return usage("no input file");

    Receiver rx;
    MavlinkMonitor mav;
    // The MAVLink monitor is subscribed to the raw chunks rather than to framed events.
    if (mavlink) rx.subscribeChunks(&mav);
    EventPrinter printer;
    // Events are printed while the input is fed, so they come before the summary line.
    if (events) rx.subscribe(&printer);
    // As the settings page shows them, 65535 until a report arrives.
    PidTable pid;
    rx.subscribe(&pid);
    // Both switches are set before any byte is fed, so they apply to the whole input.
    rx.sw.hid = hid;
    rx.sw.sumCheck = sumCheck;
    if (!rx2set.empty()) {
        IniFile ini;
        std::string err;
        if (ini.load(rx2set, &err) != ReadResult::Ok) {
            std::fprintf(stderr, "orq decode: %s\n", err.c_str());
            return 2;
        }
        rx.user.load(ini);
    }

    const bool stdinput = file == "-";
    const std::string name = stdinput ? "standard input" : file;
    const int fd = stdinput ? 0 : open(file.c_str(), O_RDONLY);
    std::string err;
    if (fd < 0) {
        std::fprintf(stderr, "orq decode: %s\n", readError(name, errno).c_str());
        return 2;
    }
    // No afterBlock and no stop flag are given, so the read runs to end of input or to an error.
    const bool ok = feedInput(fd, chunk, rx, &err);
    if (!stdinput) close(fd);
    if (!ok) {
        // Stdout is flushed before the error so that event lines already printed appear before the
        // message.
        std::fflush(stdout);
        std::fprintf(stderr, "orq decode: cannot read %s: %s\n", name.c_str(), err.c_str());
        return 2;
    }

    // The summary is built in one string and written only after the feed has succeeded.
    std::string out = "{\"bytes\":" + std::to_string(rx.RX_BYTE_CNT) + ",\"frames\":" + std::to_string(rx.framesAccepted) +
                      ",\"bad_bytes\":" + std::to_string(rx.badBytes) + ",\"sum_errors\":" + std::to_string(rx.sumErrors) +
                      ",\"record\":" + recordJson(rx.rec) + ",\"pid\":[";
    // Eighteen entries, each printed as a triple [a,b,c] from pid.values.
    for (int g = 0; g < 18; ++g) {
        if (g) out += ',';
        const auto& v = pid.values[static_cast<size_t>(g)];
        out += "[" + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "]";
    }
    // The acknowledgement fields are atomics and are read through load().
    out += "],\"check\":{\"Data_Check_Get_Fream\":" + std::to_string(rx.ack.Data_Check_Get_Fream.load()) +
           ",\"Data_Check_Get\":" + std::to_string(rx.ack.Data_Check_Get.load()) +
           "},\"iap\":{\"Data_IAPCommand\":" + std::to_string(rx.ack.Data_IAPCommand.load()) +
           ",\"Data_IAPCommand_Data1\":" + std::to_string(rx.ack.Data_IAPCommand_Data1.load()) +
           ",\"Data_IAPCommand_Data2\":" + std::to_string(rx.ack.Data_IAPCommand_Data2.load()) + "}";
    if (mavlink) out += ",\"mavlink\":" + mavlinkJson(mav);
    out += "}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

}  // namespace orq
