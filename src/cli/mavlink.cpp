// orq mavlink: the board as a MAVLink 2 vehicle over UDP, without a window,
// for a small computer beside the field.
#include <QElapsedTimer>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <string>

#include "cli.h"
#include "link_cli.h"
#include "mavlink_bridge.h"

namespace orq {

namespace {

// The exit statuses listed here are the ones runMavlink returns: usage errors give 2, link
// failures 1.
const char kUsage[] =
    "usage: orq mavlink (--port DEVICE [--baud N] | --tcp HOST:PORT | --udp HOST:PORT | FILE)\n"
    "                   [--to HOST:PORT] [--sysid N] [--seconds S] [--attempt-ms MS]\n"
    "Presents the board as a MAVLink 2 vehicle (component 1) over UDP: its telemetry goes to\n"
    "the ground station at --to (default 127.0.0.1:14550, where ground stations listen), replies\n"
    "go to whoever asked. Parameters PID1_P .. PID18_D are the board's PID values; a change is\n"
    "written to the board with its acknowledgement. Calibrations a ground station starts reach\n"
    "the board.\n"
    "FILE: a capture (.orqcap) or raw bytes (paced by --baud), played as it was recorded.\n"
    "Exit status: 0 at the end of --seconds, of FILE or on Ctrl+C; 1 when the link cannot be\n"
    "opened or is lost; 2 for bad usage.\n";

int usage(const std::string& msg) { return usageError("mavlink", msg, kUsage); }

// Set from catchStopSignals's handler and read by the poll timer. sig_atomic_t and volatile make
// that shared write permitted in a signal handler.
volatile std::sig_atomic_t g_interrupted = 0;

}  // namespace

// Takes its own three options first and passes everything else to parseLinkOptions with no link
// required, so a lone FILE can stand in for one.
int runMavlink(int argc, char** argv) {
    if (helpRequested(argc, argv, kUsage)) return 0;
    std::string to = main_set::kMavlinkOutTarget.fallback;
    long long sysid = mav::kDefaultSysId, seconds = 0;
    std::vector<std::string> linkArgs;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--to" || a == "--sysid" || a == "--seconds") {
            if (i + 1 >= argc) return usage(a + " needs a value");
            const char* v = argv[++i];
            // The parsed peer only checks --to. The text itself is what reaches bridge.start.
            MavPeer peer;
            if (a == "--to") {
                if (!parseMavlinkTarget(QString::fromLocal8Bit(v), &peer)) return usage("--to needs HOST:PORT with an IPv4 address, not \"" + std::string(v) + "\"");
                to = v;
            } else if (a == "--sysid") {
                if (!parseCount(v, &sysid) || sysid < 1 || sysid > 255) return usage("--sysid needs a system id from 1 to 255");
            } else if (!parseCount(v, &seconds) || seconds < 1 || seconds > 100000000) {
                return usage("--seconds needs a whole number of seconds");
            }
        } else {
            linkArgs.push_back(a);
        }
    }
    LinkOptions lo;
    std::string err;
    std::vector<char*> largv;
    for (std::string& a : linkArgs) largv.push_back(a.data());
    std::vector<std::string> rest = parseLinkOptions(static_cast<int>(largv.size()), largv.data(), &lo, &err, false);
    if (!err.empty()) return usage(err);
    if (lo.port.empty()) {
        // With no link, exactly one leftover is allowed, and it must not look like an option. A
        // lone "-" passes the check.
        if (rest.size() != 1 || (rest[0].size() > 1 && rest[0][0] == '-'))
            return usage(rest.empty() ? "name a link (--port, --tcp, --udp) or a FILE" : "unexpected " + rest[0]);
        // A FILE is played as a replay, with the file path carried in the port field.
        lo.kind = "REPLAY";
        lo.port = rest[0];
    } else if (!rest.empty()) {
        return usage("unexpected " + rest[0] + " after a link");
    }

    // The session also creates the QCoreApplication whose event loop runs below.
    LinkSession s(lo);
    // Standard output says where the vehicle is; what happens goes to
    // stderr, as a log.
    s.link->addLog = [](const QString& line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); };
    // Failing to open the link is exit status 1, not a usage error.
    if (!s.open(&err)) return commandError("mavlink", err, 1);
    MavlinkBridge bridge(*s.link, s.rx);
    QString why;
    if (!bridge.start(QString::fromStdString(to), static_cast<int>(sysid), &why))
        return commandError("mavlink", why.toStdString(), 1);
    // The first line says where the vehicle is, for whoever started it.
    std::printf("vehicle %lld on UDP port %u, telemetry to %s\n", sysid, static_cast<unsigned>(bridge.localPort()),
                to.c_str());
    std::fflush(stdout);
    // The bridge is the connection's context, so the callback goes away with the bridge.
    QObject::connect(&bridge, &MavlinkBridge::groundStationsChanged, &bridge, [](int n) {
        std::fprintf(stderr, "orq mavlink: %d ground station%s heard in the last 5 s\n", n, n == 1 ? "" : "s");
    });

    catchStopSignals(&g_interrupted);
    QElapsedTimer running;
    running.start();
    int status = 0;
    QTimer poll;
    // Runs every 20 ms. A lost link sets status 1. Ctrl+C, the --seconds limit (5 s is 5000 ms
    // elapsed) or the end of a replay quits with status left at 0. Otherwise the loop keeps
    // running.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!s.link->Link_OK) {
            std::fprintf(stderr, "orq mavlink: the link to %s was lost\n", lo.port.c_str());
            status = 1;
        } else if (!g_interrupted && !(seconds && running.elapsed() >= seconds * 1000) &&
                   !(s.link->replay() && s.link->replay()->atEnd())) {
            return;
        }
        s.app().quit();
    });
    poll.start(20);
    s.app().exec();
    // The counters are read before the bridge is stopped and the link closed, and printed after.
    const MavlinkVehicle& v = *bridge.vehicle();
    const unsigned long long sent = v.messagesSent(), taken = v.messagesTaken(), bad = v.badDatagrams();
    // Drops the bridge's signal connections before stop, so the ground-station callback does not
    // run while it shuts down.
    bridge.disconnect();
    bridge.stop();
    s.link->close();
    std::fprintf(stderr, "orq mavlink: %llu messages sent, %llu taken from ground stations, %llu bad datagrams ignored\n",
                 sent, taken, bad);
    return status;
}

}  // namespace orq
