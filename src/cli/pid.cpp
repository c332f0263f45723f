// orq pid read / orq pid write: the 18 PID groups of a board.
#include <QTimer>

#include <cstdio>
#include <string>

#include "cli.h"
#include "file_io.h"
#include "frames.h"
#include "link_cli.h"
#include "pid_table.h"
#include "workers.h"

namespace orq {

namespace {

// Lines are checked from the top, and a failed check returns at once. Exit codes are 0 on success,
// 1 when the link or the device fails, 2 for a bad PID file, and whatever usageError returns for
// bad usage.
const char kUsage[] =
                 "usage: orq pid read LINK\n"
                 "       orq pid write LINK [--attempt-ms MS] FILE\n"
                 "LINK is --port DEVICE [--baud N], --tcp HOST:PORT or --udp HOST:PORT.\n"
                 "FILE holds lines \"group P I D\" (group 1..18, values 0..65535); '#' starts a comment.\n";

int usage(const std::string& msg) { return usageError("pid", msg, kUsage); }

// A failed read keeps readWholeFile's message as it is. A parse error gets the path put in front,
// so the message names the file it came from.
bool readPidFile(const std::string& path, PidValues* out, std::string* error) {
    std::string text;
    if (readWholeFile(path, &text, error, kMaxPidFileSize) != ReadResult::Ok) return false;
    if (!parsePidText(text, out, error)) {
        *error = path + " " + *error;
        return false;
    }
    return true;
}

// The request goes out once and there is no resend. The wait ends when six reports have arrived or
// after 2 s, whichever comes first. The 10 ms poll timer checks the count because the table fills
// in from the receive path, not from a signal this code can wait on.
int pidRead(const LinkOptions& lo) {
    LinkSession s(lo);
    std::string err;
    if (!s.open(&err)) {
        std::fprintf(stderr, "orq pid: %s\n", err.c_str());
        return 1;
    }
    PidTable table;
    // The table is subscribed before the request is sent and unsubscribed after the event loop
    // ends, so it only takes frames handled while this command waits.
    s.rx.subscribe(&table);
    s.link->LinkSend(buildCmd2(cmd2::READ_PID));
    QTimer limit, poll;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &s.app(), &QCoreApplication::quit);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (table.reportCount() == 6) s.app().quit();
    });
    limit.start(2000);
    poll.start(10);
    s.app().exec();
    s.rx.unsubscribe(&table);
    if (table.reportCount() == 0) {
        std::fprintf(stderr, "orq pid: no PID report from the device within 2 s\n");
        return 1;
    }
    // What arrived is printed; what did not is a comment, never a value.
    std::fputs(formatPidText(table.values, table.reported).c_str(), stdout);
    if (table.reportCount() < 6) {
        std::string missing;
        // Report k carries groups 3k-2 to 3k. For example, if reports 2 and 5 are missing, the
        // message lists "4-6, 7-9"... no, "4-6, 13-15".
        for (int k = 1; k <= 6; ++k)
            if (!table.reported[k - 1])
                missing += (missing.empty() ? "" : ", ") + std::to_string(3 * k - 2) + "-" + std::to_string(3 * k);
        std::fprintf(stderr, "orq pid: only %d of 6 PID reports arrived; groups %s are missing\n", table.reportCount(),
                     missing.c_str());
        return 1;
    }
    return 0;
}

// The file is read and parsed before any link is opened, so a bad file exits with 2 without
// touching the device. The write runs on a worker thread while this thread runs the Qt event loop,
// and the worker ends that loop when it is done.
int pidWrite(const LinkOptions& lo, const std::string& file) {
    PidValues values;
    std::string err;
    if (!readPidFile(file, &values, &err)) {
        std::fprintf(stderr, "orq pid: %s\n", err.c_str());
        return 2;
    }
    LinkSession s(lo);
    if (!s.open(&err)) {
        std::fprintf(stderr, "orq pid: %s\n", err.c_str());
        return 1;
    }
    s.rx.ack.Event_GetCheck.reset();
    bool ok = false;
    QString reason;
    Worker worker;
    worker.start([&](const std::atomic<bool>& stop) {
        ok = runPidWrite(*s.link, [&] { return values; }, stop, &reason);
        // The quit is queued because this lambda runs on the worker thread. It is delivered to the
        // application's thread, where exec() is running.
        QMetaObject::invokeMethod(&s.app(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    s.app().exec();
    // Events are still processed while the worker is joined, so anything it posted late is
    // delivered rather than left waiting.
    worker.stopAndWait([] { QCoreApplication::processEvents(); });
    if (!ok) std::fprintf(stderr, "orq pid: %s\n", reason.toUtf8().constData());
    return ok ? 0 : 1;
}

}  // namespace

// The verb comes first and the link options follow it. Whatever parseLinkOptions does not consume
// is left in rest, and each verb checks it.
int runPid(int argc, char** argv) {
    if (helpRequested(argc, argv, kUsage)) return 0;
    if (argc < 1) return usage("read or write?");
    const std::string verb = argv[0];
    LinkOptions lo;
    std::string err;
    std::vector<std::string> rest = parseLinkOptions(argc - 1, argv + 1, &lo, &err);
    if (!err.empty()) return usage(err);
    if (verb == "read") {
        if (!rest.empty()) return usage("unexpected " + rest[0]);
        return pidRead(lo);
    }
    if (verb == "write") {
        // A single leftover argument that starts with '-' is taken as an unknown option, not as a
        // file name.
        if (rest.size() != 1 || rest[0][0] == '-') return usage("write needs one FILE");
        return pidWrite(lo, rest[0]);
    }
    return usage("unknown verb " + verb);
}

}  // namespace orq
