/*
 * Reads whole files within a size limit, and writes files so that a failure never costs the file
 * being replaced. readWholeFile opens the path, or standard input for "-", refuses an oversized
 * regular file by its size, then reads 64 KiB blocks until end of file. FileWriter::open decides
 * where the bytes go: a temporary sibling made by mkstemp, or the target itself for a device, a
 * pipe or a new stream recording. commit then flushes, syncs a temporary and renames it over the
 * target, while abandon closes and removes only what the writer made. replaceFile runs open, one
 * fwrite and commit, in that order.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace orq {

std::string readError(const std::string& path, int err) { return "cannot read " + path + ": " + std::strerror(err); }

std::string writeError(const std::string& path, int err) { return "cannot write " + path + ": " + std::strerror(err); }

std::string sizeText(unsigned long long bytes) {
    // Only exact multiples take a unit: 1048576 gives "1 MiB", but 1536 gives "1536 bytes".
    if (bytes >= (1ull << 20) && bytes % (1ull << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1ull << 10) && bytes % (1ull << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

ReadResult readWholeFile(const std::string& path, std::string* out, std::string* error, size_t limit) {
    out->clear();
    const bool stdinput = path == "-";
    errno = 0;
    FILE* f = stdinput ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) {
        const int err = errno;
        if (error) *error = readError(path, err);
        // ENOENT is the only error reported as Missing; a denied permission or a folder is Failed.
        return err == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    auto tooLong = [&] {
        if (!stdinput) std::fclose(f);
        out->clear();
        if (error) *error = "cannot read " + path + ": larger than " + sizeText(limit);
        return ReadResult::Failed;
    };
    // A regular file says its size: one that is too large is not read at all.
    struct stat st {};
    // A failed fstat or a non-regular file skips this check, and the read loop then enforces the
    // limit.
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > limit)
        return tooLong();
    char buf[65536];
    bool failed = false;
    int err = 0;
    for (;;) {
        errno = 0;
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        // Checked before appending, so out never exceeds limit: with limit 100, a 150-byte pipe
        // fails on its first block.
        if (out->size() + n > limit) return tooLong();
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
    if (failed) {
        // A partial read is discarded, so an I/O error never looks like a shorter file.
        out->clear();
        if (error) *error = readError(path, err);
        return ReadResult::Failed;
    }
    return ReadResult::Ok;
}

ReadResult readWholeFile(const std::string& path, std::vector<uint8_t>* out, std::string* error, size_t limit) {
    std::string s;
    const ReadResult r = readWholeFile(path, &s, error, limit);
    // s is empty on Missing and Failed, so out is empty unless the result is Ok.
    out->assign(s.begin(), s.end());
    return r;
}

// --- writing --------------------------------------------------------------

FileWriter::~FileWriter() {
    // Stream mode keeps what was recorded by committing and dropping the error; Replace mode
    // discards the write, so the old file stays.
    if (!file_) return;
    if (mode_ == Mode::Stream) {
        std::string ignored;
        commit(&ignored);
    } else {
        abandon();
    }
}

bool FileWriter::open(const std::string& path, std::string* error) {
    abandon();
    target_ = path;
    // A symbolic link stays: the file it points to is the one replaced.
    char resolved[PATH_MAX];
    struct stat lst {};
    // A dangling link fails realpath and leaves target_ as the given path.
    if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && realpath(path.c_str(), resolved)) target_ = resolved;
    struct stat st {};
    const bool exists = stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        *error = writeError(path, EISDIR);
        return false;
    }
    // In Stream mode a missing path is created with "wbx", which fails if something appeared there
    // meanwhile; created_ lets abandon remove it.
    if ((exists && !S_ISREG(st.st_mode)) || (!exists && mode_ == Mode::Stream)) {
        // A device or a pipe is written into as it is; a new recording is
        // written where it will stay.
        errno = 0;
        file_ = std::fopen(target_.c_str(), exists ? "wb" : "wbx");
        if (!file_) {
            *error = writeError(path, errno);
            return false;
        }
        writing_ = target_;
        temporary_ = false;
        created_ = !exists;
        return true;
    }
    const size_t slash = target_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // For "/data/log.csv" the temporary is "/data/.log.csv.XXXXXX", in the same folder, so the
    // rename stays on one file system.
    std::string pattern = dir + "." + name + ".XXXXXX";
    errno = 0;
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0) {
        *error = writeError(path, errno);
        return false;
    }
    // The new file gets the old one's permissions, or those a new file gets.
    mode_t perms = 0;
    if (exists) {
        perms = st.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set and restored at once; a mask of 022
        // gives 0644.
        const mode_t mask = umask(0);
        umask(mask);
        perms = 0666 & ~mask;
    }
    fchmod(fd, perms);
    file_ = fdopen(fd, "wb");
    if (!file_) {
        const int err = errno;
        close(fd);
        unlink(pattern.c_str());
        *error = writeError(path, err);
        return false;
    }
    writing_ = pattern;
    temporary_ = true;
    return true;
}

bool FileWriter::commit(std::string* error) {
    if (!file_) {
        *error = writeError(target_, EBADF);
        return false;
    }
    errno = 0;
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    int err = ok ? 0 : (errno ? errno : EIO);
    // Only a temporary is synced, so its bytes are on disk before the rename makes them the
    // target.
    if (ok && temporary_ && fsync(fileno(file_)) != 0) {
        ok = false;
        err = errno;
    }
    if (std::fclose(file_) != 0 && ok) {
        ok = false;
        err = errno ? errno : EIO;
    }
    file_ = nullptr;
    created_ = false;
    if (temporary_) {
        // Stream mode renames even after a failed write, so the rows already written are kept;
        // Replace mode deletes the temporary.
        if (ok || mode_ == Mode::Stream) {
            if (rename(writing_.c_str(), target_.c_str()) != 0) {
                err = errno;
                unlink(writing_.c_str());
                temporary_ = false;
                *error = writeError(target_, err);
                return false;
            }
        } else {
            unlink(writing_.c_str());
        }
        temporary_ = false;
    }
    if (!ok) *error = writeError(target_, err);
    return ok;
}

void FileWriter::abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    // Only files this writer made are removed: a temporary or a new stream file, never an existing
    // file written in place.
    if (temporary_ || created_) unlink(writing_.c_str());
    temporary_ = created_ = false;
}

bool replaceFile(const std::string& path, const std::string& content, std::string* error) {
    FileWriter w;
    if (!w.open(path, error)) return false;
    if (std::fwrite(content.data(), 1, content.size(), w.file()) != content.size()) {
        const int err = errno ? errno : EIO;
        w.abandon();
        *error = writeError(path, err);
        return false;
    }
    return w.commit(error);
}

}  // namespace orq
