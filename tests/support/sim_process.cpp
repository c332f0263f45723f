/*
 * Forks the orq binary with its stdout and stderr on pipes, takes the first stdout line as the
 * device path, and leaves stderr non-blocking so it can be drained on demand. PtyClient opens that
 * path raw and reads and writes it in poll-bounded loops. The free functions wait against
 * deadlines: for a file's bytes, for kernel notices in a folder, or for a UDP port that does not
 * refuse a datagram. kill or stop reaps the child once, and the destructor repeats neither.
 */
#include "sim_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace orq::test {

std::string orqBinary() {
    // The environment variable wins over the build-time macro; execv does not search PATH, so a
    // bare "orq" is taken relative to the working directory.
    if (const char* env = std::getenv("ORQ_BIN")) return env;
#ifdef ORQ_BIN
    return ORQ_BIN;
#else
    return "orq";
#endif
}

// Binding port 0 lets the system choose; getsockname reads the choice back. Returns 0 when socket,
// bind or getsockname fails.
int freeLoopbackPort(bool udp) {
    const int fd = socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

// Re-reads the whole file every 20 ms; a missing file reads as empty. Returns at once on an exact
// match, else the last content once the deadline passes.
std::vector<uint8_t> waitForFile(const std::string& path, const std::vector<uint8_t>& want, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::vector<uint8_t> got;
    for (;;) {
        std::ifstream f(path, std::ios::binary);
        got.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        if (got == want || std::chrono::steady_clock::now() > end) return got;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

SimProcess::SimProcess(const std::vector<std::string>& args) {
    std::vector<std::string> all = {orqBinary(), "sim"};
    bool end = false;
    // Any one of --tcp, --udp or --port drops the default --pty, which otherwise goes before the
    // caller's arguments.
    for (const std::string& a : args) end = end || a == "--tcp" || a == "--udp" || a == "--port";
    if (!end) all.push_back("--pty");
    all.insert(all.end(), args.begin(), args.end());
    start(all);
}

SimProcess::SimProcess(Command, const std::vector<std::string>& orqArgs) {
    std::vector<std::string> all = {orqBinary()};
    all.insert(all.end(), orqArgs.begin(), orqArgs.end());
    start(all);
}

void SimProcess::start(const std::vector<std::string>& command) {
    int out[2], err[2];
    // On failure pid_ stays -1 and path_ empty: ok() is false and kill and stop do nothing.
    if (pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    // In the child, stdout and stderr become the pipes' write ends; _exit(127) reports a failed
    // exec without running the parent's exit handlers.
    if (pid_ == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        // A copy of the strings, since execv wants non-const char pointers.
        std::vector<std::string> all = command;
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent keeps only the read ends, so a read sees end of file once the child exits.
    close(out[1]);
    close(err[1]);
    errFd_ = err[0];
    fcntl(errFd_, F_SETFL, O_NONBLOCK);
    // The first stdout line is the device path.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // Reads chunks until a newline arrives; end of file, a read error or 5 s without data stops
    // it, and path_ then stays empty. Bytes after the first newline are discarded.
    while (line.find('\n') == std::string::npos && poll(&p, 1, 5000) > 0) {
        char c[256];
        const ssize_t n = read(out[0], c, sizeof c);
        if (n <= 0) break;
        line.append(c, static_cast<size_t>(n));
    }
    close(out[0]);
    if (line.find('\n') != std::string::npos) path_ = line.substr(0, line.find('\n'));
}

SimProcess::~SimProcess() {
    kill();
    if (errFd_ >= 0) close(errFd_);
}

// SIGTERM, then waits; setting pid_ to -1 makes later calls no-ops.
void SimProcess::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int st;
        waitpid(pid_, &st, 0);
        pid_ = -1;
    }
}

// -1 both when no child runs and when a signal ended it; a child that exits 3 on SIGINT gives 3.
int SimProcess::stop(int sig) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, sig);
    int st = 0;
    waitpid(pid_, &st, 0);
    pid_ = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string SimProcess::stderrText() {
    char buf[4096];
    ssize_t n;
    while (errFd_ >= 0 && (n = read(errFd_, buf, sizeof buf)) > 0) err_.append(buf, static_cast<size_t>(n));
    return err_;
}

std::string SimProcess::waitForStderr(const std::string& text, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Drains first, then blocks in poll for the time left; returns on a match, on the deadline, or
    // on a hangup without data.
    while (stderrText().find(text) == std::string::npos && errFd_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{errFd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        if (!(p.revents & POLLIN)) break;  // the simulator closed it
    }
    return err_;
}

bool waitForFolder(const std::string& folder, int ms, const std::function<bool()>& done) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return done();
    // The watch is set before the first check, so a change between the check and the wait still
    // wakes the loop.
    inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool ok = done();
    while (!ok) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) > 0) {
            char events[4096];
            // Events only wake the loop; they are drained, unread, until the non-blocking read
            // comes up empty.
            while (read(fd, events, sizeof events) > 0) {
            }
        }
        ok = done();
    }
    close(fd);
    return ok;
}

bool udpListening(int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(port));
    bool listening = false;
    // Connecting the socket makes the refusal arrive on it as an error, which poll reports though
    // only POLLIN was asked.
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 && send(fd, "", 0, 0) == 0) {
        // The refusal comes back at once on the loopback interface; a
        // tenth of a second without one is a listener.
        pollfd p{fd, POLLIN, 0};
        listening = poll(&p, 1, 100) == 0;
    }
    close(fd);
    return listening;
}

PtyClient::PtyClient(const std::string& path) {
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    termios t{};
    tcgetattr(fd_, &t);
    // Raw mode turns off echo, line buffering and byte translation, so frames pass unchanged.
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
}

PtyClient::~PtyClient() {
    if (fd_ >= 0) close(fd_);
}

void PtyClient::send(const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = write(fd_, bytes.data() + at, bytes.size() - at);
        if (n > 0) {
            at += static_cast<size_t>(n);
        } else {
            // A short or refused write waits up to 100 ms for room, then retries.
            pollfd p{fd_, POLLOUT, 0};
            poll(&p, 1, 100);
        }
    }
}

void PtyClient::pump(int ms, const std::function<void(const uint8_t*, size_t)>& sink) {
    // done never holds, so it always runs the full time.
    pumpUntil(ms, sink, [] { return false; });
}

bool PtyClient::pumpUntil(int ms, const std::function<void(const uint8_t*, size_t)>& sink,
                          const std::function<bool()>& done) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::milliseconds(ms);
    uint8_t buf[4096];
    // done is checked before each read, so one already true returns true at once. Each poll waits
    // at most 20 ms: with ms 50 and nothing arriving, about three polls, then false.
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::min<long long>(left, 20))) > 0) {
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n > 0) sink(buf, static_cast<size_t>(n));
        }
    }
    return true;
}

}  // namespace orq::test
