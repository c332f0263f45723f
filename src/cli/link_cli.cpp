#include "link_cli.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <QEventLoop>
#include <QTimer>

#include "cli.h"

namespace orq {

std::vector<std::string> parseLinkOptions(int argc, char** argv, LinkOptions* opt, std::string* error, bool linkRequired) {
    std::vector<std::string> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        long long n = 0;
        if (a == "--tcp" || a == "--udp") {
            if (i + 1 >= argc) {
                *error = a + " needs HOST:PORT";
                return {};
            }
            const std::string v = argv[++i];
            const size_t colon = v.rfind(':');
            long long p = 0;
            if (colon == std::string::npos || !parseCount(v.c_str() + colon + 1, &p) || p < 1 || p > 65535) {
                *error = a + " needs HOST:PORT with a port from 1 to 65535, not \"" + v + "\"";
                return {};
            }
            opt->kind = a == "--tcp" ? "TCP" : "UDP";
            opt->host = v.substr(0, colon);
            opt->port = std::to_string(p);
        } else if (a == "--port" || a == "--baud" || a == "--attempt-ms") {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return {};
            }
            const char* v = argv[++i];
            if (a == "--port") {
                opt->port = v;
            } else if (a == "--baud") {
                if (!parseCount(v, &n) || n < 1 || n > kMaxBaud) {
                    *error = std::string("--baud needs a rate from 1 to ") + std::to_string(kMaxBaud) + ", not \"" + v + "\"";
                    return {};
                }
                opt->baud = v;
            } else {
                if (!parseCount(v, &n) || n < 1 || n > 60000) {
                    *error = "--attempt-ms needs milliseconds from 1 to 60000";
                    return {};
                }
                opt->attemptMs = static_cast<int>(n);
                opt->eraseWaitMs = static_cast<int>(n) * 10;  // the erase wait keeps its ten-fold share
            }
        } else {
            rest.push_back(a);
        }
    }
    if (opt->port.empty() && linkRequired) *error = "--port DEVICE (or --tcp HOST:PORT, --udp HOST:PORT) is required";
    return rest;
}

LinkSession::LinkSession(const LinkOptions& opt) : opt_(opt) {
    static char name[] = "orq";
    argv_[0] = name;
    argv_[1] = nullptr;
    app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    link = std::make_unique<LinkManager>(rx);
    link->addLog = [](const QString& line) {
        static std::mutex m;
        std::lock_guard<std::mutex> lock(m);
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    };
    // Whether the link opened or went away is the tool's own word, in
    // English on stderr; the exchange's lines are the station's log.
    link->statusInEnglish = true;
    link->attemptWaitMs = opt.attemptMs;
    link->eraseWaitMs = opt.eraseWaitMs;
}

bool LinkSession::open(std::string* error) {
    if (opt_.kind == "REPLAY") return openReplay(error);
    if (opt_.kind != "COM") return openNet(error);
    // Says why a port will not do before the link tries it: the system's
    // reason, or that it is no serial device at all.
    const int fd = ::open(opt_.port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *error = "cannot open " + opt_.port + ": " + std::strerror(errno);
        return false;
    }
    const bool terminal = isatty(fd);
    ::close(fd);
    if (!terminal) {
        *error = opt_.port + " is not a serial device";
        return false;
    }
    LinkSettings settings;
    settings.port = QString::fromStdString(opt_.port);
    settings.baud = QString::fromStdString(opt_.baud);
    QString why;
    if (!link->open(settings, &why)) {
        *error = why.toStdString();
        return false;
    }
    if (!link->Link_OK) {
        *error = "cannot open " + opt_.port + ": " + link->openError().toStdString();
        return false;
    }
    return true;
}

bool LinkSession::openReplay(std::string* error) {
    LinkSettings settings;
    settings.kind = QStringLiteral("REPLAY");
    settings.replayFile = QString::fromStdString(opt_.port);
    settings.baud = QString::fromStdString(opt_.baud);  // the pace of a raw byte file
    settings.replaySpeed = 0;                           // as it was recorded
    QString why;
    if (!link->open(settings, &why) || !link->Link_OK) {
        *error = why.isEmpty() ? "cannot play " + opt_.port + ": " + link->openError().toStdString() : why.toStdString();
        return false;
    }
    return true;
}

bool LinkSession::openNet(std::string* error) {
    LinkSettings settings;
    settings.kind = QString::fromStdString(opt_.kind);
    const int port = std::atoi(opt_.port.c_str());
    // Names are looked up only for "localhost": the tools never ask a
    // resolver about other hosts.
    const QString host = opt_.host == "localhost" ? QStringLiteral("127.0.0.1") : QString::fromStdString(opt_.host);
    (opt_.kind == "TCP" ? settings.tcpHost : settings.udpHost) = host;
    (opt_.kind == "TCP" ? settings.tcpPort : settings.udpPort) = port;
    // What the link says about connecting is not the command's output
    // (`orq pid read` prints a table that scripts load back).
    const auto log = link->addLog;
    link->addLog = [](const QString& line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); };
    struct Restore {
        LinkManager* l;
        std::function<void(const QString&)> f;
        ~Restore() { l->addLog = f; }
    } restore{link.get(), log};
    QString why;
    if (!link->open(settings, &why)) {
        *error = why.toStdString();
        return false;
    }
    // A TCP connect completes in the background.
    QEventLoop wait;
    QObject::connect(link.get(), &LinkManager::stateChanged, &wait, &QEventLoop::quit);
    QTimer::singleShot(5000, &wait, &QEventLoop::quit);
    if (link->connecting()) wait.exec();
    // Over UDP the device speaks first: its first datagram says where to
    // answer.
    if (link->Link_OK && opt_.kind == "UDP" && rx.RX_BYTE_CNT == 0) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
            if (rx.RX_BYTE_CNT > 0) wait.quit();
        });
        poll.start(10);
        QTimer::singleShot(3000, &wait, &QEventLoop::quit);
        wait.exec();
        if (rx.RX_BYTE_CNT == 0) {
            *error = "nothing arrived on UDP port " + opt_.port + " within 3 s";
            return false;
        }
    }
    if (!link->Link_OK) {
        *error = "cannot connect to " + opt_.host + ":" + opt_.port + ": " + link->openError().toStdString();
        return false;
    }
    return true;
}

}  // namespace orq
