// orq sim: the virtual flight controller on a pseudo-terminal or a real port.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "capture.h"
#include "cli.h"
#include "line.h"
#include "sim_device.h"

namespace orq {

namespace {

// Set only by onSignal, and read by every loop in this file. A signal therefore ends the replay,
// the network loop and the terminal loop at their next check.
std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }

void stopOnSignals() {
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    // With SIGPIPE ignored, a write to a socket or terminal whose reader has gone returns an error
    // instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

void logLine(const std::string& s) {
    std::fprintf(stderr, "%s\n", s.c_str());
    std::fflush(stderr);
}

const char kUsage[] =
                 "usage: orq sim [--pty [--pty-link PATH] [--replay FILE] | --port DEVICE | --tcp PORT | --udp PORT]\n"
                 "               [--baud N] [--rate HZ] [--user-frames] [--craft] [--mavlink [1|2]]\n"
                 "               [--drop P] [--corrupt P] [--resend P] [--ack-delay MS] [--erase-ms MS] [--seed N]\n"
                 "               [--flash-out FILE] [--no-verify] [--rc-log FILE] [--cam-log FILE]\n"
                 "  --craft      a tuned craft: roll and pitch answer stick steps as a loop of 2.2 Hz, damping 0.6,\n"
                 "               and the frame vibrates at 19 Hz (for the tuning analyses)\n"
                 "  --mavlink    HEARTBEAT, OPTICAL_FLOW and OPTICAL_FLOW_RAD in MAVLink 1 (or 2) framing\n"
                 "  --rc-log     append the arrival time (µs, steady clock) of each stick frame to FILE\n"
                 "  --cam-log    append each vision frame (found1 x1 y1 found2 x2 y2 valid distance) to FILE\n"
                 "  --tcp PORT   serve one station at a time on 127.0.0.1:PORT\n"
                 "  --udp PORT   send to 127.0.0.1:PORT (the station's port) and take its answers\n"
                 "  --replay     play a capture (or raw bytes at --baud) into the terminal at its recorded pace\n"
                 "  --pty-link   a symbolic link to the terminal that stays the same across restarts\n"
                 "  --no-verify  behave as an older bootloader: no verdict after the end frame\n";

int usage(const std::string& msg) { return usageError("sim", msg, kUsage); }

// The whole text must be a number from 0 to 1, with nothing after it. "0.25" is accepted; "",
// "0.5x", "1.5" and "nan" are refused (NaN fails both comparisons).
bool parseProbability(const char* text, double* out) {
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    if (errno || end == text || *end || !(v >= 0 && v <= 1)) return false;
    *out = v;
    return true;
}

// Only the rates listed here map to a termios constant. Any other rate gives 0, and makeRaw then
// leaves the line's speed as it was.
speed_t termiosSpeed(long baud) {
    switch (baud) {
        case 1200: return B1200;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        case 460800: return B460800;
        case 500000: return B500000;
        case 921600: return B921600;
        default: return 0;
    }
}

// Raw mode removes line editing, echo and character translation, so bytes pass through unchanged
// in both directions.
bool makeRaw(int fd, long baud) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    // CLOCAL ignores the modem control lines and CREAD turns the receiver on; cfmakeraw does not
    // set either.
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;  // a blocking reader of the terminal waits for data instead of seeing end of file
    t.c_cc[VTIME] = 0;
    if (const speed_t s = termiosSpeed(baud)) {
        cfsetispeed(&t, s);
        cfsetospeed(&t, s);
    }
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

// A steady clock is used so that pacing and deadlines do not jump when the wall clock is changed.
double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Plays a capture (or raw bytes at the line rate) into the terminal at its
// recorded pace, then keeps the terminal open until stopped. With fd < 0 it
// only checks that the file can be played.
int runReplay(int fd, const std::string& file, long baud) {
    stopOnSignals();  // so that the terminal's link is removed at the end
    CaptureReader reader;
    std::string error;
    // Only a file can be played: its size gives the raw stream's end and a
    // capture's records their place.
    struct stat st {};
    // Stays null for a capture, so both the loop and the cleanup test it to choose the raw path.
    FILE* raw = nullptr;
    if (stat(file.c_str(), &st) != 0)
        error = "cannot read " + file + ": " + std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        error = file + " is a folder, not a capture or a file of bytes";
    else if (!S_ISREG(st.st_mode))
        error = file + (S_ISFIFO(st.st_mode) ? " is a pipe" : S_ISCHR(st.st_mode) ? " is a device" : " is not a regular file") +
                ", not a capture or a file of bytes";
    else if (st.st_size == 0)
        error = file + " is empty: there is nothing to play";
    // Only the bytes actually read are given to isCapture, so a file shorter than six bytes is
    // judged on what it has.
    uint8_t head[6];
    if (error.empty()) {
        raw = std::fopen(file.c_str(), "rb");
        if (!raw) {
            error = "cannot read " + file + ": " + std::strerror(errno);
        } else if (isCapture(head, std::fread(head, 1, sizeof head, raw))) {
            std::fclose(raw);
            raw = nullptr;
            reader.open(file, &error);
        } else {
            // The header bytes read for the check are the first bytes to play, so the stream goes
            // back to the start.
            std::rewind(raw);  // raw bytes, from the first
        }
    }
    if (!error.empty()) {
        std::fprintf(stderr, "orq sim: %s\n", error.c_str());
        return 2;
    }
    if (fd < 0) {
        // Only a look before the terminal is made: a file that cannot be
        // played is said before any path is printed.
        if (raw) std::fclose(raw);
        return 0;
    }
    const double start = nowSeconds();
    // Writes until every byte has gone or a stop is asked for. When the terminal cannot take more
    // (the master is non-blocking), it waits up to 50 ms for room instead of dropping bytes, which
    // keeps the recorded stream whole.
    auto put = [&](const uint8_t* d, size_t n) {
        while (n > 0 && !g_stop) {
            const ssize_t w = write(fd, d, n);
            if (w > 0) {
                d += w;
                n -= static_cast<size_t>(w);
            } else {
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, 50);
            }
        }
    };
    uint64_t us = 0;
    std::vector<uint8_t> chunk;
    uint8_t buf[256];
    size_t sent = 0;
    while (!g_stop) {
        if (raw) {
            const size_t n = std::fread(buf, 1, sizeof buf, raw);
            if (n == 0) break;
            sent += n;
            // Each byte counts as 10 bits on the line: start, 8 data and stop. For example, at
            // 115200 baud, 2560 bytes sent are due 2560 × 10 / 115200 ≈ 0.222 s after the start.
            const double due = start + static_cast<double>(sent) * 10 / static_cast<double>(baud);
            while (!g_stop && nowSeconds() < due) usleep(1000);
            put(buf, n);
        } else {
            if (!reader.next(&us, &chunk)) break;
            const double due = start + static_cast<double>(us) / 1e6;
            while (!g_stop && nowSeconds() < due) usleep(std::min(100000, std::max(100, static_cast<int>((due - nowSeconds()) * 1e6))));
            put(chunk.data(), chunk.size());
        }
    }
    // A truncated capture is reported in one of two ways: a last record that was cut short and
    // skipped, or damage in the middle after which nothing more was played.
    if (reader.truncated() && reader.cutShort())
        std::fprintf(stderr, "orq sim: the capture ends with a record cut short at byte %ld; it is skipped\n", reader.faultAt());
    else if (reader.truncated())
        std::fprintf(stderr, "orq sim: the capture is damaged at byte %ld (a record that cannot be); nothing after it is played\n",
                     reader.faultAt());
    std::fprintf(stderr, "orq sim: replay done\n");
    std::fflush(stderr);
    if (raw) std::fclose(raw);
    while (!g_stop) usleep(50000);
    return 0;
}

// The simulated board over the network on 127.0.0.1: a TCP server for one
// client at a time, or a UDP endpoint that sends to the station's port and
// takes its answers on its own.
int runNetSim(const sim::SimOptions& opt, int tcpPort, int udpPort) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // For TCP, fd is the current client, and -1 while there is none. For UDP, fd is the connected
    // socket from the start and listenFd stays -1.
    int listenFd = -1, fd = -1;
    if (tcpPort) {
        listenFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const int one = 1;
        // SO_REUSEADDR lets a restarted simulator bind the port again while connections from an
        // earlier run are still closing.
        setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        addr.sin_port = htons(static_cast<uint16_t>(tcpPort));
        if (listenFd < 0 || bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd, 1) != 0) {
            std::fprintf(stderr, "orq sim: cannot serve TCP on 127.0.0.1:%d: %s\n", tcpPort, std::strerror(errno));
            return 1;
        }
    } else {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        addr.sin_port = htons(static_cast<uint16_t>(udpPort));
        // Connecting the UDP socket fixes where send() goes and limits recv() to datagrams from
        // that address.
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            std::fprintf(stderr, "orq sim: cannot send UDP to 127.0.0.1:%d: %s\n", udpPort, std::strerror(errno));
            return 1;
        }
    }
    // The address is printed only once the socket is ready, so a caller that waits for this line
    // can connect at once.
    std::printf("127.0.0.1:%d\n", tcpPort ? tcpPort : udpPort);
    std::fflush(stdout);
    stopOnSignals();
    sim::PacedLine line(opt.baud);
    sim::SimDevice dev(opt, line, logLine);
    std::vector<uint8_t> out;
    uint8_t buf[65536];
    while (!g_stop) {
        const double now = nowSeconds();
        dev.tick(now);
        out.clear();
        // drain hands over only the bytes the paced line lets out by this time, which keeps the
        // output at the set baud rate.
        line.drain(now, out);
        // Without a client, or with a station not listening yet, the bytes
        // are lost as on a radio link.
        if (!out.empty() && fd >= 0) (void)!send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        const double next = std::min(dev.nextDue(), line.nextWork(now));
        // Waits until the device or the line next has work, rounded up to whole milliseconds and
        // kept between 0 and 100 ms so a stop is seen within 0.1 s. For example, work due in 2.3
        // ms gives a 3 ms wait.
        const int waitMs = std::max(0, std::min(static_cast<int>(std::ceil((next - nowSeconds()) * 1000)), 100));
        // Without a client this polls the listening socket, so readiness means a station is
        // waiting to be accepted.
        pollfd p{fd >= 0 ? fd : listenFd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) continue;
        if (fd < 0) {
            fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK);
            if (fd >= 0) {
                const int one = 1;
                // TCP_NODELAY sends each small paced chunk at once instead of holding it back to
                // join a larger one.
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                std::fprintf(stderr, "orq sim: a station connected\n");
            }
            continue;
        }
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            dev.receive(buf, static_cast<size_t>(n), nowSeconds());
        } else if (tcpPort && (n == 0 || (errno != EAGAIN && errno != EINTR))) {
            std::fprintf(stderr, "orq sim: the station went away\n");
            close(fd);
            fd = -1;
        }
    }
    if (fd >= 0) close(fd);
    if (listenFd >= 0) close(listenFd);
    return 0;
}

