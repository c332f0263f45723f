// Shared plumbing of the commands that talk to a board over a serial port.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <string>

#include "link_manager.h"
#include "receiver.h"

namespace orq {

// The highest --baud accepted: above any UART's rate.
constexpr long long kMaxBaud = 12000000;

struct LinkOptions {
    std::string kind = "COM";  // "COM", "TCP", "UDP" or "REPLAY"
    std::string port;          // the device, for TCP and UDP the port, for a replay the file
    std::string host;
    std::string baud = "115200";
    int attemptMs = 1000;   // wait per acknowledged attempt
    int eraseWaitMs = 10000;
};

// Takes --port, --tcp HOST:PORT, --udp HOST:PORT, --baud and --attempt-ms
// from argv; returns the arguments left over, or sets `error` (also when no
// link is named and one is required).
std::vector<std::string> parseLinkOptions(int argc, char** argv, LinkOptions* opt, std::string* error,
                                          bool linkRequired = true);

// A Qt event loop, the receive path and an open serial link; log lines go
// to stdout, one per line.
class LinkSession {
public:
    explicit LinkSession(const LinkOptions& opt);
    bool open(std::string* error);
    QCoreApplication& app() { return *app_; }
    Receiver rx;
    std::unique_ptr<LinkManager> link;

private:
    bool openNet(std::string* error);
    bool openReplay(std::string* error);
    int argc_ = 1;
    char* argv_[2];
    std::unique_ptr<QCoreApplication> app_;
    LinkOptions opt_;
};

}  // namespace orq
