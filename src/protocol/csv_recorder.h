// The CSV recorder: the chosen fields of the flight data record, one row per
// trigger event, streamed to the file as the rows are made (buffered and
// flushed at least once a second), so a recording of any length takes no
// more memory than a short one and an exit loses nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "file_io.h"
#include "record.h"

namespace orq {

// The 32 columns in the file's order: "USER_DATA1".."USER_DATA20", "ACC_X",
// .. "MAG_Z", "Angle_ROL", "Angle_PIT", "Angle_YAW".
constexpr int kCsvColumns = 32;
const char* csvColumnName(int column);            // "" outside 0..31
int csvColumnIndex(const std::string& name);       // -1 for an unknown name

// A float as the file holds it: the single value widened, up to 15
// significant digits, trailing zeros dropped, fixed notation from 0.00001
// up to 15 integer digits, otherwise "E" with a bare exponent
// (9.99999997475243E-7); the decimal separator is always ".".
std::string csvFloatText(float v);

// The second line of every file.
extern const char* const kCsvBanner;

// The row timer's interval for a rate in rows per second (1..500): 1000 /
// rate milliseconds, truncated, less one (100 rows a second: 9 ms, about
// 111 rows).
int csvTimerInterval(int rate);

// The file's form: the station's own (a "," line, the banner line, the
// heading, a comma after every value, CR LF, an empty last line), or plain
// CSV as data tools read it (the heading line alone, commas only between
// values, LF or CR LF). Values are the same in both, "." their decimal
// separator.
enum class CsvForm : uint8_t { Station, Plain, PlainCrLf };

class CsvRecorder {
public:
    ~CsvRecorder();

    // Starts a file at `path` ("-": standard output) with the three leading
    // lines for these columns (indexes into the 32, in any order: they are
    // written in the file's order). Nothing at `path` is removed: a new file
    // is written in place, a device or a pipe is written into, an existing
    // file is replaced only when the recording ends (written beside it
    // until then), a folder is refused. False with the reason when it
    // cannot be written.
    bool start(const std::string& path, std::vector<int> columns, std::string* error, CsvForm form = CsvForm::Station);
    // One row of the current values (WriteDataToCSV). A failed write ends
    // the recording: failed() then holds the reason.
    void writeRow(const FlightRecord& rec);
    // Hands the buffered rows to the file when a second has passed since the
    // last time; call it often.
    void flushIfDue();
    // Ends the file with its empty last line and closes it. False with the
    // reason when the end could not be written.
    bool stop(std::string* error);
    // Gives the recording up before it began for real (the link it was to
    // record never opened): the file it made goes, a file it was to replace
    // stays as it was.
    void abandon();

    bool recording() const { return file_ != nullptr; }
    // Where the rows are going now: `path`, or the file beside it that
    // takes its place at the end.
    const std::string& writingPath() const { return out_.writingPath(); }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    uint64_t rows() const { return rows_; }
    const std::string& path() const { return path_; }

private:
    void fail(const char* what);
    bool close();

    FILE* file_ = nullptr;
    FileWriter out_{FileWriter::Mode::Stream};
    bool toStdout_ = false;
    CsvForm form_ = CsvForm::Station;
    const char* lineEnd_ = "\r\n";
    std::string path_;
    std::vector<int> columns_;
    std::string line_;
    // The text of each float column's last value: rows repeat most values,
    // and formatting a float is the costly part of a row.
    struct Cached {
        uint32_t bits = 0;
        bool valid = false;
        std::string text;
    };
    Cached cache_[kCsvColumns];
    uint64_t rows_ = 0;
    std::string failure_;
    std::chrono::steady_clock::time_point lastFlush_;
};

}  // namespace orq
