// A small INI store: keeps sections, keys and their order (and any lines it
// does not understand) so that a file read and written back is unchanged
// apart from the values set. Text is UTF-8. Booleans are written 1/0 and read
// as true for any non-zero integer; a missing key yields the default given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orq {

class IniFile {
public:
    // Reads the file; a missing or unreadable file leaves the store empty and
    // returns false (callers then see their defaults).
    bool load(const std::string& path);
    // Writes the whole store; false when the file cannot be written.
    bool save(const std::string& path) const;

    void parse(const std::string& text);
    std::string text() const;

    std::string readString(const std::string& section, const std::string& key, const std::string& def) const;
    int32_t readInteger(const std::string& section, const std::string& key, int32_t def) const;
    bool readBool(const std::string& section, const std::string& key, bool def) const;
    bool hasKey(const std::string& section, const std::string& key) const;

    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, int32_t value);
    void writeBool(const std::string& section, const std::string& key, bool value);

private:
    struct Line {
        std::string key;    // empty for lines that are not key=value
        std::string value;
        std::string raw;    // comments and blank lines, kept as they were
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };
    const Line* find(const std::string& section, const std::string& key) const;
    std::vector<Section> sections_;
    std::vector<std::string> preamble_;
};

// Integer text as the settings files hold it: optional sign, decimal digits,
// or hexadecimal after "$" or "0x". False for anything else or out of range.
bool parseIniInteger(const std::string& text, int32_t* out);

}  // namespace orq
