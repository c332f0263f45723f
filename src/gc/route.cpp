#include "route.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "file_io.h"

namespace orq::gc {

namespace {

std::string number(double v, int digits) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

}  // namespace

std::string formatWpl(const Route& r) {
    std::string out = "QGC WPL 110\n";
    for (size_t i = 0; i < r.size(); ++i) {
        const Waypoint& w = r[i];
        out += std::to_string(i) + "\t" + (i == 0 ? "1" : "0") + "\t" + std::to_string(w.frame) + "\t" +
               std::to_string(w.command) + "\t" + number(w.hold, 6) + "\t" + number(w.param2, 6) + "\t" +
               number(w.param3, 6) + "\t" + number(w.param4, 6) + "\t" + number(w.lat, 8) + "\t" + number(w.lon, 8) +
               "\t" + number(w.alt, 6) + "\t" + std::to_string(w.autocontinue) + "\n";
    }
    return out;
}

bool parseWpl(const std::string& text, Route* out, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    Route r;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n == 1) {
            if (line.rfind("QGC WPL 110", 0) != 0) {
                *error = "line 1: not a \"QGC WPL 110\" file";
                return false;
            }
            continue;
        }
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::istringstream f(line);
        double v[12];
        int k = 0;
        while (k < 12 && (f >> v[k])) ++k;
        std::string extra;
        if (k != 12 || (f >> extra)) {
            *error = "line " + std::to_string(n) + ": expected 12 numbers";
            return false;
        }
        for (double x : v)
            if (!std::isfinite(x)) {
                *error = "line " + std::to_string(n) + ": a value is not a number";
                return false;
            }
        if (v[0] != static_cast<double>(r.size())) {
            *error = "line " + std::to_string(n) + ": item " + std::to_string(static_cast<long long>(v[0])) +
                     " out of order (expected " + std::to_string(r.size()) + ")";
            return false;
        }
        if (std::fabs(v[8]) > 90 || std::fabs(v[9]) > 180) {
            *error = "line " + std::to_string(n) + ": latitude or longitude out of range";
            return false;
        }
        Waypoint w;
        w.frame = static_cast<int>(v[2]);
        w.command = static_cast<int>(v[3]);
        w.hold = v[4];
        w.param2 = v[5];
        w.param3 = v[6];
        w.param4 = v[7];
        w.lat = v[8];
        w.lon = v[9];
        w.alt = v[10];
        w.autocontinue = static_cast<int>(v[11]);
        r.push_back(w);
    }
    if (n == 0) {
        *error = "line 1: empty file";
        return false;
    }
    *out = std::move(r);
    return true;
}

bool loadWpl(const std::string& path, Route* out, std::string* error) {
    std::string text;
    if (readWholeFile(path, &text, error, 16 << 20) != ReadResult::Ok) return false;
    std::string why;
    if (!parseWpl(text, out, &why)) {
        *error = path + ": " + why;
        return false;
    }
    return true;
}

bool saveWpl(const std::string& path, const Route& r, std::string* error) { return replaceFile(path, formatWpl(r), error); }

}  // namespace orq::gc
