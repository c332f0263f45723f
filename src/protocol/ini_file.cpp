#include "ini_file.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace orq {

namespace {

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Names compare without regard to ASCII case, as the settings files always did.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

bool parseIniInteger(const std::string& input, int32_t* out) {
    const std::string t = trim(input);
    size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size()) return false;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * base + d;
        if (v > (int64_t{1} << 32)) return false;
    }
    if (neg) v = -v;
    if (base == 16 && !neg && v > INT32_MAX && v <= UINT32_MAX) v = static_cast<int32_t>(static_cast<uint32_t>(v));
    if (v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

bool IniFile::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        parse("");
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    parse(text);
    return true;
}

bool IniFile::save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text();
    return static_cast<bool>(out.flush());
}

void IniFile::parse(const std::string& text) {
    sections_.clear();
    preamble_.clear();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t = trim(line);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            sections_.push_back({trim(t.substr(1, t.size() - 2)), {}});
            continue;
        }
        Line l;
        const size_t eq = line.find('=');
        if (eq != std::string::npos && !t.empty() && t[0] != ';' && t[0] != '#') {
            l.key = trim(line.substr(0, eq));
            l.value = trim(line.substr(eq + 1));
        } else {
            l.raw = line;
        }
        if (sections_.empty())
            preamble_.push_back(line);
        else
            sections_.back().lines.push_back(l);
    }
}

std::string IniFile::text() const {
    std::string out;
    for (const auto& p : preamble_) out += p + "\r\n";
    for (const auto& s : sections_) {
        out += "[" + s.name + "]\r\n";
        for (const auto& l : s.lines) out += (l.key.empty() ? l.raw : l.key + "=" + l.value) + "\r\n";
    }
    return out;
}

const IniFile::Line* IniFile::find(const std::string& section, const std::string& key) const {
    for (const auto& s : sections_) {
        if (!sameName(s.name, section)) continue;
        for (const auto& l : s.lines)
            if (!l.key.empty() && sameName(l.key, key)) return &l;
    }
    return nullptr;
}

bool IniFile::hasKey(const std::string& section, const std::string& key) const {
    return find(section, key) != nullptr;
}

std::string IniFile::readString(const std::string& section, const std::string& key, const std::string& def) const {
    const Line* l = find(section, key);
    return l ? l->value : def;
}

int32_t IniFile::readInteger(const std::string& section, const std::string& key, int32_t def) const {
    const Line* l = find(section, key);
    int32_t v;
    return l && parseIniInteger(l->value, &v) ? v : def;
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const std::string& section, const std::string& key, const std::string& value) {
    // A value is one line: line breaks would split it into a key of its own.
    std::string v;
    for (char c : value) v += (c == '\r' || c == '\n') ? ' ' : c;
    for (auto& s : sections_) {
        if (!sameName(s.name, section)) continue;
        for (auto& l : s.lines)
            if (!l.key.empty() && sameName(l.key, key)) {
                l.value = v;
                return;
            }
        // Keep the new key together with the section's other keys, before
        // trailing blank lines.
        auto at = s.lines.end();
        while (at != s.lines.begin() && std::prev(at)->key.empty() && trim(std::prev(at)->raw).empty()) --at;
        s.lines.insert(at, Line{key, v, {}});
        return;
    }
    sections_.push_back({section, {Line{key, v, {}}}});
}

void IniFile::writeInteger(const std::string& section, const std::string& key, int32_t value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(const std::string& section, const std::string& key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

}  // namespace orq
