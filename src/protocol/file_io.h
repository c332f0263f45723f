// Reading a whole file with the system's reason for any failure: a folder,
// an unreadable file or an I/O error halfway never passes for an empty file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orq {

enum class ReadResult { Ok, Missing, Failed };

// Reads `path` ("-" is standard input) into `out`. Missing: no such file.
// Failed: anything else, with `error` set to "cannot read PATH: REASON";
// a file longer than `limit` bytes fails too, unread.
ReadResult readWholeFile(const std::string& path, std::string* out, std::string* error, size_t limit = SIZE_MAX);
ReadResult readWholeFile(const std::string& path, std::vector<uint8_t>* out, std::string* error,
                         size_t limit = SIZE_MAX);

// "cannot read PATH: REASON" for the errno value.
std::string readError(const std::string& path, int err);

}  // namespace orq
