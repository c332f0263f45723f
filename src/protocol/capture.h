// Capture files: every chunk the link received, with its arrival time, so a
// flight can be played again. The format (docs/capture-file.md):
//
//   header  8 bytes  "ORQCAP" 0x00 0x01 (magic, version 1)
//           8 bytes  start time, microseconds since 1970-01-01 UTC, little-endian
//   record  8 bytes  arrival time, microseconds after the start, little-endian
//           4 bytes  length n, little-endian
//           n bytes  the chunk
//
// A record cut short by a crash ends the file; it is skipped, never fatal.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace orq {

constexpr char kCaptureMagic[8] = {'O', 'R', 'Q', 'C', 'A', 'P', 0x00, 0x01};
constexpr size_t kCaptureHeaderSize = 16;
constexpr size_t kCaptureRecordHead = 12;
constexpr uint32_t kCaptureMaxChunk = 1u << 24;  // a longer "chunk" is no chunk: the file is damaged

// Whether a file starts as a capture does ("ORQCAP", whatever the version
// after it): such a file is read as a capture or refused, never taken for
// raw bytes.
bool isCapture(const uint8_t* data, size_t len);

// Why the first `n` bytes of a capture (its 16-byte header, or what there is
// of it) are not a whole header of this version; empty when they are.
std::string captureHeaderFault(const uint8_t* head, size_t n);

class CaptureWriter {
public:
    ~CaptureWriter() { close(); }
    // Creates the file; one that is already there is never replaced: false,
    // with `exists` set when that was the reason.
    bool open(const std::string& path, uint64_t startUsSinceEpoch, std::string* error, bool* exists = nullptr);
    // One chunk `usAfterStart` microseconds after the start. False (and the
    // file closed) when it cannot be written.
    bool write(uint64_t usAfterStart, const uint8_t* data, size_t len);
    // Hands what is buffered to the file.
    bool flush();
    // Ends the file; false (error() says why) when what was buffered could
    // not be written.
    bool close();
    // A write or a flush failed: the file is closed, error() says why.
    bool failed() const { return !error_.empty(); }
    bool isOpen() const { return file_ != nullptr; }
    uint64_t bytesWritten() const { return written_; }
    const std::string& error() const { return error_; }

private:
    FILE* file_ = nullptr;
    uint64_t written_ = 0;
    std::string path_, error_;
};

// A capture read as a stream (standard input, a pipe): bytes in, records
// out as they complete.
class CaptureStream {
public:
    using Record = std::function<void(uint64_t us, const uint8_t* chunk, size_t len)>;
    // False with the reason when the header is not a capture's of this
    // version, or a record claims an impossible length.
    bool push(const uint8_t* data, size_t len, const Record& record, std::string* error);
    // Bytes of a record cut short at the end.
    size_t leftover() const { return buf_.size() - at_; }
    // At the end of the input: false with the reason when the header never
    // came whole (a record cut short is only leftover()).
    bool finish(std::string* error) const;
    uint64_t startUs() const { return start_; }

private:
    std::vector<uint8_t> buf_;
    size_t at_ = 0;
    bool header_ = false;
    uint64_t start_ = 0;
};

class CaptureReader {
public:
    ~CaptureReader() { close(); }
    // Opens a capture; false with a clear reason for anything else (a wrong
    // magic, another version, a header cut short).
    bool open(const std::string& path, std::string* error);
    void close();
    uint64_t startUs() const { return start_; }
    // The next record: false at the end (or at a record cut short, which
    // sets truncated()).
    bool next(uint64_t* us, std::vector<uint8_t>* chunk);
    // The same without a copy: `data` stays valid until the next call to
    // next() or seek().
    bool next(uint64_t* us, const uint8_t** data, size_t* len);
    bool truncated() const { return truncated_; }
    // Where the record that stopped the reading starts (when truncated()),
    // and whether the file just ended inside it (a crash while recording)
    // rather than holding a length no record can have (a damaged file).
    long faultAt() const { return faultAt_; }
    bool cutShort() const { return cutShort_; }
    // Offset of the next record, and going back to one.
    long tell() const { return bufPos_ + static_cast<long>(at_); }
    bool seek(long offset);

private:
    // Makes `need` bytes from at_ on available; false at the end of the file.
    bool fill(size_t need);

    FILE* file_ = nullptr;
    uint64_t start_ = 0;
    bool truncated_ = false, cutShort_ = false;
    long faultAt_ = 0;
    // Records are read from the file in large blocks.
    std::vector<uint8_t> buf_;
    size_t at_ = 0, end_ = 0;
    long bufPos_ = 0;  // the file offset of buf_[0]
};

}  // namespace orq
