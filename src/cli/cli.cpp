#include "cli.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

int usageError(const char* command, const std::string& message, const char* usage) {
    std::fprintf(stderr, "orq %s: %s\n%s", command, message.c_str(), usage);
    return 2;
}

}  // namespace orq
