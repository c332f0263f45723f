/*
 * Formats flight record fields as CSV rows and writes them to a file or standard output. start()
 * normalises the column list, opens the target and writes the heading. writeRow() formats the
 * chosen fields, reusing a float's text while its bits are unchanged. flushIfDue() and stop() push
 * buffered bytes out. Any write failure sets failure_ and closes the file, after which writeRow
 * and flushIfDue do nothing and stop() returns that reason.
 */
#include "csv_recorder.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace orq {

namespace {

// A name's position here is its column number, the index start(), floatColumn and integerColumn
// use.
const char* const kNames[kCsvColumns] = {
    "USER_DATA1",  "USER_DATA2",  "USER_DATA3",  "USER_DATA4",  "USER_DATA5",  "USER_DATA6",  "USER_DATA7",
    "USER_DATA8",  "USER_DATA9",  "USER_DATA10", "USER_DATA11", "USER_DATA12", "USER_DATA13", "USER_DATA14",
    "USER_DATA15", "USER_DATA16", "USER_DATA17", "USER_DATA18", "USER_DATA19", "USER_DATA20", "ACC_X",
    "ACC_Y",       "ACC_Z",       "GYR_X",       "GYR_Y",       "GYR_Z",       "MAG_X",       "MAG_Y",
    "MAG_Z",       "Angle_ROL",   "Angle_PIT",   "Angle_YAW",
};

}  // namespace

// This project has no web site or forum of its own: the banner names
// reserved example hosts where the maker's would stand.
const char* const kCsvBanner = ",■ 欢迎使用ORQzu地面站!!  ORQzu: www.orq.example  ORQ论坛: bbs.orq.example ■,";

const char* csvColumnName(int column) { return column >= 0 && column < kCsvColumns ? kNames[column] : ""; }

int csvColumnIndex(const std::string& name) {
    for (int i = 0; i < kCsvColumns; ++i)
        if (name == kNames[i]) return i;
    return -1;
}

