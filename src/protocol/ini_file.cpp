/*
 * Reads and writes INI-style settings while keeping the loaded text untouched. parse records only
 * spans, the preamble before the first header and each section's name and body, plus an index of
 * sections sorted by name. Reads scan the bodies of the same-named sections line by line. Writes
 * never edit the text: they go into overrides keyed by a line's start offset, into keys appended
 * to an existing section, or into new sections. text() merges all of these into a CRLF file. Names
 * and keys compare without ASCII case. load (or parse) must come first, because every span and
 * offset refers to text_.
 */
#include "ini_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orq {

namespace {

// Strips spaces, tabs and carriage returns only; newlines are left alone.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

}  // namespace

// Accepts an optional sign, then a "$" or "0x" hex prefix or plain decimal digits, and nothing
// else. "$FF" gives 255, "-0x10" gives -16.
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
    // A sign or prefix with no digits after it, as in "-" or "0x", is refused.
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
        // Stops once past 2^32, so the int64 accumulator never overflows however long the digit
        // string is.
        if (v > (int64_t{1} << 32)) return false;
    }
    if (neg) v = -v;
    // Unsigned hex words 0x80000000..0xFFFFFFFF are taken as two's complement, so "0xFFFFFFFF"
    // gives -1. The decimal 4294967295 still fails the range check below.
    if (base == 16 && !neg && v > INT32_MAX && v <= UINT32_MAX) v = static_cast<int32_t>(static_cast<uint32_t>(v));
    if (v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Compares names without regard to ASCII case, as the settings files always did.
int compareNames(const char* a, size_t an, const char* b, size_t bn) {
    const size_t n = std::min(an, bn);
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return an == bn ? 0 : (an < bn ? -1 : 1);
}

// One line of the text: [begin, end) without its line break.
struct LineRef {
    // next is the start of the following line, or the limit when there is none.
    uint32_t begin, end, next;
};

// Searches only up to limit, so a line never runs past a section's body, and a trailing '\r' is
// dropped. In "a=1\r\nb" from 0 the result is {0, 3, 5}. A last line with no break gets next ==
// limit, which ends the callers' loops.
LineRef lineAt(const std::string& t, uint32_t p, uint32_t limit) {
    const void* nl = p < limit ? std::memchr(t.data() + p, '\n', limit - p) : nullptr;
    const uint32_t q = nl ? static_cast<uint32_t>(static_cast<const char*>(nl) - t.data()) : limit;
    const uint32_t next = q < limit ? q + 1 : q;
    uint32_t end = q;
    if (end > p && t[end - 1] == '\r') --end;
    return {p, end, next};
}

void trimSpan(const std::string& t, uint32_t& b, uint32_t& e) {
    while (b < e && isSpace(t[b])) ++b;
    while (e > b && isSpace(t[e - 1])) --e;
}

// A key line: "key = value", not a comment. Fills the trimmed key and value.
bool keyLine(const std::string& t, const LineRef& l, uint32_t* kb, uint32_t* ke, uint32_t* vb, uint32_t* ve) {
    uint32_t b = l.begin, e = l.end;
    trimSpan(t, b, e);
    if (b == e || t[b] == ';' || t[b] == '#') return false;
    uint32_t eq = l.begin;
    while (eq < l.end && t[eq] != '=') ++eq;
    if (eq == l.end) return false;
    *kb = l.begin;
    *ke = eq;
    trimSpan(t, *kb, *ke);
    *vb = eq + 1;
    *ve = l.end;
    trimSpan(t, *vb, *ve);
    return true;
}

// The trimmed line must start with '[' and end with ']'. "[]" gives an empty name, and spaces
// inside the brackets are trimmed off the name.
bool isHeader(const std::string& t, const LineRef& l, uint32_t* nb, uint32_t* ne) {
    uint32_t b = l.begin, e = l.end;
    trimSpan(t, b, e);
    if (e - b < 2 || t[b] != '[' || t[e - 1] != ']') return false;
    *nb = b + 1;
    *ne = e - 1;
    trimSpan(t, *nb, *ne);
    return true;
}

bool blank(const std::string& t, const LineRef& l) {
    uint32_t b = l.begin, e = l.end;
    trimSpan(t, b, e);
    return b == e;
}

// A value is one line: line breaks would split it into a key of its own.
std::string oneLine(const std::string& value) {
    std::string v = value;
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    return v;
}

}  // namespace

namespace {

// Settings files are text: a zero byte, or more than a few control
// characters, say the file is something else (a binary written over it, a
// disk error), which then gives the defaults and is said.
bool looksLikeText(const std::string& t) {
    size_t controls = 0;
    for (unsigned char c : t) {
        if (c == 0) return false;
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f') ++controls;
    }
    return controls * 100 <= t.size();
}

}  // namespace

