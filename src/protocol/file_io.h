// Reading a whole file with the system's reason for any failure: a folder,
// an unreadable file or an I/O error halfway never passes for an empty file.
// Writing a file without ever losing the one it replaces.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace orq {

enum class ReadResult { Ok, Missing, Failed };

// Reads `path` ("-" is standard input) into `out`. Missing: no such file.
// Failed: anything else, with `error` set to "cannot read PATH: REASON";
// a file longer than `limit` bytes fails too: a regular file unread, by its
// size, anything else (a device, a pipe) after `limit` bytes at most.
ReadResult readWholeFile(const std::string& path, std::string* out, std::string* error, size_t limit = SIZE_MAX);
ReadResult readWholeFile(const std::string& path, std::vector<uint8_t>* out, std::string* error,
                         size_t limit = SIZE_MAX);

// "cannot read PATH: REASON" for the errno value.
std::string readError(const std::string& path, int err);
// "cannot write PATH: REASON".
std::string writeError(const std::string& path, int err);
// A size as people read it: "512 bytes", "64 KiB", "16 MiB".
std::string sizeText(unsigned long long bytes);

// A file written in place of whatever is at its path, without ever losing
// that: the bytes go into a temporary file in the same folder, which
// commit() syncs and renames over the path, so a full disk or a crash leaves
// the old file whole (the temporary one is removed). A path that is a
// symbolic link keeps the link: the file it points to is replaced. A
// folder is refused. A device or a pipe is written into as it is.
//
// Streaming (a recording): a path where nothing is yet is written in place,
// so what is written can be read while it grows; an existing file is still
// written beside it and renamed over it at commit(), also after a failed
// write, so the rows written are kept.
class FileWriter {
public:
    enum class Mode { Replace, Stream };
    explicit FileWriter(Mode mode = Mode::Replace) : mode_(mode) {}
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // False with "cannot write PATH: REASON".
    bool open(const std::string& path, std::string* error);
    FILE* file() const { return file_; }
    bool isOpen() const { return file_ != nullptr; }
    // Where the bytes go now (the temporary file while one is used).
    const std::string& writingPath() const { return writing_; }
    // Flushes, syncs, closes and puts the file in its place. Replace mode:
    // false leaves the old file as it was. Stream mode: the file is put in
    // place even after a failed write; false says that a write failed.
    bool commit(std::string* error);
    // Gives up: a temporary file is removed, the old file stays; a file this
    // writer made where nothing was goes again.
    void abandon();

private:
    Mode mode_;
    FILE* file_ = nullptr;
    std::string target_, writing_;
    bool temporary_ = false, created_ = false;
};

// The whole of `content` in place of the file at `path`, as FileWriter
// writes it.
bool replaceFile(const std::string& path, const std::string& content, std::string* error);

}  // namespace orq
