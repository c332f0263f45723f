/*
 * Reads and writes the QGC WPL text form of a Route. formatWpl writes one tab-separated line of
 * twelve fields per item after the header. parseWpl reads the lines back, checking each field
 * through field (a number) and whole (an integer in a range) before building a Waypoint, and stops
 * at the first bad line. loadWpl reads the file, parses it and asks checkRoute for a home item,
 * putting the path in front of any error. saveWpl writes the formatted text through replaceFile.
 */
#include "route.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "decimal_text.h"
#include "file_io.h"

namespace orq::gc {

std::string formatWpl(const Route& r) {
    std::string out = "QGC WPL 110\n";
    for (size_t i = 0; i < r.size(); ++i) {
        const Waypoint& w = r[i];
        // The column order is index, current (1 only on item 0), frame, command, param1 (hold) to
        // param4, latitude, longitude, altitude and autocontinue; parseWpl reads the same order.
        out += std::to_string(i) + "\t" + (i == 0 ? "1" : "0") + "\t" + std::to_string(w.frame) + "\t" +
               std::to_string(w.command) + "\t" + decimalText(w.hold, 6) + "\t" + decimalText(w.param2, 6) + "\t" +
               decimalText(w.param3, 6) + "\t" + decimalText(w.param4, 6) + "\t" + decimalText(w.lat, 8) + "\t" +
               decimalText(w.lon, 8) + "\t" + decimalText(w.alt, 6) + "\t" + std::to_string(w.autocontinue) + "\n";
    }
    return out;
}

namespace {

// The fields of an item line, in order.
const char* const kFields[12] = {"index", "current", "frame", "command", "param1", "param2",
                                 "param3", "param4", "x (latitude)", "y (longitude)", "z (altitude)", "autocontinue"};

}  // namespace

bool frameHasCoordinates(int frame) {
    switch (frame) {
        case 0:   // MAV_FRAME_GLOBAL
        case 3:   // MAV_FRAME_GLOBAL_RELATIVE_ALT
        case 5:   // MAV_FRAME_GLOBAL_INT
        case 6:   // MAV_FRAME_GLOBAL_RELATIVE_ALT_INT
        case 10:  // MAV_FRAME_GLOBAL_TERRAIN_ALT
        case 11:  // MAV_FRAME_GLOBAL_TERRAIN_ALT_INT
            return true;
        default:
            return false;
    }
}

namespace {

// One field as a number. "nan" is taken where MAVLink gives it a meaning
// (params 1 to 4: "use the current value"); anything not a finite number
// elsewhere is refused with what it is.
bool field(const std::string& text, int column, double* out, std::string* why) {
    const char* s = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s, &end);
    // end == s when nothing was parsed, and a non-empty rest refuses trailing text, so "12abc"
    // fails while "12" passes. strtod also accepts "nan" and "inf", which are handled below.
    if (end == s || *end != '\0') {
        *why = std::string(kFields[column]) + " \"" + text + "\" is not a number";
        return false;
    }
    // NaN is kept only in columns 4 to 7, which are param1 to param4.
    if (std::isnan(v)) {
        if (column >= 4 && column <= 7) {
            *out = v;
            return true;
        }
        *why = std::string(kFields[column]) + " cannot be NaN";
        return false;
    }
    // This catches "inf" and overflow. ERANGE is also set on underflow, so a value such as 1e-400
    // is refused too.
    if (!std::isfinite(v) || errno == ERANGE) {
        *why = std::string(kFields[column]) + " " + text + " is out of range";
        return false;
    }
    *out = v;
    return true;
}

// A field that must be a whole number within [lo, hi].
bool whole(double v, const std::string& text, int column, double lo, double hi, std::string* why) {
    // NaN fails both range comparisons. 1.5 fails the floor test, so a current of 1.5 is refused
    // as not a whole number from 0 to 1.
    if (v == std::floor(v) && v >= lo && v <= hi) return true;
    *why = std::string(kFields[column]) + " " + text + " is not a whole number from " + decimalText(lo, 0) + " to " + decimalText(hi, 0);
    return false;
}

}  // namespace

bool parseWpl(const std::string& text, Route* out, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    Route r;
    // Errors carry the number of the line being read; n counts every line, blank ones included.
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(n) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        // Strips the carriage return of CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n == 1) {
            // A UTF-8 byte-order mark, as some editors write it, is no part of the header.
            if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
            // This is a prefix test, so the header may go on after the version.
            if (line.rfind("QGC WPL 110", 0) != 0 && line.rfind("QGC WPL 120", 0) != 0)
                return fail("not a \"QGC WPL 110\" or \"QGC WPL 120\" file");
            continue;
        }
        // Lines of only spaces and tabs are skipped.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::istringstream f(line);
        std::string words[13];
        int k = 0;
        while (k < 13 && (f >> words[k])) ++k;
        if (k != 12) return fail("expected 12 fields (index, current, frame, command, param1..param7, autocontinue), found " +
                                 std::to_string(k > 12 ? 13 : k) + (k > 12 ? " or more" : ""));
        double v[12];
        std::string why;
        for (int c = 0; c < 12; ++c)
            if (!field(words[c], c, &v[c], &why)) return fail(why);
        if (!whole(v[0], words[0], 0, 0, 1e9, &why) || !whole(v[1], words[1], 1, 0, 1, &why) ||
            !whole(v[2], words[2], 2, 0, 255, &why) || !whole(v[3], words[3], 3, 0, 65535, &why) ||
            !whole(v[11], words[11], 11, 0, 1, &why))
            return fail(why);
        // Indexes must run 0, 1, 2 and on with no gap, since each must equal the number of items
        // already read.
        if (v[0] != static_cast<double>(r.size()))
            return fail("item " + words[0] + " out of order (expected " + std::to_string(r.size()) + ")");
        Waypoint w;
        w.frame = static_cast<int>(v[2]);
        w.command = static_cast<int>(v[3]);
        // Coordinates are range-checked only in the global frames; in other frames x and y are
        // plain parameters.
        if (frameHasCoordinates(w.frame) && (std::fabs(v[8]) > 90 || std::fabs(v[9]) > 180))
            return fail("latitude " + words[8] + " or longitude " + words[9] + " out of range");
        w.hold = v[4];
        w.param2 = v[5];
        w.param3 = v[6];
        w.param4 = v[7];
        w.lat = v[8];
        w.lon = v[9];
        w.alt = v[10];
        // The current column is checked but not stored; formatWpl derives it from the index.
        w.autocontinue = static_cast<int>(v[11]);
        r.push_back(w);
    }
    // A header-only file passes here with an empty route; loadWpl then refuses it through
    // checkRoute.
    if (n == 0) {
        *error = "line 1: empty file";
        return false;
    }
    *out = std::move(r);
    return true;
}

bool checkRoute(const Route& r, std::string* error) {
    if (r.empty()) {
        *error = "no home position (the file has no items)";
        return false;
    }
    return true;
}

bool loadWpl(const std::string& path, Route* out, std::string* error) {
    std::string text;
    // Passes readWholeFile a size of 16 << 20 = 16777216 bytes, and leaves error as readWholeFile
    // set it.
    if (readWholeFile(path, &text, error, 16 << 20) != ReadResult::Ok) return false;
    std::string why;
    Route r;
    if (!parseWpl(text, &r, &why) || !checkRoute(r, &why)) {
        *error = path + ": " + why;
        return false;
    }
    *out = std::move(r);
    return true;
}

bool saveWpl(const std::string& path, const Route& r, std::string* error) { return replaceFile(path, formatWpl(r), error); }

}  // namespace orq::gc
