// orq pid read / orq pid write: the 18 PID groups of a board.
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "cli.h"
#include "frames.h"
#include "link_cli.h"
#include "pid_table.h"
#include "workers.h"

namespace orq {

namespace {

const char kUsage[] =
                 "usage: orq pid read --port DEVICE [--baud N]\n"
                 "       orq pid write --port DEVICE [--baud N] [--attempt-ms MS] FILE\n"
                 "FILE holds lines \"group P I D\" (group 1..18, values 0..65535); '#' starts a comment.\n";

int usage(const std::string& msg) { return usageError("pid", msg, kUsage); }

bool readPidFile(const std::string& path, PidValues* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!parsePidText(text, out, error)) {
        *error = path + " " + *error;
        return false;
    }
    return true;
}

int pidRead(const LinkOptions& lo) {
    LinkSession s(lo);
    std::string err;
    if (!s.open(&err)) {
        std::fprintf(stderr, "orq pid: %s\n", err.c_str());
        return 1;
    }
    PidTable table;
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
    for (int g = 0; g < 18; ++g)
        std::printf("%d %d %d %d\n", g + 1, table.values[static_cast<size_t>(g)][0],
                    table.values[static_cast<size_t>(g)][1], table.values[static_cast<size_t>(g)][2]);
    if (table.reportCount() < 6)
        std::fprintf(stderr, "orq pid: only %d of 6 PID reports arrived\n", table.reportCount());
    return 0;
}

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
    Worker worker;
    worker.start([&](const std::atomic<bool>& stop) {
        ok = runPidWrite(*s.link, [&] { return values; }, stop);
        QMetaObject::invokeMethod(&s.app(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    s.app().exec();
    worker.stopAndWait([] { QCoreApplication::processEvents(); });
    return ok ? 0 : 1;
}

}  // namespace

int runPid(int argc, char** argv) {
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
        if (rest.size() != 1 || rest[0][0] == '-') return usage("write needs one FILE");
        return pidWrite(lo, rest[0]);
    }
    return usage("unknown verb " + verb);
}

}  // namespace orq
