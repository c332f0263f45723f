// Test support: runs `orq sim --pty` as a child process and talks to it over
// the pseudo-terminal with plain POSIX calls, as any client would.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace orq::test {

class SimProcess {
public:
    // Starts `orq sim --pty` with the extra arguments (or, with --tcp, --udp
    // or --port among them, `orq sim` with them alone); waits for the first
    // line: the device path, or the network address.
    explicit SimProcess(const std::vector<std::string>& args);
    // Another command that serves a pseudo-terminal as the simulator does
    // (`orq logs replay ID`): `orq` with these arguments as they are.
    struct Command {};
    SimProcess(Command, const std::vector<std::string>& orqArgs);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    const std::string& path() const { return path_; }
    bool ok() const { return !path_.empty(); }
    // Everything the simulator wrote on stderr so far.
    std::string stderrText();
    // Waits for the simulator to write `text` on stderr (blocking on the
    // pipe, not sleeping) or `ms` to pass; returns everything it wrote.
    std::string waitForStderr(const std::string& text, int ms);
    void kill();
    // Sends `sig` and waits for the process: its exit status, or -1 when a
    // signal ended it.
    int stop(int sig);

private:
    void start(const std::vector<std::string>& all);
    pid_t pid_ = -1;
    int errFd_ = -1;
    std::string path_;
    std::string err_;
};

// A raw, non-blocking connection to a serial device path.
class PtyClient {
public:
    explicit PtyClient(const std::string& path);
    ~PtyClient();
    bool ok() const { return fd_ >= 0; }
    void send(const std::vector<uint8_t>& bytes);
    // Reads what is there within `ms` and hands it to `sink`.
    void pump(int ms, const std::function<void(const uint8_t*, size_t)>& sink);
    // Pumps until `done` returns true or `ms` pass; returns done().
    bool pumpUntil(int ms, const std::function<void(const uint8_t*, size_t)>& sink, const std::function<bool()>& done);

private:
    int fd_ = -1;
};

std::string orqBinary();

// Waits until `done` holds, or `ms` pass, checking it again whenever
// something in `folder` is made, written, closed or renamed into it (the
// kernel's notice, not a sleep); returns done().
bool waitForFolder(const std::string& folder, int ms, const std::function<bool()>& done);

// Whether a program listens on UDP port `port` of 127.0.0.1: an empty
// datagram (which a listener takes and drops) comes back refused from a
// port nobody holds.
bool udpListening(int port);

// A loopback port that was free a moment ago (the system's choice).
int freeLoopbackPort(bool udp);

// The simulator writes its flash image a moment after the end frame that
// the uploader sent last: reads the file until it holds `want` or `ms` pass,
// and returns what it last held.
std::vector<uint8_t> waitForFile(const std::string& path, const std::vector<uint8_t>& want, int ms);

}  // namespace orq::test
