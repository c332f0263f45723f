// orq pid read / orq pid write: the 18 PID groups of a board.
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cli.h"
#include "frames.h"
#include "link_cli.h"
#include "workers.h"

namespace orq {

namespace {

const char kUsage[] =
                 "usage: orq pid read --port DEVICE [--baud N]\n"
                 "       orq pid write --port DEVICE [--baud N] [--attempt-ms MS] FILE\n"
                 "FILE holds lines \"group P I D\" (group 1..18, values 0..65535); '#' starts a comment.\n";

int usage(const std::string& msg) { return usageError("pid", msg, kUsage); }

struct PidListener : DecoderListener {
    PidValues values;
    bool got[6] = {};
    PidListener() {
        for (auto& g : values) g = {65535, 65535, 65535};
    }
    void onPidFrame(int k, const int16_t* v, int n) override {
        // The fields hold the device's raw 16-bit values.
        for (int i = 0; i < n; ++i)
            values[static_cast<size_t>(3 * (k - 1) + i / 3)][static_cast<size_t>(i % 3)] = static_cast<uint16_t>(v[i]);
        got[k - 1] = true;
    }
    int count() const {
        int c = 0;
        for (bool g : got) c += g;
        return c;
    }
};

bool parsePidFile(const std::string& path, PidValues* out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    for (auto& g : *out) g = {65535, 65535, 65535};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ss(line);
        long long g, p, i, d;
        std::string extra;
        if (!(ss >> g)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        } else if ((ss >> p >> i >> d) && !(ss >> extra) && g >= 1 && g <= 18 && p >= 0 && p <= 65535 && i >= 0 &&
                   i <= 65535 && d >= 0 && d <= 65535) {
            (*out)[static_cast<size_t>(g - 1)] = {static_cast<int32_t>(p), static_cast<int32_t>(i),
                                                  static_cast<int32_t>(d)};
            continue;
        }
        *error = path + " line " + std::to_string(number) + ": expected \"group P I D\" with group 1..18 and values 0..65535";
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
    PidListener listener;
    s.rx.setListener(&listener);
    s.link->LinkSend(buildCmd2(cmd2::READ_PID));
    QTimer limit, poll;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &s.app(), &QCoreApplication::quit);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (listener.count() == 6) s.app().quit();
    });
    limit.start(2000);
    poll.start(10);
    s.app().exec();
    s.rx.setListener(nullptr);
    if (listener.count() == 0) {
        std::fprintf(stderr, "orq pid: no PID report from the device within 2 s\n");
        return 1;
    }
    for (int g = 0; g < 18; ++g)
        std::printf("%d %d %d %d\n", g + 1, listener.values[static_cast<size_t>(g)][0],
                    listener.values[static_cast<size_t>(g)][1], listener.values[static_cast<size_t>(g)][2]);
    if (listener.count() < 6) std::fprintf(stderr, "orq pid: only %d of 6 PID reports arrived\n", listener.count());
    return 0;
}

int pidWrite(const LinkOptions& lo, const std::string& file) {
    PidValues values;
    std::string err;
    if (!parsePidFile(file, &values, &err)) {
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
