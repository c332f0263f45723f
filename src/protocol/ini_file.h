// A small INI store: keeps sections, keys and their order (and any lines it
// does not understand) so that a file read and written back is unchanged
// apart from the values set. Text is UTF-8. Booleans are written 1/0 and read
// as true for any non-zero integer; a missing key yields the default given.
//
// The file's text is kept once as it was read; sections are indexed by
// offsets into it and looked up by name in a sorted index, and the values
// set are kept beside it. Time and memory stay a small multiple of the
// file's size whatever its shape.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "file_io.h"

namespace orq {

class IniFile {
public:
    // Settings files beyond this size are refused rather than loaded: the
    // largest the station writes (RX2SET.INI) is under 16 KiB, and every
    // page reads its file at start.
    static constexpr size_t kMaxFileSize = size_t{1} << 20;

    // Reads the file. A missing file leaves the store empty and returns
    // Missing (callers then see their defaults, silently). A file that
    // cannot be read, is too large or is not text leaves it empty too and
    // returns Failed with the reason in `error`.
    ReadResult load(const std::string& path, std::string* error = nullptr);
    // Writes the whole store in place of the file (never leaving it cut);
    // false with the reason when it cannot, and the file as it was.
    bool save(const std::string& path, std::string* error = nullptr) const;

    void parse(std::string text);
    std::string text() const;

    std::string readString(const std::string& section, const std::string& key, const std::string& def) const;
    int32_t readInteger(const std::string& section, const std::string& key, int32_t def) const;
    bool readBool(const std::string& section, const std::string& key, bool def) const;
    bool hasKey(const std::string& section, const std::string& key) const;

    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, int32_t value);
    void writeBool(const std::string& section, const std::string& key, bool value);

private:
    struct Span {
        uint32_t begin = 0, end = 0;
    };
    struct Section {
        Span name;   // inside the brackets, trimmed
        Span body;   // the lines after the header, up to the next header
    };
    // Keys added to a section, in the order they were added.
    using Added = std::vector<std::pair<std::string, std::string>>;
    struct NewSection {
        std::string name;
        Added keys;
    };
    // Where a key was found: a line of the text, or an added key.
    struct Hit {
        uint32_t line = 0;            // offset of the line in the text
        const std::string* added = nullptr;
        bool found = false;
    };

    std::string sv(Span s) const { return text_.substr(s.begin, s.end - s.begin); }
    Hit find(const std::string& section, const std::string& key) const;
    Hit findInBody(Span body, const std::string& key) const;
    // Indexes of the file's sections with that name, in file order.
    std::pair<const uint32_t*, const uint32_t*> sectionsNamed(const std::string& name) const;

    std::string text_;
    Span preamble_;
    std::vector<Section> sections_;
    std::vector<uint32_t> byName_;            // section indexes sorted by name, then position
    std::map<uint32_t, std::string> values_;  // line offset -> value set
    std::map<uint32_t, Added> added_;         // section index -> keys added to it
    std::vector<NewSection> newSections_;
};

// Integer text as the settings files hold it: optional sign, decimal digits,
// or hexadecimal after "$" or "0x". False for anything else or out of range.
bool parseIniInteger(const std::string& text, int32_t* out);

}  // namespace orq
