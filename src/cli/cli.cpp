#include "cli.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
// multiples of `chunk`, so its pieces are exactly `chunk` bytes long.
bool feedInput(int fd, size_t chunk, Receiver& rx, std::string* error, const std::function<void()>& afterBlock) {
    const size_t block = chunk * std::max<size_t>(1, 65536 / chunk);
    std::vector<uint8_t> buf(block);
    const bool flush = !isatty(1);
    for (;;) {
        const ssize_t n = read(fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = std::strerror(errno);
            return false;
        }
        if (n == 0) return true;
        for (size_t at = 0; at < static_cast<size_t>(n); at += chunk)
            rx.DATA_ANL(buf.data() + at, std::min(chunk, static_cast<size_t>(n) - at));
        if (flush) std::fflush(stdout);
        if (afterBlock) afterBlock();
    }
}

int usageError(const char* command, const std::string& message, const char* usage) {
    std::fprintf(stderr, "orq %s: %s\n%s", command, message.c_str(), usage);
    return 2;
}

}  // namespace orq
