// orq csv: the CSV recorder without a window: a capture (or standard input)
// turned into the very file the station's EXCEL page writes for the same
// frames, or a live link logged until a time is up or Ctrl+C.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "csv_recorder.h"
#include "csv_session.h"
#include "file_io.h"
#include "frames.h"
#include "ini_file.h"

#ifdef ORQ_WITH_LINK
#include <QElapsedTimer>
#include <QTimer>

#include "link_cli.h"
#endif

namespace orq {

namespace {

// Shown by --help on stdout and after every usage error on stderr.
const char kUsage[] =
    "usage: orq csv --fields NAMES --trigger ITEM [--rate N] [--rx2set FILE] [--chunk N] [--out FILE] [--plain [--crlf]]\n"
    "               (FILE | - | --port DEVICE [--baud N] | --tcp HOST:PORT | --udp HOST:PORT) [--seconds S]\n"
    "  NAMES  comma-separated column names: USER_DATA1..USER_DATA20, ACC_X, ACC_Y, ACC_Z, GYR_X, GYR_Y,\n"
    "         GYR_Z, MAG_X, MAG_Y, MAG_Z, Angle_ROL, Angle_PIT, Angle_YAW\n"
    "  ITEM   Timer (live links only), User_Data1..User_Data20, ACC-X .. MAG-Z, Angle-ROL, Angle-PIT, Angle-YAW\n"
    "  --rate rows per second for Timer, 1..500 (default 100): a row every 1000/N ms truncated, less one\n"
    "         (100 gives about 111 rows a second, as the EXCEL page); --out FILE (default standard output)\n"
    "  --plain CSV as data tools read it: the heading line alone, commas between values only, LF line\n"
    "         ends (--crlf: CR LF); without it, the station's own form (banner, trailing commas, CR LF)\n";

int usage(const std::string& msg) { return usageError("csv", msg, kUsage); }

// Set by the stop-signal handler through catchStopSignals; both the file path and the live path
// poll it.
volatile std::sig_atomic_t g_interrupted = 0;

// Empty parts are dropped, so "ACC_X,,ACC_Y," yields two names and an empty string yields none.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= s.size()) {
        const size_t comma = s.find(',', at);
        const std::string part = s.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (!part.empty()) out.push_back(part);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return out;
}

// The event index is the item's position in csvEventItems, which is passed on to
// CsvSession::start; an unknown name gives -1.
int triggerIndex(const std::string& name) {
    size_t n = 0;
    const char* const* items = csvEventItems(&n);
    for (size_t i = 0; i < n; ++i)
        if (name == items[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Parses every option first, validates the combination, then records either from a file or
// standard input fed through feedInput, or from a live link driven by a Qt event loop.
int runCsv(int argc, char** argv) {
    if (helpRequested(argc, argv, kUsage)) return 0;
    std::string fields, trigger, rx2set, out = "-", input, port, portOption, baud = "115200";
    long long rate = 100, chunk = 4096, seconds = 0;
    bool haveInput = false, haveSeconds = false, plain = false, crlf = false;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i past the consumed value, so the outer loop resumes after it.
        auto value = [&](std::string* v) {
            if (i + 1 >= argc) return false;
            *v = argv[++i];
            return true;
        };
        // i is advanced even when the value is rejected, but every caller then returns a usage
        // error.
        auto count = [&](long long* v, long long lo, long long hi) {
            return i + 1 < argc && parseCount(argv[++i], v) && *v >= lo && *v <= hi;
        };
        if (a == "--fields") {
            if (!value(&fields)) return usage("--fields needs column names");
        } else if (a == "--trigger") {
            if (!value(&trigger)) return usage("--trigger needs an item");
        } else if (a == "--rate") {
            if (!count(&rate, 1, 500)) return usage("--rate needs rows per second from 1 to 500");
        } else if (a == "--rx2set") {
            if (!value(&rx2set)) return usage("--rx2set needs a file");
        } else if (a == "--chunk") {
            if (!count(&chunk, 1, kMaxChunk)) return usage("--chunk must be a whole number from 1 to " + std::to_string(kMaxChunk));
        } else if (a == "--out") {
            if (!value(&out)) return usage("--out needs a file");
        } else if (a == "--plain") {
            plain = true;
        } else if (a == "--crlf") {
            crlf = true;
        } else if (isLinkOption(a)) {
            // A later link option replaces an earlier one; portOption remembers which kind was
            // given.
            if (!value(&port)) return usage(a + (a == "--port" ? " needs a device" : " needs HOST:PORT"));
            portOption = a;
        } else if (a == "--baud") {
            long long b = 0;
            if (!count(&b, 1, 12000000)) return usage("--baud needs a rate from 1 to 12000000");
            // Baud is kept as text because it is handed back to parseLinkOptions as an argument.
            baud = std::to_string(b);
        } else if (a == "--seconds") {
            if (!count(&seconds, 1, 100000000)) return usage("--seconds needs a whole number of seconds");
            haveSeconds = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage("unknown option " + a);
        } else {
            if (haveInput) return usage("only one input file");
            input = a;
            haveInput = true;
        }
    }
    if (fields.empty()) return usage("--fields is required");
    if (trigger.empty()) return usage("--trigger is required");
    std::vector<int> columns;
    // Columns keep the order given on the command line; a repeated name gives a repeated column.
    for (const std::string& f : split(fields)) {
        const int c = csvColumnIndex(f);
        if (c < 0) return usage("unknown field \"" + f + "\"");
        columns.push_back(c);
    }
    const int event = triggerIndex(trigger);
    if (event < 0) return usage("unknown trigger \"" + trigger + "\"");
    const bool live = !port.empty();
    // Exactly one source is allowed: a port with no file, or a file with no port.
    if (live == haveInput) return usage(live ? "a capture file and --port together" : "no input: FILE, - or --port DEVICE");
    if (!live && event == csv_event::TIMER)
        return usage("the Timer trigger needs a live link (--port): a capture has no clock");
    if (!live && haveSeconds) return usage("--seconds needs --port");
    if (crlf && !plain) return usage("--crlf goes with --plain (the station's form always has CR LF)");
    // Without --plain the station form is used, and --crlf only picks the line end of the plain
    // form.
    const CsvForm form = !plain ? CsvForm::Station : crlf ? CsvForm::PlainCrLf : CsvForm::Plain;

    IniFile ini;
    // Without --rx2set the IniFile stays empty, and begin still loads rx.user from it.
    if (!rx2set.empty()) {
        std::string err;
        if (ini.load(rx2set, &err) != ReadResult::Ok) {
            std::fprintf(stderr, "orq csv: %s\n", err.c_str());
            return 2;
        }
    }

    // The recording on a receive path, as the EXCEL page makes it.
    auto begin = [&](Receiver& rx, CsvSession& session) {
        // The trigger is subscribed before start, so a failed start still leaves it for end to
        // unsubscribe.
        rx.user.load(ini);
        rx.subscribe(session.trigger());
        std::string err;
        if (!session.start(out, columns, event, &err, form)) {
            std::fprintf(stderr, "orq csv: %s\n", err.c_str());
            return false;
        }
        return true;
    };
    // A failed stop turns any status into 1, so an unfinished file is never reported as success.
    auto end = [&](Receiver& rx, CsvSession& session, int status) {
        rx.unsubscribe(session.trigger());
        std::string err;
        if (!session.stop(&err)) {
            std::fprintf(stderr, "orq csv: %s\n", err.c_str());
            return 1;
        }
        return status;
    };

    if (!live) {
        const bool stdinput = input == "-";
        const int fd = stdinput ? 0 : open(input.c_str(), O_RDONLY);
        if (fd < 0) {
            std::fprintf(stderr, "orq csv: %s\n", readError(input, errno).c_str());
            return 2;
        }
        Receiver rx;
        CsvSession session(rx.rec);
        // If begin fails, the feed is skipped and end still runs to unsubscribe and stop the
        // session.
        int status = begin(rx, session) ? 0 : 1;
        std::string err;
        // Ctrl+C or a termination request on a live standard input: the
        // bytes read so far become rows, and the file ends properly.
        catchStopSignals(&g_interrupted);
        // The afterBlock callback lets the session write rows that are due between reads, not only
        // at the end.
        if (status == 0 && !feedInput(fd, static_cast<size_t>(chunk), rx, &err, [&] { session.flushIfDue(); }, &g_interrupted)) {
            std::fprintf(stderr, "orq csv: cannot read %s: %s\n", stdinput ? "standard input" : input.c_str(), err.c_str());
            status = 2;
        }
        if (!stdinput) close(fd);
        // A failed write gives status 1 even after a read error had set 2.
        if (session.failed()) status = 1;
        return end(rx, session, status);
    }
#ifdef ORQ_WITH_LINK
    LinkOptions lo;
    std::string linkError;
    // The link options are rebuilt as an argv so parseLinkOptions can validate them as the other
    // commands do.
    std::vector<std::string> linkArgs = {portOption, port, "--baud", baud};
    std::vector<char*> linkArgv;
    for (std::string& a : linkArgs) linkArgv.push_back(a.data());
    parseLinkOptions(static_cast<int>(linkArgv.size()), linkArgv.data(), &lo, &linkError);
    if (!linkError.empty()) return usage(linkError);
    LinkSession s(lo);
    // Standard output may carry the file: what the link says goes to stderr.
    s.link->addLog = [](const QString& line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); };
    // The recording is under way before the link opens: what arrives while
    // it opens (a UDP link waits for the board's first datagram) is rows too.
    CsvSession session(s.rx.rec);
    if (!begin(s.rx, session)) return end(s.rx, session, 1);
    std::string err;
    // When the link cannot open, the session is abandoned instead of being stopped through end.
    if (!s.open(&err)) {
        s.rx.unsubscribe(session.trigger());
        session.abandon();
        std::fprintf(stderr, "orq csv: %s\n", err.c_str());
        return 1;
    }
    catchStopSignals(&g_interrupted);
    QElapsedTimer running;
    running.start();
    QTimer rows, watch;
    rows.setTimerType(Qt::PreciseTimer);
    QObject::connect(&rows, &QTimer::timeout, [&] { session.writeRow(); });
    // Rows come from a precise timer only for the Timer trigger; for example, rate 100 gives
    // 1000/100 less one, 9 ms, about 111 rows a second.
    if (session.timerTriggered()) rows.start(csvTimerInterval(static_cast<int>(rate)));
    // Ctrl+C, a failed write or a lost link end the file properly.
    // The time is checked here rather than by a timer of its own: a timer's
    // interval cannot hold the longest --seconds in milliseconds.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        session.flushIfDue();
        if (g_interrupted || session.failed() || !s.link->Link_OK ||
            (haveSeconds && running.elapsed() >= seconds * 1000))
            s.app().quit();
    });
    // Every 50 ms the watch flushes due rows and checks the stop conditions, so --seconds ends
    // within about that much of its time.
    watch.start(50);
    s.app().exec();
    int status = session.failed() ? 1 : 0;
    // A closed link is reported only when no stop signal caused the quit.
    if (!s.link->Link_OK && !g_interrupted) {
        std::fprintf(stderr, "orq csv: the link to %s closed\n", port.c_str());
        status = 1;
    }
    return end(s.rx, session, status);
#else
    return usage("--port needs the full build of orq");
#endif
}

}  // namespace orq
