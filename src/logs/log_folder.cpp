/*
 * Keeps a folder of flight sessions, each one a capture file whose stem also names a summary file
 * and a keep marker beside it. listSessions scans the folder for captures, and sessionOf turns
 * each stem into paths, the marker's presence, the recorder's lock and the sizes. summarise then
 * fills in the figures, from the summary file or rebuilt from the capture. planPrune chooses from
 * that list, and removeSession and setKept act on the same three paths. SessionLock and
 * sessionInUse share one flock on the capture: the recorder holds it exclusively, and everyone
 * else probes it without blocking.
 */
#include "log_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "csv_session.h"
#include "file_io.h"
#include "frames.h"

namespace orq {

namespace {

bool endsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// An empty folder gives the bare name, and a folder already ending in "/" gets no second slash.
std::string joinPath(const std::string& dir, const std::string& name) {
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// A missing or unreadable file counts as 0 bytes, so a session with no summary file is sized by
// its capture alone.
uint64_t sizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool makeFolder(const std::string& dir, std::string* error) {
    // Each missing level in turn, as mkdir -p.
    for (size_t at = 1; at <= dir.size(); ++at) {
        // Starting at 1 skips the empty prefix of an absolute path; for "/a/b" the levels made are
        // "/a" and then "/a/b", and a trailing "/" only repeats the last level.
        if (at != dir.size() && dir[at] != '/') continue;
        const std::string part = dir.substr(0, at);
        // EEXIST is accepted, so levels that are already there pass and only a level that cannot
        // be made fails.
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            *error = "cannot create " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// The summary is left at its defaults here; every caller runs summarise on the result.
LogSession sessionOf(const std::string& dir, const std::string& id) {
    LogSession s;
    s.id = id;
    s.capture = joinPath(dir, id + kSessionCaptureExt);
    s.summaryFile = joinPath(dir, id + kSessionSummaryExt);
    s.keepFile = joinPath(dir, id + kSessionKeepExt);
    s.kept = exists(s.keepFile);
    s.recording = sessionInUse(s.capture);
    s.bytes = sizeOf(s.capture) + sizeOf(s.summaryFile);
    return s;
}

// Sessions by their start, the name between two of the same second.
bool olderFirst(const LogSession& a, const LogSession& b) {
    return a.summary.startUs != b.summary.startUs ? a.summary.startUs < b.summary.startUs : a.id < b.id;
}

// The summary as written, or rebuilt from the capture.
void summarise(LogSession& s, bool repair) {
    std::string text, err;
    // The summary file is read up to 1 << 16 bytes; a file that cannot be read or does not parse
    // as a whole summary falls through to a rebuild from the capture.
    if (readWholeFile(s.summaryFile, &text, &err, 1 << 16) == ReadResult::Ok && s.summary.parseIni(text)) return;
    if (!summariseCapture(s.capture, &s.summary, &err)) {
        // Not even a capture's header: the session is listed with what is
        // known, its size, so that it can be seen and removed.
        s.summary = SessionSummary{};
        s.summary.rebuilt = true;
        return;
    }
    // A session being recorded has a recorder, which writes its own
    // summary: a rebuilt one must not take its place.
    if (repair && !s.recording && writeSummary(s.summaryFile, s.summary, &err))
        s.bytes = sizeOf(s.capture) + sizeOf(s.summaryFile);
}

}  // namespace

// An exclusive non-blocking lock: if another holder has the capture, the descriptor is closed and
// held() reports false. A capture that cannot be opened also leaves fd_ at -1.
SessionLock::SessionLock(const std::string& capture) {
    fd_ = ::open(capture.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

SessionLock::~SessionLock() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

// A shared lock fails with EWOULDBLOCK only while someone holds the exclusive one. A missing
// capture counts as not in use. Closing the descriptor drops the probe's own shared lock when it
// got one.
bool sessionInUse(const std::string& capture) {
    const int fd = ::open(capture.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool taken = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return taken;
}

// Only whole seconds count, so two starts within one second get the same stem, and
// createSessionCapture adds the suffix that tells them apart.
std::string sessionStem(uint64_t usSinceEpoch) {
    const std::time_t t = static_cast<std::time_t>(usSinceEpoch / 1000000);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[40];
    std::strftime(buf, sizeof buf, "flight-%Y%m%d-%H%M%S", &local);
    return buf;
}

bool createSessionCapture(const std::string& dir, uint64_t startUs, CaptureWriter* writer, LogSession* out,
                          std::string* error) {
    if (!makeFolder(dir, error)) return false;
    const std::string stem = sessionStem(startUs);
    // Names are tried in turn: the stem, then stem-2 up to stem-999.
    for (int n = 1; n < 1000; ++n) {
        const std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
        // A summary or a marker left without its capture keeps its name too.
        if (exists(joinPath(dir, name + kSessionSummaryExt))) continue;
        bool taken = false;
        // The writer reports through `taken` that this capture name already exists; only then is
        // the next name tried, and any other failure ends the search with the writer's error.
        if (writer->open(joinPath(dir, name + kSessionCaptureExt), startUs, error, &taken)) {
            *out = sessionOf(dir, name);
            return true;
        }
        if (!taken) return false;
    }
    *error = "cannot create a capture in " + dir + ": every name of this second is taken";
    return false;
}

bool writeSummary(const std::string& path, const SessionSummary& s, std::string* error) {
    return replaceFile(path, s.iniText(), error);
}

bool listSessions(const std::string& dir, bool repair, std::vector<LogSession>* out, std::string* error) {
    out->clear();
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        // A folder that does not exist yet holds no sessions and is not an error.
        if (errno == ENOENT) return true;
        *error = readError(dir, errno);
        return false;
    }
    std::vector<std::string> ids;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // A name that is exactly the extension has no stem and is skipped.
        if (endsWith(name, kSessionCaptureExt) && name.size() > std::strlen(kSessionCaptureExt))
            ids.push_back(name.substr(0, name.size() - std::strlen(kSessionCaptureExt)));
    }
    ::closedir(d);
    // Stems are gathered first and the directory is closed before any summary is read or written.
    for (const std::string& id : ids) {
        LogSession s = sessionOf(dir, id);
        summarise(s, repair);
        out->push_back(std::move(s));
    }
    std::sort(out->begin(), out->end(), olderFirst);
    return true;
}

bool findSession(const std::string& dir, const std::string& id, LogSession* out, std::string* error) {
    std::string stem = id;
    if (endsWith(stem, kSessionCaptureExt)) stem.resize(stem.size() - std::strlen(kSessionCaptureExt));
    // The stem may not be empty or hold a "/", so an id can only name a file directly inside
    // `dir`.
    if (stem.empty() || stem.find('/') != std::string::npos || !exists(joinPath(dir, stem + kSessionCaptureExt))) {
        *error = "no session " + id + " in " + dir;
        return false;
    }
    *out = sessionOf(dir, stem);
    // No repair here: a looked-up session's summary is rebuilt in memory only.
    summarise(*out, false);
    return true;
}

bool setKept(const LogSession& s, bool kept, std::string* error) {
    const std::string& marker = s.keepFile;
    if (kept) {
        // Append mode creates an empty marker and leaves an existing one as it is, so marking
        // twice succeeds.
        std::ofstream f(marker, std::ios::app);
        if (!f) {
            *error = writeError(marker, errno);
            return false;
        }
        return true;
    }
    // Unmarking a session that has no marker succeeds.
    if (::unlink(marker.c_str()) != 0 && errno != ENOENT) {
        *error = "cannot remove " + marker + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool removeSession(const LogSession& s, std::string* error) {
    // The files go in this order and the first failure stops the loop, so a failure can leave the
    // summary and marker behind. Files that are already gone count as removed.
    for (const std::string& p : {s.capture, s.summaryFile, s.keepFile})
        if (::unlink(p.c_str()) != 0 && errno != ENOENT) {
            *error = "cannot remove " + p + ": " + std::strerror(errno);
            return false;
        }
    return true;
}

std::vector<const LogSession*> planPrune(const std::vector<LogSession>& sessions, const PruneLimits& limits,
                                         uint64_t nowUs, const std::string& current) {
    std::vector<const LogSession*> order;
    for (const LogSession& s : sessions) order.push_back(&s);
    // Sorted here rather than trusting the input's order. The returned pointers point into
    // `sessions` and stay valid only while that vector is left unchanged.
    std::stable_sort(order.begin(), order.end(),
                     [](const LogSession* a, const LogSession* b) { return olderFirst(*a, *b); });
    uint64_t total = 0;
    // The total includes kept, recording and current sessions. They are never removed, so the plan
    // can still leave the total above the size limit.
    for (const LogSession* s : order) total += s->bytes;
    std::vector<const LogSession*> out;
    // For example, 30 days gives 30 × 86400e6 = 2.592e12 µs.
    const uint64_t maxAgeUs = static_cast<uint64_t>(std::llround(limits.maxAgeDays * 86400e6));
    for (const LogSession* s : order) {
        if (s->kept || s->recording || s->id == current) continue;
        const uint64_t last = std::max(s->summary.endUs, s->summary.startUs);
        // nowUs > last keeps the unsigned subtraction from wrapping when the clock reads earlier
        // than the session.
        const bool tooOld = limits.maxAgeDays > 0 && nowUs > last && nowUs - last > maxAgeUs;
        const bool tooBig = limits.maxBytes > 0 && total > limits.maxBytes;
        if (!tooOld && !tooBig) continue;
        out.push_back(s);
        // Each planned removal lowers the running total. With a 2 GiB limit, 2.5 GiB in all and
        // 300 MiB sessions, the two oldest go (2.5, then 2.2, then 1.9 GiB).
        total -= s->bytes;
    }
    return out;
}

bool exportCaptureCsv(const std::string& capture, const std::vector<int>& columns, int event, CsvForm form,
                      const UserFrameTables& user, const std::string& out, uint64_t* rows, std::string* error) {
    if (event == csv_event::TIMER) {
        *error = "the Timer trigger needs a live link: a capture has no clock";
        return false;
    }
    // The capture's records are fed, in order, through a Receiver of its own; the CSV session is
    // subscribed to its trigger and writes a row at each event.
    CaptureReader reader;
    if (!reader.open(capture, error)) return false;
    Receiver rx;
    rx.user = user;
    CsvSession session(rx.rec);
    rx.subscribe(session.trigger());
    if (!session.start(out, columns, event, error, form)) {
        rx.unsubscribe(session.trigger());
        return false;
    }
    uint64_t us = 0;
    const uint8_t* data = nullptr;
    size_t len = 0;
    while (!session.failed() && reader.next(&us, &data, &len)) rx.DATA_ANL(data, len);
    rx.unsubscribe(session.trigger());
    const bool failed = session.failed();
    if (failed) *error = session.failure();
    std::string stopError;
    // The session is always stopped. A stop error is reported only when there was no earlier
    // failure, so the first cause is the one kept.
    if (!session.stop(&stopError) && !failed) {
        *error = stopError;
        return false;
    }
    *rows = session.rows();
    return !failed;
}

bool parseSize(const std::string& text, uint64_t* bytes) {
    // The first character must be a digit, so "-1", ".5" and " 2" are rejected before strtod could
    // accept them.
    if (text.empty() || !(text[0] >= '0' && text[0] <= '9')) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    std::string unit = end;
    // "KiB", "MiB" and so on shrink to their first letter; any other three-letter unit stays as it
    // is and is rejected below.
    if (unit.size() == 3 && unit.compare(1, 2, "iB") == 0) unit.resize(1);
    double scale = 1;
    if (unit == "K" || unit == "k") scale = 1024.0;
    else if (unit == "M") scale = 1024.0 * 1024;
    else if (unit == "G") scale = 1024.0 * 1024 * 1024;
    else if (unit == "T") scale = 1024.0 * 1024 * 1024 * 1024;
    else if (!unit.empty()) return false;
    // Units are powers of 1024: "1.5G" is 1.5 × 1073741824 = 1610612736 bytes. The upper bound
    // stays below 2^64 (about 1.845e19).
    const double b = v * scale;
    if (!std::isfinite(b) || b < 0 || b > 1.8e19) return false;
    *bytes = static_cast<uint64_t>(std::llround(b));
    return true;
}

uint64_t freeBytes(const std::string& dir) {
    struct statvfs st {};
    if (::statvfs(dir.c_str(), &st) != 0) return UINT64_MAX;
    // f_bavail counts the blocks an unprivileged user may use, in units of f_frsize.
    return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

std::string defaultWorkingFolder() {
    std::string dir;
    if (const char* d = std::getenv("ORQ_DATA_DIR"); d && *d) {
        dir = d;
    } else {
        const char* home = std::getenv("HOME");
        const std::string h = home ? home : "";
        std::string docs = h + "/Documents";
        // The documents folder the desktop names (~/.config/user-dirs.dirs).
        const char* cfg = std::getenv("XDG_CONFIG_HOME");
        // A missing file leaves the loop without a line, and docs stays $HOME/Documents.
        std::ifstream f((cfg && *cfg ? std::string(cfg) : h + "/.config") + "/user-dirs.dirs");
        for (std::string line; std::getline(f, line);) {
            const std::string key = "XDG_DOCUMENTS_DIR=\"";
            // An empty line fails the prefix test first, so back() is never called on it.
            if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
            std::string v = line.substr(key.size(), line.size() - key.size() - 1);
            // With HOME=/home/u, the value "$HOME/Docs" gives /home/u/Docs and a folder of
            // /home/u/Docs/ORQ_TC/. The last matching line wins.
            if (v.compare(0, 5, "$HOME") == 0) v = h + v.substr(5);
            // A documents folder that is the home folder itself is ignored.
            if (!v.empty() && v != h && v != h + "/") docs = v;
        }
        dir = docs + "/ORQ_TC";
    }
    // dir is never empty here: the environment value was checked to be non-empty, and the
    // documents path always holds at least "/ORQ_TC".
    if (dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace orq
