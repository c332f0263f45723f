#include "cli.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "capture.h"

namespace orq {

bool parseCount(const char* text, long long* out) {
    if (!text || !*text) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end) return false;
    *out = v;
    return true;
}

namespace {

// A mapped file that shrinks under the reader faults on the next page it
// reads: say so and stop, rather than die of the signal.
void onMappedFileShrank(int) {
    static const char kWhy[] = "orq: the input file shrank while it was being read\n";
    (void)!write(2, kWhy, sizeof kWhy - 1);
    _exit(1);
}

// Reads a regular file where it lies in the page cache, window by window,
// instead of copying it into a buffer first: the copy cost a fifth of the
// whole decode. Windows are whole multiples of `chunk`, so the pieces are
// the same as read() gives. Returns the bytes taken; 0 when the input is
// not a regular file or cannot be mapped, and read() serves.
template <typename Take, typename AfterWindow>
size_t feedMapped(int fd, size_t chunk, Take take, AfterWindow after) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || lseek(fd, 0, SEEK_CUR) != 0) return 0;
    const size_t size = static_cast<size_t>(st.st_size);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t window = chunk * std::max<size_t>(1, (size_t{4} << 20) / chunk);
    struct sigaction bus = {}, before = {};
    bus.sa_handler = onMappedFileShrank;
    sigaction(SIGBUS, &bus, &before);
    size_t pos = 0;
    while (pos < size) {
        const size_t base = pos / page * page;
        const size_t end = std::min(size, pos + window);
        void* map = mmap(nullptr, end - base, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, static_cast<off_t>(base));
        if (map == MAP_FAILED) break;
        madvise(map, end - base, MADV_SEQUENTIAL);
        const bool ok = take(static_cast<const uint8_t*>(map) + (pos - base), end - pos);
        munmap(map, end - base);
        pos = end;
        if (!ok) break;
        after();
    }
    sigaction(SIGBUS, &before, nullptr);
    lseek(fd, static_cast<off_t>(pos), SEEK_SET);  // what was appended meanwhile is read() as usual
    return pos;
}

}  // namespace

// Feeds the input to the receive path as it comes, in pieces of at most
// `chunk` bytes: memory stays the same for any input, and on a live stream
// the events appear as the frames arrive. A regular file is read in whole
// multiples of `chunk`, so its pieces are exactly `chunk` bytes long. A
// capture file (recognised by its magic) is fed record by record, as the
// link received it.
namespace {
volatile std::sig_atomic_t* g_stopFlag = nullptr;
void onStopSignal(int) {
    if (g_stopFlag) *g_stopFlag = 1;
}
}  // namespace

void catchStopSignals(volatile std::sig_atomic_t* flag) {
    g_stopFlag = flag;
    struct sigaction sa = {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a read in progress returns at once
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool feedInput(int fd, size_t chunk, Receiver& rx, std::string* error, const std::function<void()>& afterBlock,
               const volatile std::sig_atomic_t* stop) {
    const size_t block = chunk * std::max<size_t>(1, 65536 / chunk);
    std::vector<uint8_t> buf(block);
    const bool flush = !isatty(1);
    size_t head = 0;  // bytes gathered before the kind of input is known
    bool capture = false, known = false;
    CaptureStream stream;
    auto raw = [&](const uint8_t* d, size_t n) {
        for (size_t at = 0; at < n; at += chunk) rx.DATA_ANL(d + at, std::min(chunk, n - at));
    };
    // The first bytes tell a capture from raw bytes.
    auto take = [&](const uint8_t* d, size_t n) {
        if (!known) {
            known = true;
            capture = isCapture(d, n);
        }
        if (!capture) return raw(d, n), true;
        return stream.push(d, n, [&](uint64_t, const uint8_t* c, size_t len) { rx.DATA_ANL(c, len); }, error);
    };
    auto afterEach = [&] {
        if (flush) std::fflush(stdout);
        if (afterBlock) afterBlock();
    };
    bool failed = false;
    auto takeWindow = [&](const uint8_t* d, size_t n) {
        failed = !take(d, n);
        return !failed;
    };
    feedMapped(fd, chunk, takeWindow, afterEach);
    if (failed) return false;
    for (;;) {
        const ssize_t n = (stop && *stop) ? 0 : read(fd, buf.data() + head, buf.size() - head);
        if (n < 0) {
            if (errno == EINTR) continue;  // a stop request ends the loop at the next turn
            *error = std::strerror(errno);
            return false;
        }
        const size_t have = head + static_cast<size_t>(n);
        if (!known && n > 0 && have < 6) {
            head = have;  // the magic is 6 bytes
            continue;
        }
        head = 0;
        if (have > 0 && !take(buf.data(), have)) return false;
        if (n == 0) {
            if (capture && !stream.finish(error)) return false;
            if (capture && stream.leftover() > 0)
                std::fprintf(stderr, "warning: the capture ends with a record cut short (%zu bytes); it is skipped\n",
                             stream.leftover());
            return true;
        }
        afterEach();
    }
}

bool isLinkOption(const std::string& arg) { return arg == "--port" || arg == "--tcp" || arg == "--udp"; }

bool helpRequested(int argc, char** argv, const char* usage) {
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return true;
        }
    }
    return false;
}

int usageError(const char* command, const std::string& message, const char* usage) {
    std::fprintf(stderr, "orq %s: %s\n%s", command, message.c_str(), usage);
    return 2;
}

int commandError(const char* command, const std::string& message, int status) {
    std::fprintf(stderr, "orq %s: %s\n", command, message.c_str());
    return status;
}

}  // namespace orq
