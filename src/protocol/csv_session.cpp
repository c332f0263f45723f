/*
 * Joins a CsvRecorder to a CsvTrigger whose writeRow callback calls back into this session. Rows
 * come from rec_ only while trigger_.enabled is set: start() sets it after the recorder opens, and
 * stop() and abandon() clear it.
 */
#include "csv_session.h"

#include "frames.h"

namespace orq {

CsvSession::CsvSession(const FlightRecord& rec) : rec_(rec) {
    trigger_.writeRow = [this] { writeRow(); };
}

bool CsvSession::start(const std::string& path, const std::vector<int>& columns, int event, std::string* error,
                       CsvForm form) {
    // A second start keeps the running file and its columns.
    if (recording()) return true;
    if (!recorder_.start(path, columns, error, form)) return false;
    trigger_.event = event;
    trigger_.events = 0;
    trigger_.enabled = true;
    return true;
}

bool CsvSession::timerTriggered() const { return trigger_.event == csv_event::TIMER; }

void CsvSession::writeRow() {
    if (!trigger_.enabled) return;
    recorder_.writeRow(rec_);
}

bool CsvSession::stop(std::string* error) {
    trigger_.enabled = false;
    return recorder_.stop(error);
}

}  // namespace orq
