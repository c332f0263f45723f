// What receiving costs over a link: opens it as `orq pid` would (--port,
// --tcp or --udp), takes the stream for --seconds, and prints the bytes,
// the process's CPU time per megabyte, and the round trip of a version
// request (sent, answered, decoded) over --pings requests. With --replay
// FILE, the time a capture takes to play as fast as possible.
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "frames.h"
#include "link_cli.h"

using namespace orq;

namespace {

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void serveFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

// --replay FILE: plays a capture as fast as possible into the receive path
// alone (no station, no window) and prints how long it took.
int replayAlone(const char* file) {
    int argc = 1;
    char name[] = "link_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    Receiver rx;
    LinkManager link(rx);
    link.addLog = [](const QString& l) { std::printf("%s\n", l.toUtf8().constData()); };
    LinkSettings s;
    s.kind = QStringLiteral("REPLAY");
    s.replayFile = QString::fromLocal8Bit(file);
    s.replaySpeed = 4;
    QString error;
    if (!link.open(s, &error)) {
        std::fprintf(stderr, "link_bench: %s\n", error.toUtf8().constData());
        return 1;
    }
    QObject::connect(link.replay(), &ReplayTransport::finished, &app, &QCoreApplication::quit);
    app.exec();
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--replay") return replayAlone(argv[2]);
    LinkOptions opt;
    std::string error;
    const std::vector<std::string> rest = parseLinkOptions(argc - 1, argv + 1, &opt, &error);
    double seconds = 10;
    int pings = 50;
    for (size_t i = 0; error.empty() && i < rest.size(); ++i) {
        if (rest[i] == "--seconds" && i + 1 < rest.size()) seconds = std::atof(rest[++i].c_str());
        else if (rest[i] == "--pings" && i + 1 < rest.size()) pings = std::atoi(rest[++i].c_str());
        else error = "unknown option " + rest[i];
    }
    if (!error.empty() || seconds <= 0 || pings < 1) {
        std::fprintf(stderr, "link_bench: %s\nusage: link_bench (--port DEV | --tcp H:P | --udp H:P) [--baud N] "
                             "[--seconds S] [--pings N]\n", error.c_str());
        return 2;
    }
    LinkSession s(opt);
    if (!s.open(&error)) {
        std::fprintf(stderr, "link_bench: %s\n", error.c_str());
        return 1;
    }
    serveFor(1000);  // what queued before we came
    const uint64_t b0 = s.rx.RX_BYTE_CNT;
    const double c0 = cpuSeconds();
    serveFor(static_cast<int>(seconds * 1000));
    const double cpu = cpuSeconds() - c0;
    const double mb = static_cast<double>(s.rx.RX_BYTE_CNT - b0) / 1e6;

    std::vector<double> rtt;
    const Bytes ask = buildCmd2(cmd2::READ_VERSION);
    for (int i = 0; i < pings; ++i) {
        s.rx.rec.HARDWARE_TYPE = 0;
        QElapsedTimer t;
        t.start();
        s.link->LinkSend(ask);
        while (s.rx.rec.HARDWARE_TYPE == 0 && t.elapsed() < 2000) s.app().processEvents(QEventLoop::WaitForMoreEvents);
        if (s.rx.rec.HARDWARE_TYPE != 0) rtt.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(rtt.begin(), rtt.end());
    auto at = [&](double q) { return rtt.empty() ? 0.0 : rtt[std::min(rtt.size() - 1, static_cast<size_t>(q * rtt.size()))]; };
    std::printf("%.2f MB in %.1f s (%.2f MB/s), CPU %.3f s = %.1f ms per MB; version round trip median %.2f ms, p90 "
                "%.2f ms, %zu of %d answered\n",
                mb, seconds, mb / seconds, cpu, mb > 0 ? cpu * 1000 / mb : 0.0, at(0.5), at(0.9), rtt.size(), pings);
    return 0;
}