// When reading fails or the content is not text, an empty text is parsed, so every read gives its
// default. The ReadResult is still returned to the caller.
ReadResult IniFile::load(const std::string& path, std::string* error) {
    std::string text;
    ReadResult r = readWholeFile(path, &text, error, kMaxFileSize);
    if (r == ReadResult::Ok && !looksLikeText(text)) {
        if (error) *error = "cannot read " + path + ": not a text file";
        r = ReadResult::Failed;
    }
    if (r != ReadResult::Ok) text.clear();
    // A UTF-8 byte-order mark is dropped, so keys on the first line match and text() writes the
    // file without it.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    parse(std::move(text));
    return r;
}

bool IniFile::save(const std::string& path, std::string* error) const {
    std::string why;
    if (replaceFile(path, text(), &why)) return true;
    // The caller names the file; the reason is what follows it.
    if (error) *error = why.substr(why.rfind(": ") + 2);
    return false;
}

// Every override is cleared because its offsets refer to the previous text. The first header ends
// the preamble, and each later header ends the body before it; the last body runs to the end of
// the text.
void IniFile::parse(std::string text) {
    text_ = std::move(text);
    sections_.clear();
    byName_.clear();
    values_.clear();
    added_.clear();
    newSections_.clear();
    const auto n = static_cast<uint32_t>(text_.size());
    preamble_ = {0, n};
    for (uint32_t p = 0; p < n;) {
        const LineRef l = lineAt(text_, p, n);
        uint32_t nb, ne;
        if (isHeader(text_, l, &nb, &ne)) {
            if (sections_.empty())
                preamble_.end = l.begin;
            else
                sections_.back().body.end = l.begin;
            sections_.push_back({{nb, ne}, {l.next, n}});
        }
        p = l.next;
    }
    byName_.resize(sections_.size());
    for (uint32_t i = 0; i < byName_.size(); ++i) byName_[i] = i;
    // The stable sort keeps same-named sections in file order, so lookups search them first to
    // last.
    std::stable_sort(byName_.begin(), byName_.end(), [this](uint32_t a, uint32_t b) {
        const Span x = sections_[a].name, y = sections_[b].name;
        return compareNames(&text_[x.begin], x.end - x.begin, &text_[y.begin], y.end - y.begin) < 0;
    });
}

// Binary search over byName_: the two partition points bound the run of sections whose names
// compare equal to name.
std::pair<const uint32_t*, const uint32_t*> IniFile::sectionsNamed(const std::string& name) const {
    auto cmp = [&](uint32_t i) {
        const Span x = sections_[i].name;
        return compareNames(text_.data() + x.begin, x.end - x.begin, name.data(), name.size());
    };
    const uint32_t* lo = byName_.data();
    const uint32_t* hi = lo + byName_.size();
    const uint32_t* first = std::partition_point(lo, hi, [&](uint32_t i) { return cmp(i) < 0; });
    const uint32_t* last = std::partition_point(first, hi, [&](uint32_t i) { return cmp(i) == 0; });
    return {first, last};
}

// Returns the first matching key line. Its start offset is the key under which values_ keeps an
// override.
IniFile::Hit IniFile::findInBody(Span body, const std::string& key) const {
    for (uint32_t p = body.begin; p < body.end;) {
        const LineRef l = lineAt(text_, p, body.end);
        uint32_t kb, ke, vb, ve;
        if (keyLine(text_, l, &kb, &ke, &vb, &ve) && ke > kb &&
            compareNames(text_.data() + kb, ke - kb, key.data(), key.size()) == 0)
            return {l.begin, nullptr, true};
        p = l.next;
    }
    return {};
}

// For each same-named section in file order, the text's own keys are checked first, then the keys
// written into it. Sections created by writes are searched last.
IniFile::Hit IniFile::find(const std::string& section, const std::string& key) const {
    auto sameKey = [&](const std::string& k) { return compareNames(k.data(), k.size(), key.data(), key.size()) == 0; };
    const auto range = sectionsNamed(section);
    for (const uint32_t* s = range.first; s != range.second; ++s) {
        const Hit h = findInBody(sections_[*s].body, key);
        if (h.found) return h;
        const auto a = added_.find(*s);
        if (a != added_.end())
            for (const auto& kv : a->second)
                if (sameKey(kv.first)) return {0, &kv.second, true};
    }
    for (const NewSection& ns : newSections_)
        if (compareNames(ns.name.data(), ns.name.size(), section.data(), section.size()) == 0)
            for (const auto& kv : ns.keys)
                if (sameKey(kv.first)) return {0, &kv.second, true};
    return {};
}

