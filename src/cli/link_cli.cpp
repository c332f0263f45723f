#include "link_cli.h"

#include <cstdio>
#include <mutex>

#include "cli.h"

namespace orq {

std::vector<std::string> parseLinkOptions(int argc, char** argv, LinkOptions* opt, std::string* error) {
    std::vector<std::string> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        long long n = 0;
        if (a == "--port" || a == "--baud" || a == "--attempt-ms") {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return {};
            }
            const char* v = argv[++i];
            if (a == "--port") {
                opt->port = v;
            } else if (a == "--baud") {
                if (!parseCount(v, &n) || n < 1) {
                    *error = std::string("--baud needs a positive whole number, not \"") + v + "\"";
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
    if (opt->port.empty()) *error = "--port DEVICE is required";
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
    link->attemptWaitMs = opt.attemptMs;
    link->eraseWaitMs = opt.eraseWaitMs;
}

bool LinkSession::open(std::string* error) {
    LinkSettings settings;
    settings.port = QString::fromStdString(opt_.port);
    settings.baud = QString::fromStdString(opt_.baud);
    QString why;
    if (!link->open(settings, &why)) {
        *error = why.toStdString();
        return false;
    }
    if (!link->Link_OK) {
        *error = "cannot open " + opt_.port;
        return false;
    }
    return true;
}

}  // namespace orq