std::string csvFloatText(float f) {
    const double v = static_cast<double>(f);
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    // Zero and negative zero both print as "0".
    if (v == 0) return "0";
    // Fifteen significant digits and the decimal exponent, rounded once.
    char buf[48];
    // %.14e rounds once to 15 significant digits; m[1] is the point and is skipped. For 0.1f,
    // 1.00000001490116e-01 gives digits 100000001490116 and exponent -1, written as
    // 0.100000001490116.
    std::snprintf(buf, sizeof buf, "%.14e", v);
    const bool negative = buf[0] == '-';
    const char* m = buf + (negative ? 1 : 0);
    std::string digits;
    digits += m[0];
    digits.append(m + 2, 14);
    const int exp = std::atoi(std::strchr(buf, 'e') + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = negative ? "-" : "";
    // For 1.5f the digits shrink to 15 with exponent 0: one integer digit, so 1.5. For 100 the
    // digit 1 with exponent 2 is padded to 100.
    if (std::fabs(v) >= 0.00001 && exp < 15) {
        if (exp >= 0) {
            const size_t intDigits = static_cast<size_t>(exp) + 1;
            if (digits.size() <= intDigits) {
                out += digits + std::string(intDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
            }
        } else {
            out += "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    return out + "E" + std::to_string(exp);
}

namespace {
// The float columns: user data and angles; nullptr for the integer ones.
const float* floatColumn(int c, const FlightRecord& r) {
    // Columns 0 to 19 are the user data slots; writeRow only passes columns start() kept in 0..31.
    if (c < 20) return &r.USER_DATA[c];
    if (c == 29) return &r.ANGLE_X;
    if (c == 30) return &r.ANGLE_Y;
    if (c == 31) return &r.ANGLE_Z;
    return nullptr;
}

// Any index outside 20 to 28 gives 0, but writeRow asks floatColumn first, so those never arrive
// here.
int32_t integerColumn(int c, const FlightRecord& r) {
    switch (c) {
        case 20: return r.ACC_X;
        case 21: return r.ACC_Y;
        case 22: return r.ACC_Z;
        case 23: return r.GYRO_X;
        case 24: return r.GYRO_Y;
        case 25: return r.GYRO_Z;
        case 26: return r.MAG_X;
        case 27: return r.MAG_Y;
        case 28: return r.MAG_Z;
        default: return 0;
    }
}
}  // namespace



// For 100 rows a second: 1000 / 100 = 10, less one, 9 ms. Rates over 500 give 1 ms, and a rate of
// 0 or less gives 999.
int csvTimerInterval(int rate) {
    const int n = rate > 0 ? 1000 / rate : 1000;
    return n <= 1 ? 1 : n - 1;
}

CsvRecorder::~CsvRecorder() {
    std::string ignored;
    if (recording()) stop(&ignored);
}

// A running recording is ended first. Columns are sorted, deduplicated and cut to 0..31, so {31,
// 0, 0, 40} becomes {0, 31}.
bool CsvRecorder::start(const std::string& path, std::vector<int> columns, std::string* error, CsvForm form) {
    if (recording()) stop(error);
    failure_.clear();
    rows_ = 0;
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    columns.erase(std::remove_if(columns.begin(), columns.end(), [](int c) { return c < 0 || c >= kCsvColumns; }),
                  columns.end());
    columns_ = std::move(columns);
    toStdout_ = path == "-";
    if (toStdout_) {
        file_ = stdout;
    } else {
        if (!out_.open(path, error)) return false;
        file_ = out_.file();
    }
    // Rows reach the file in blocks; the flush every second bounds what a
    // crash can take.
    if (!toStdout_) std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    path_ = path;
    form_ = form;
    lineEnd_ = form == CsvForm::Plain ? "\n" : "\r\n";
    std::string head;
    if (form == CsvForm::Station) {
        head = ",\r\n";
        head += kCsvBanner;
        head += "\r\n";
    }
    for (int c : columns_) {
        // Comparing with front() works only because columns are unique. Columns {0, 1} give
        // "USER_DATA1,USER_DATA2," in the station form and "USER_DATA1,USER_DATA2" in plain form.
        if (form != CsvForm::Station && c != columns_.front()) head += ',';
        head += kNames[c];
        if (form == CsvForm::Station) head += ',';
    }
    head += lineEnd_;
    // The heading is flushed at once, so a started file holds it even if no row follows.
    if (std::fwrite(head.data(), 1, head.size(), file_) != head.size() || std::fflush(file_) != 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        close();
        return false;
    }
    lastFlush_ = std::chrono::steady_clock::now();
    return true;
}

// file_ is cleared first, so recording() is false however the close ends; standard output is
// flushed but never closed.
bool CsvRecorder::close() {
    if (!file_) return true;
    file_ = nullptr;
    if (toStdout_) return std::fflush(stdout) == 0 && !std::ferror(stdout);
    std::string ignored;
    return out_.commit(&ignored);
}

void CsvRecorder::fail(const char* what) {
    failure_ = std::string(what) + " " + path_ + ": " + std::strerror(errno);
    close();
}

void CsvRecorder::writeRow(const FlightRecord& rec) {
    if (!file_) return;
    line_.clear();
    const bool trailingComma = form_ == CsvForm::Station;
    for (int c : columns_) {
        if (!trailingComma && c != columns_.front()) line_ += ',';
        if (const float* f = floatColumn(c, rec)) {
            uint32_t bits;
            std::memcpy(&bits, f, 4);
            // Comparing bits rather than values lets a NaN match its cached text.
            Cached& k = cache_[c];
            if (!k.valid || k.bits != bits) {
                k.text = csvFloatText(*f);
                k.bits = bits;
                k.valid = true;
            }
            line_ += k.text;
        } else {
            char buf[16];
            // Sixteen characters hold any int32_t, which needs at most 11 with the sign.
            const auto r = std::to_chars(buf, buf + sizeof buf, integerColumn(c, rec));
            line_.append(buf, r.ptr);
        }
        if (trailingComma) line_ += ',';
    }
    line_ += lineEnd_;
    if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) return fail("cannot write");
    ++rows_;
}

void CsvRecorder::flushIfDue() {
    if (!file_) return;
    const auto now = std::chrono::steady_clock::now();
    // Called often, this flushes at most once a second.
    if (now - lastFlush_ < std::chrono::seconds(1)) return;
    lastFlush_ = now;
    if (std::fflush(file_) != 0) fail("cannot write");
}

void CsvRecorder::abandon() {
    if (!file_) return;
    file_ = nullptr;
    if (!toStdout_) out_.abandon();
}

// After a failed write the file is already closed, so only failure_ is handed back.
bool CsvRecorder::stop(std::string* error) {
    if (!file_) {
        if (failed()) *error = failure_;
        return !failed();
    }
    errno = 0;
    // The station's form ends with an empty line; plain CSV ends with its last row.
    const bool ok = (form_ != CsvForm::Station || std::fwrite("\r\n", 1, 2, file_) == 2) && std::fflush(file_) == 0;
    // errno is saved before close() can change it, so the reason given is the first failure's; EIO
    // is used where errno was not set.
    const int err = errno ? errno : EIO;
    const bool closed = close();
    if (ok && closed) return true;
    failure_ = writeError(path_, ok ? (errno ? errno : EIO) : err);
    *error = failure_;
    return false;
}

}  // namespace orq