// Lines are re-emitted with CRLF. A key line is written back as trimmed "key=value", with its
// override if it has one. All other lines are copied unchanged.
std::string IniFile::text() const {
    std::string out;
    out.reserve(text_.size() + text_.size() / 16 + 64);
    auto emitLine = [&](const LineRef& l) {
        uint32_t kb, ke, vb, ve;
        if (keyLine(text_, l, &kb, &ke, &vb, &ve) && ke > kb) {
            out.append(text_, kb, ke - kb);
            out += '=';
            const auto v = values_.find(l.begin);
            if (v != values_.end())
                out += v->second;
            else
                out.append(text_, vb, ve - vb);
        } else {
            out.append(text_, l.begin, l.end - l.begin);
        }
        out += "\r\n";
    };
    auto emitAdded = [&](const Added& keys) {
        for (const auto& kv : keys) out += kv.first + "=" + kv.second + "\r\n";
    };
    for (uint32_t p = preamble_.begin; p < preamble_.end;) {
        const LineRef l = lineAt(text_, p, preamble_.end);
        out.append(text_, l.begin, l.end - l.begin);
        out += "\r\n";
        p = l.next;
    }
    for (uint32_t i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        out += '[';
        out.append(text_, s.name.begin, s.name.end - s.name.begin);
        out += "]\r\n";
        const auto a = added_.empty() ? added_.end() : added_.find(i);
        // Added keys stay with the section's other lines, before its
        // trailing blank lines.
        uint32_t lastFilled = UINT32_MAX;
        if (a != added_.end())
            for (uint32_t p = s.body.begin; p < s.body.end;) {
                const LineRef l = lineAt(text_, p, s.body.end);
                if (!blank(text_, l)) lastFilled = l.begin;
                p = l.next;
            }
        if (a != added_.end() && lastFilled == UINT32_MAX) emitAdded(a->second);
        for (uint32_t p = s.body.begin; p < s.body.end;) {
            const LineRef l = lineAt(text_, p, s.body.end);
            emitLine(l);
            if (a != added_.end() && l.begin == lastFilled) emitAdded(a->second);
            p = l.next;
        }
    }
    // Sections created by writes come last, in the order they were first written.
    for (const NewSection& ns : newSections_) {
        out += "[" + ns.name + "]\r\n";
        emitAdded(ns.keys);
    }
    return out;
}

bool IniFile::hasKey(const std::string& section, const std::string& key) const { return find(section, key).found; }

// An added key's own value comes first, then an override of a text line, then the value as it
// stands in the text.
std::string IniFile::readString(const std::string& section, const std::string& key, const std::string& def) const {
    const Hit h = find(section, key);
    if (!h.found) return def;
    if (h.added) return *h.added;
    const auto v = values_.find(h.line);
    if (v != values_.end()) return v->second;
    const LineRef l = lineAt(text_, h.line, static_cast<uint32_t>(text_.size()));
    uint32_t kb, ke, vb, ve;
    keyLine(text_, l, &kb, &ke, &vb, &ve);
    return text_.substr(vb, ve - vb);
}

int32_t IniFile::readInteger(const std::string& section, const std::string& key, int32_t def) const {
    const Hit h = find(section, key);
    int32_t v;
    // A present but unparsable value, such as "yes", gives def, just like a missing key.
    return h.found && parseIniInteger(readString(section, key, ""), &v) ? v : def;
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool def) const {
    // Any nonzero integer is true, and "0" is false.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

// An existing key is changed in place. A new key joins the first section of that name, or a
// section already created by an earlier write, or else a new section. Line breaks become spaces
// first, so the value stays one line.
void IniFile::writeString(const std::string& section, const std::string& key, const std::string& value) {
    const std::string v = oneLine(value);
    const Hit h = find(section, key);
    if (h.found) {
        if (h.added)
            *const_cast<std::string*>(h.added) = v;
        else
            values_[h.line] = v;
        return;
    }
    const auto range = sectionsNamed(section);
    if (range.first != range.second) {
        added_[*range.first].emplace_back(key, v);
        return;
    }
    for (NewSection& ns : newSections_)
        if (compareNames(ns.name.data(), ns.name.size(), section.data(), section.size()) == 0) {
            ns.keys.emplace_back(key, v);
            return;
        }
    newSections_.push_back({section, {{key, v}}});
}

void IniFile::writeInteger(const std::string& section, const std::string& key, int32_t value) {
    // Written in decimal, which readInteger parses back.
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(const std::string& section, const std::string& key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

}  // namespace orq
