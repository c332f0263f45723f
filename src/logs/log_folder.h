// The folder of flight logs: one capture per session ("flight-YYYYMMDD-
// HHMMSS.orqcap", the local start time; "-2", "-3", ... when two sessions
// start in one second or two stations share the folder), its summary
// beside it (".summary") and, for a session the user keeps, an empty
// ".keep" marker. Retention removes the oldest sessions first and never a
// kept one or the one being recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture.h"
#include "csv_recorder.h"
#include "session_summary.h"
#include "user_frames.h"

namespace orq {

constexpr char kLogFolderName[] = "logs";
constexpr char kSessionCaptureExt[] = ".orqcap";
constexpr char kSessionSummaryExt[] = ".summary";
constexpr char kSessionKeepExt[] = ".keep";

struct LogSession {
    std::string id;            // the file names' stem
    std::string capture;       // paths
    std::string summaryFile;
    std::string keepFile;      // the "保留" marker, there or not
    SessionSummary summary;
    uint64_t bytes = 0;        // the capture's and the summary's size
    bool kept = false;
    bool recording = false;    // a recorder (of any station) holds it
};

// Held by the recorder of a session for as long as it records: a lock on
// the capture that others can see, and that goes when the process goes,
// also by a crash.
class SessionLock {
public:
    explicit SessionLock(const std::string& capture);
    ~SessionLock();
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
// Whether a recorder holds the session's capture.
bool sessionInUse(const std::string& capture);

// The stem of a session starting at `usSinceEpoch`, in local time.
std::string sessionStem(uint64_t usSinceEpoch);

// Creates the capture of a session starting now in `dir` (made when
// missing) under a name no file has yet; `out` gets its id and its files'
// paths. False with the reason.
bool createSessionCapture(const std::string& dir, uint64_t startUs, CaptureWriter* writer, LogSession* out,
                          std::string* error);

// Writes a summary whole in place of the old one (never a half-written file).
bool writeSummary(const std::string& path, const SessionSummary& s, std::string* error);

// The sessions in `dir`, oldest first. A summary that is missing or damaged
// is rebuilt from the capture, and written back when `repair` (never for a
// session being recorded: its recorder writes it). A missing
// folder holds no sessions; one that cannot be read is an error.
bool listSessions(const std::string& dir, bool repair, std::vector<LogSession>* out, std::string* error);
// One session by id (or by its capture's file name).
bool findSession(const std::string& dir, const std::string& id, LogSession* out, std::string* error);

bool setKept(const LogSession& s, bool kept, std::string* error);
// Removes the capture, the summary and the marker.
bool removeSession(const LogSession& s, std::string* error);

struct PruneLimits {
    uint64_t maxBytes = uint64_t{2} << 30;  // 0: no limit
    double maxAgeDays = 0;                  // 0: no limit
};
// The sessions retention removes, oldest first: those older than the age
// limit, then the oldest until the rest fit the size limit; never a kept
// one, one being recorded, or `current`.
std::vector<const LogSession*> planPrune(const std::vector<LogSession>& sessions, const PruneLimits& limits,
                                         uint64_t nowUs, const std::string& current);

// A session's capture as the EXCEL page would have recorded it: these
// columns, a row at each trigger event (never the timer: a capture is
// played without a clock), in this form. `rows` says how many were written.
bool exportCaptureCsv(const std::string& capture, const std::vector<int>& columns, int event, CsvForm form,
                      const UserFrameTables& user, const std::string& out, uint64_t* rows, std::string* error);

// "2048", "512K", "500M", "2G", "2GiB", "1.5G": bytes. False for anything else.
bool parseSize(const std::string& text, uint64_t* bytes);
// The bytes free for this user on the file system holding `dir`;
// UINT64_MAX when that cannot be told.
uint64_t freeBytes(const std::string& dir);

// The station's working folder, as the station finds it: ORQ_DATA_DIR, else
// the user's documents folder followed by ORQ_TC. Ends with "/".
std::string defaultWorkingFolder();

}  // namespace orq
