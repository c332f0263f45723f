#include "cli.h"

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

// Feeds the input to the receive path as it comes, in pieces of at most
// `chunk` bytes: memory stays the same for any input, and on a live stream
// the events appear as the frames arrive. A regular file is read in whole
// multiples of `chunk`, so its pieces are exactly `chunk` bytes long. A
// capture file (recognised by its magic) is fed record by record, as the
// link received it.
bool feedInput(int fd, size_t chunk, Receiver& rx, std::string* error, const std::function<void()>& afterBlock) {
    const size_t block = chunk * std::max<size_t>(1, 65536 / chunk);
    std::vector<uint8_t> buf(block);
    const bool flush = !isatty(1);
    size_t head = 0;  // bytes gathered before the kind of input is known
    bool capture = false, known = false;
    CaptureStream stream;
    auto raw = [&](const uint8_t* d, size_t n) {
        for (size_t at = 0; at < n; at += chunk) rx.DATA_ANL(d + at, std::min(chunk, n - at));
    };
    auto take = [&](const uint8_t* d, size_t n) {
        if (!capture) return raw(d, n), true;
        return stream.push(d, n, [&](uint64_t, const uint8_t* c, size_t len) { rx.DATA_ANL(c, len); }, error);
    };
    for (;;) {
        const ssize_t n = read(fd, buf.data() + head, buf.size() - head);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = std::strerror(errno);
            return false;
        }
        const size_t have = head + static_cast<size_t>(n);
        if (!known && n > 0 && have < 6) {
            head = have;  // the magic is 6 bytes
            continue;
        }
        if (!known) {
            known = true;
            capture = isCapture(buf.data(), have);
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
        if (flush) std::fflush(stdout);
        if (afterBlock) afterBlock();
    }
}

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

}  // namespace orq