// Whether `path` is free for a link to our pseudo-terminal: nothing there,
// or a link to a pseudo-terminal (one an earlier run left behind).
bool isPtyLink(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return false;
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    // rfind with position 0 is a prefix test: the target must start with "/dev/pts/".
    return n > 0 && std::string(target, static_cast<size_t>(n)).rfind("/dev/pts/", 0) == 0;
}

// Removes the link at `path` if it still points at `name`: whatever another
// program put there since stays.
void removeLinkTo(const std::string& path, const std::string& name) {
    // An empty path means no link was asked for, and an empty name means no terminal was made, so
    // there is nothing to remove.
    if (path.empty() || name.empty()) return;
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == name) unlink(path.c_str());
}

}  // namespace

int runSim(int argc, char** argv) {
    if (helpRequested(argc, argv, kUsage)) return 0;
    sim::SimOptions opt;
    bool pty = false;
    std::string port, replay, ptyLink;
    long long tcpPort = 0, udpPort = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the option's argument and moves i past it. It returns null when the option is the
        // last word.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long long n = 0;
        const char* v = nullptr;
        if (a == "--pty") {
            pty = true;
        } else if (a == "--tcp" || a == "--udp") {
            long long& p = a == "--tcp" ? tcpPort : udpPort;
            if (!(v = value()) || !parseCount(v, &p) || p < 1 || p > 65535)
                return usage(a + " needs a port from 1 to 65535");
        } else if (a == "--replay") {
            if (!(v = value())) return usage("--replay needs a capture file");
            replay = v;
        } else if (a == "--pty-link") {
            if (!(v = value())) return usage("--pty-link needs a path");
            ptyLink = v;
        } else if (a == "--port") {
            if (!(v = value())) return usage("--port needs a device");
            port = v;
        } else if (a == "--baud") {
            if (!(v = value()) || !parseCount(v, &n) || n < 300) return usage("--baud needs a rate of at least 300");
            opt.baud = static_cast<long>(n);
        } else if (a == "--rate") {
            char* end = nullptr;
            // The comma stores the parsed rate first, then *end refuses any text after the number.
            // The range check also refuses NaN.
            if (!(v = value()) || (opt.rate = std::strtod(v, &end), *end) || !(opt.rate > 0 && opt.rate <= 5000))
                return usage("--rate needs a number of frames per second per kind, 0 < HZ <= 5000");
        } else if (a == "--user-frames") {
            opt.userFrames = true;
        } else if (a == "--craft") {
            opt.craft = true;
        } else if (a == "--mavlink") {
            // An optional version: 1 (the default) or 2.
            opt.mavlink = 1;
            // Only a following "1" or "2" is taken as the version. Any other next word stays an
            // option of its own.
            if (i + 1 < argc && (std::strcmp(argv[i + 1], "1") == 0 || std::strcmp(argv[i + 1], "2") == 0))
                opt.mavlink = argv[++i][0] - '0';
        } else if (a == "--rc-log") {
            if (!(v = value())) return usage("--rc-log needs a file");
            opt.rcLog = v;
        } else if (a == "--cam-log") {
            if (!(v = value())) return usage("--cam-log needs a file");
            opt.camLog = v;
        } else if (a == "--drop" || a == "--corrupt" || a == "--resend") {
            double* p = a == "--drop" ? &opt.drop : a == "--corrupt" ? &opt.corrupt : &opt.resend;
            if (!(v = value()) || !parseProbability(v, p)) return usage(a + " needs a probability from 0 to 1");
        } else if (a == "--ack-delay" || a == "--erase-ms") {
            // The limit is 600000 ms, which is 10 minutes, for both the acknowledgement delay and
            // the erase time.
            if (!(v = value()) || !parseCount(v, &n) || n > 600000) return usage(a + " needs milliseconds");
            (a == "--ack-delay" ? opt.ackDelayMs : opt.eraseMs) = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!(v = value()) || !parseCount(v, &n)) return usage("--seed needs a whole number");
            opt.seed = static_cast<uint32_t>(n);
        } else if (a == "--no-verify") {
            opt.verify = false;
        } else if (a == "--flash-out") {
            if (!(v = value())) return usage("--flash-out needs a file");
            opt.flashOut = v;
        } else {
            return usage("unknown option " + a);
        }
    }
    // Exactly one endpoint is allowed: none and two are both refused.
    const int ends = (pty ? 1 : 0) + (port.empty() ? 0 : 1) + (tcpPort ? 1 : 0) + (udpPort ? 1 : 0);
    if (ends != 1) return usage("give one of --pty, --port DEVICE, --tcp PORT or --udp PORT");
    if (!replay.empty() && !pty) return usage("--replay plays into a pseudo-terminal: give --pty");
    if (!ptyLink.empty() && !pty) return usage("--pty-link needs --pty");
    if (!ptyLink.empty() && !isPtyLink(ptyLink))
        return usage("--pty-link " + ptyLink + ": something else is there (not a link to a pseudo-terminal); choose another path");
    // The replay file is checked with fd -1 before any terminal or link exists. A file that cannot
    // be played then exits with 2 before a path is printed.
    if (!replay.empty() && runReplay(-1, replay, opt.baud) != 0) return 2;
    if (tcpPort || udpPort) return runNetSim(opt, static_cast<int>(tcpPort), static_cast<int>(udpPort));

    int fd = -1;
    int slaveKeep = -1;
    std::string ptyName;
    if (pty) {
        // O_NOCTTY keeps the new terminal from becoming this process's controlling terminal.
        fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0) {
            std::fprintf(stderr, "orq sim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
            return 1;
        }
        const char* name = ptsname(fd);
        ptyName = name;
        // Holding the other end open keeps the terminal alive between
        // clients and lets it be set to raw mode before anyone opens it.
        slaveKeep = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (slaveKeep < 0 || !makeRaw(slaveKeep, opt.baud)) {
            std::fprintf(stderr, "orq sim: cannot set up %s: %s\n", name, std::strerror(errno));
            return 1;
        }
        if (!ptyLink.empty()) {
            // A path that stays the same however often the simulator
            // restarts: a link to a pseudo-terminal left by an earlier run
            // is replaced (anything else was refused above).
            unlink(ptyLink.c_str());
            if (symlink(name, ptyLink.c_str()) != 0) {
                std::fprintf(stderr, "orq sim: cannot link %s: %s\n", ptyLink.c_str(), std::strerror(errno));
                return 1;
            }
        }
        // Prints the path a station should open: the stable link when one was given, otherwise the
        // terminal's own name.
        std::printf("%s\n", ptyLink.empty() ? name : ptyLink.c_str());
        std::fflush(stdout);
        if (!replay.empty()) {
            const int rc = runReplay(fd, replay, opt.baud);
            // The link is removed only if it still points at this run's terminal.
            removeLinkTo(ptyLink, name);
            return rc;
        }
    } else {
        fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 || !makeRaw(fd, opt.baud)) {
            std::fprintf(stderr, "orq sim: cannot open %s: %s\n", port.c_str(), std::strerror(errno));
            return 1;
        }
    }

    stopOnSignals();

    sim::PacedLine line(opt.baud);
    sim::SimDevice dev(opt, line, logLine);

    std::vector<uint8_t> out;
    uint8_t buf[4096];
    // Received bytes reach the device at line rate too, as through a UART:
    // a pseudo-terminal alone would deliver them at memory speed. Like a
    // UART's receive buffer the queue is bounded: what does not fit is
    // dropped and counted, so a burst of noise delays nothing after it.
    std::deque<uint8_t> inbox;
    // The bytes per second are baud / 10, and a twentieth of that is 50 ms of line. For example,
    // 115200 baud gives 576 bytes, while 57600 baud would give 288 and is raised to the floor of
    // 512.
    const size_t inboxLimit = std::max<size_t>(512, static_cast<size_t>(opt.baud / 10 / 20));  // 50 ms of line
    uint64_t overflow = 0, reportedOverflow = 0;
    double rxCredit = 0, rxLast = nowSeconds();
    const double bytesPerSecond = opt.baud / 10.0;
    while (!g_stop) {
        const double now = nowSeconds();
        // Credit grows with the time passed times the byte rate, up to 2 ms of line plus 16 bytes.
        // For example, at 115200 baud the cap is 23.04 + 16 = 39.04 bytes. The credit is reset to
        // 0 whenever the inbox is empty, so idle time never saves up a burst.
        rxCredit = inbox.empty() ? 0 : std::min(rxCredit + (now - rxLast) * bytesPerSecond, bytesPerSecond * 0.002 + 16);
        rxLast = now;
        if (!inbox.empty() && rxCredit >= 1) {
            // Only whole bytes are handed on. The fraction left over stays in rxCredit for the
            // next round.
            const size_t n = std::min(inbox.size(), static_cast<size_t>(rxCredit));
            std::vector<uint8_t> take(inbox.begin(), inbox.begin() + static_cast<long>(n));
            inbox.erase(inbox.begin(), inbox.begin() + static_cast<long>(n));
            rxCredit -= static_cast<double>(n);
            dev.receive(take.data(), take.size(), now);
        }
        // Drops are reported only once the inbox has emptied. A burst of overflow therefore gives
        // one message, carrying the running total.
        if (overflow != reportedOverflow && inbox.empty()) {
            std::fprintf(stderr, "orq sim: receive buffer overflow, %llu bytes dropped\n",
                         static_cast<unsigned long long>(overflow));
            std::fflush(stderr);
            reportedOverflow = overflow;
        }
        dev.tick(now);
        out.clear();
        line.drain(now, out);
        if (!out.empty()) {
            // A full terminal buffer (nobody reading) loses what does not fit,
            // as a UART would.
            (void)!write(fd, out.data(), out.size());
        }
        double next = std::min(dev.nextDue(), line.nextWork(now));
        // While bytes are still queued, the loop wakes within 1 ms to hand more of them to the
        // device.
        if (!inbox.empty()) next = std::min(next, now + 0.001);
        int waitMs = static_cast<int>(std::ceil((next - nowSeconds()) * 1000));
        waitMs = std::max(0, std::min(waitMs, 100));
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, waitMs);
        if (r > 0 && (p.revents & POLLIN)) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) {
                // The credit clock restarts when the first bytes arrive, not at the last pass of
                // the loop.
                if (inbox.empty()) rxLast = nowSeconds();  // the bytes start arriving now
                // The room is never negative, and whatever does not fit is counted as overflow
                // instead of being queued.
                const size_t room = inboxLimit - std::min(inboxLimit, inbox.size());
                const size_t take = std::min(room, static_cast<size_t>(n));
                inbox.insert(inbox.end(), buf, buf + take);
                overflow += static_cast<size_t>(n) - take;
            }
        } else if (r > 0 && (p.revents & (POLLHUP | POLLERR)) && !pty) {
            std::fprintf(stderr, "orq sim: %s went away\n", port.c_str());
            break;
        }
    }
    // The held terminal end and the device are closed, and the stable link is removed if it still
    // points here.
    if (slaveKeep >= 0) close(slaveKeep);
    close(fd);
    removeLinkTo(ptyLink, ptyName);
    return 0;
}

}  // namespace orq
