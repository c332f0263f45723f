/*
 * Fills the 18 PID groups from PID report frames and converts them to and from the "group P I D"
 * text. onFrame maps report k onto groups 3k-2..3k, marks report k as reported and then calls
 * onReport. formatPidText writes the values, or one comment line for a report that did not arrive.
 * parsePidText builds a fresh table, so groups it does not list stay at kPidNoValue rather than
 * keeping earlier values.
 */
#include "pid_table.h"

#include <algorithm>
#include <sstream>

#include "frames.h"

namespace orq {

PidValues noPidValues() {
    PidValues v;
    for (auto& g : v) g = {kPidNoValue, kPidNoValue, kPidNoValue};
    return v;
}

int PidTable::reportCount() const {
    int n = 0;
    for (bool r : reported) n += r;
    return n;
}

void PidTable::clear() {
    values = noPidValues();
    for (bool& r : reported) r = false;
}

bool PidTable::wantsFrames(uint8_t code) const { return code >= fn::PID1 && code <= fn::PID6; }

void PidTable::onFrame(const FrameView& f) {
    if (!wantsFrames(f.fn)) return;
    const int k = f.fn - fn::PID1 + 1;
    // A short report fills the values it holds.
    const int count = std::min(9, f.len / 2);
    // Value i goes to group 3(k-1)+i/3, term i%3. For example, k=2, i=4 gives group index 4 (group
    // 5), term I.
    for (int i = 0; i < count; ++i)
        values[static_cast<size_t>(3 * (k - 1) + i / 3)][static_cast<size_t>(i % 3)] =
            static_cast<int32_t>(readWire(Wire::U16, f.payload() + 2 * i));
    // Set even for a short report, so a report may count as arrived while some of its groups still
    // hold older values.
    reported[k - 1] = true;
    if (onReport) onReport(k);
}

std::string formatPidText(const PidValues& values, const bool reported[6], const std::string* names) {
    std::string out;
    for (int k = 1; k <= 6; ++k) {
        // With a null `reported` every group is written out.
        if (reported && !reported[k - 1]) {
            out += "# groups " + std::to_string(3 * k - 2) + "-" + std::to_string(3 * k) + ": PID report " +
                   std::to_string(k) + " did not arrive\n";
            continue;
        }
        for (int g = 3 * k - 3; g < 3 * k; ++g) {
            if (names && !names[g].empty()) out += "# name: " + names[g] + "\n";
            const auto& v = values[static_cast<size_t>(g)];
            out += std::to_string(g + 1) + " " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                   std::to_string(v[2]) + "\n";
        }
    }
    return out;
}

bool parsePidText(const std::string& text, PidValues* out, std::string* error, std::string* names) {
    PidValues v = noPidValues();
    std::string found[18];
    std::string comment;  // the comment line just before, if any
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t hash = line.find('#');
        std::string note;
        if (hash != std::string::npos) {
            note = line.substr(hash + 1);
            line.erase(hash);
        }
        // A line empty once its comment is cut: "# name: Roll" leaves "Roll" (leading spaces
        // trimmed) pending for the next group line, and any other empty or comment-only line drops
        // a pending name.
        if (line.find_first_not_of(" \t") == std::string::npos) {
            const size_t at = note.find("name:");
            comment = hash == std::string::npos || at == std::string::npos ? std::string() : note.substr(at + 5);
            const size_t start = comment.find_first_not_of(' ');
            comment = start == std::string::npos ? std::string() : comment.substr(start);
            continue;
        }
        std::istringstream ss(line);
        long long g, p, i, d;
        std::string extra;
        // The failing read of `extra` rejects trailing text. Reading as long long lets
        // out-of-range numbers be refused before narrowing. A group listed twice takes its later
        // line.
        if ((ss >> g >> p >> i >> d) && !(ss >> extra) && g >= 1 && g <= 18 && p >= 0 && p <= 65535 && i >= 0 &&
            i <= 65535 && d >= 0 && d <= 65535) {
            v[static_cast<size_t>(g - 1)] = {static_cast<int32_t>(p), static_cast<int32_t>(i), static_cast<int32_t>(d)};
            found[g - 1] = comment;
            comment.clear();
            continue;
        }
        *error = "line " + std::to_string(number) + ": expected \"group P I D\" with group 1..18 and values 0..65535";
        return false;
    }
    *out = v;
    if (names)
        for (int g = 0; g < 18; ++g)
            if (!found[g].empty()) names[g] = found[g];
    return true;
}

}  // namespace orq
