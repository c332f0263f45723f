// Firmware as toolchains write it: Intel HEX, Motorola S-record and ELF
// executables, laid out as the one image an upload sends, from the lowest
// address the file loads, the gaps filled with 0xFF (erased flash).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fault.h"

namespace orq {

enum class FirmwareFormat { Plain, IntelHex, SRecord, Elf };

// The format a file's name claims (".hex", ".srec", ".elf", …); Plain for
// ".bin" and for names that claim none (`known` then says which).
FirmwareFormat formatByName(const std::string& path, bool* known);
// The format the first bytes claim: the ELF magic, or a first line that is
// a whole HEX or S-record record. Plain otherwise.
FirmwareFormat formatByContent(const uint8_t* data, size_t size);
const char* formatName(FirmwareFormat f);  // "Intel HEX", "S-record", "ELF", "plain"

struct LoadedImage {
    uint32_t address = 0;
    std::vector<uint8_t> bytes;
};

// Each refuses a damaged file with the line (or what is wrong) in `fault`;
// an image larger than `maxImage` bytes, gaps included, is refused before
// it is laid out.
bool parseIntelHex(const uint8_t* text, size_t size, size_t maxImage, LoadedImage* out, Fault* fault);
bool parseSRecord(const uint8_t* text, size_t size, size_t maxImage, LoadedImage* out, Fault* fault);
// The loadable segments of an ELF executable at their load (physical)
// addresses, their file bytes only, as linkers and objcopy lay them out.
bool parseElf(const uint8_t* file, size_t size, size_t maxImage, LoadedImage* out, Fault* fault);

}  // namespace orq
