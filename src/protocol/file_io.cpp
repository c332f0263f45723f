#include "file_io.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace orq {

std::string readError(const std::string& path, int err) {
    return "cannot read " + path + ": " + std::strerror(err);
}

ReadResult readWholeFile(const std::string& path, std::string* out, std::string* error, size_t limit) {
    out->clear();
    const bool stdinput = path == "-";
    errno = 0;
    FILE* f = stdinput ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) {
        const int err = errno;
        if (error) *error = readError(path, err);
        return err == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    char buf[65536];
    bool failed = false, tooLong = false;
    int err = 0;
    for (;;) {
        errno = 0;
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        if (out->size() + n > limit) {
            tooLong = true;
            break;
        }
        out->append(buf, n);
        if (n < sizeof buf) {
            if (std::ferror(f)) {
                failed = true;
                err = errno ? errno : EIO;
            }
            break;
        }
    }
    if (!stdinput) std::fclose(f);
    if (tooLong) {
        out->clear();
        if (error) *error = "cannot read " + path + ": larger than " + std::to_string(limit >> 20) + " MiB";
        return ReadResult::Failed;
    }
    if (failed) {
        out->clear();
        if (error) *error = readError(path, err);
        return ReadResult::Failed;
    }
    return ReadResult::Ok;
}

ReadResult readWholeFile(const std::string& path, std::vector<uint8_t>* out, std::string* error, size_t limit) {
    std::string s;
    const ReadResult r = readWholeFile(path, &s, error, limit);
    out->assign(s.begin(), s.end());
    return r;
}

}  // namespace orq
