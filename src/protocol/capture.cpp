/*
 * Writes, streams and reads capture files. CaptureWriter creates a new file, buffers records and
 * keeps the first write failure in error_, closing the file so later calls return false.
 * CaptureStream takes bytes in pieces of any size and hands each complete record to a callback.
 * CaptureReader reads a file in large blocks and tracks the file offset of its buffer, so tell()
 * and seek() work in file offsets. All three check headers through captureHeaderFault.
 */
#include "capture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "byte_order.h"

namespace orq {

// The length check comes first so memcmp never reads past a shorter buffer; only the six magic
// letters are compared, so a capture of another version still counts.
bool isCapture(const uint8_t* data, size_t len) { return len >= 6 && std::memcmp(data, kCaptureMagic, 6) == 0; }

// Checks go from magic to version to length, so seven bytes starting with the magic are reported
// as cut short, while eight bytes with other version bytes name that version.
std::string captureHeaderFault(const uint8_t* head, size_t n) {
    if (!isCapture(head, n)) return "not a capture (its first bytes are not \"ORQCAP\")";
    // The version is bytes 6 and 7 read high byte first: 00 02 is reported as version 2.
    if (n >= 8 && (head[6] != kCaptureMagic[6] || head[7] != kCaptureMagic[7]))
        return "a capture of another version (" + std::to_string(head[6] << 8 | head[7]) + ")";
    if (n < kCaptureHeaderSize) return "the capture's header is cut short";
    return {};
}

// The "x" mode makes fopen fail on an existing file, and errno is cleared first so `exists`
// reflects this call only. The header is flushed at once, so a created file holds at least a whole
// header.
bool CaptureWriter::open(const std::string& path, uint64_t start, std::string* error, bool* exists) {
    close();
    error_.clear();
    errno = 0;
    file_ = std::fopen(path.c_str(), "wbx");
    if (!file_) {
        if (exists) *exists = errno == EEXIST;
        *error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    path_ = path;
    uint8_t head[kCaptureHeaderSize];
    std::memcpy(head, kCaptureMagic, 8);
    putLe(head + 8, start, 8);
    written_ = 0;
    if (std::fwrite(head, 1, sizeof head, file_) != sizeof head || std::fflush(file_) != 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        close();
        return false;
    }
    written_ = sizeof head;
    return true;
}

// A partial write closes the file and keeps the reason in error_, so later writes return false and
// failed() stays true.
bool CaptureWriter::write(uint64_t us, const uint8_t* data, size_t len) {
    if (!file_) return false;
    uint8_t head[kCaptureRecordHead];
    putLe(head, us, 8);
    putLe(head + 8, len, 4);
    if (std::fwrite(head, 1, sizeof head, file_) != sizeof head || std::fwrite(data, 1, len, file_) != len) {
        error_ = "cannot write " + path_ + ": " + std::strerror(errno);
        close();
        return false;
    }
    written_ += sizeof head + len;
    return true;
}

bool CaptureWriter::flush() {
    if (!file_) return false;
    if (std::fflush(file_) == 0) return true;
    error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    close();
    return false;
}

bool CaptureWriter::close() {
    // Already closed: reports whether an earlier write or flush failed, so a caller that checks
    // only close() still learns of it.
    if (!file_) return error_.empty();
    errno = 0;
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!ok && error_.empty()) error_ = "cannot write " + path_ + ": " + std::strerror(errno ? errno : EIO);
    return ok;
}

// Nothing is parsed until 16 header bytes are in, so a header split across pushes is accepted and
// a bad one fails only then.
bool CaptureStream::push(const uint8_t* data, size_t len, const Record& record, std::string* error) {
    buf_.insert(buf_.end(), data, data + len);
    if (!header_) {
        if (buf_.size() < kCaptureHeaderSize) return true;
        *error = captureHeaderFault(buf_.data(), buf_.size());
        if (!error->empty()) return false;
        start_ = getLe(buf_.data() + 8, 8);
        header_ = true;
        at_ = kCaptureHeaderSize;
    }
    // Only complete records are handed out; a partial one stays from at_ on until a later push
    // completes it. The chunk pointer points into buf_ and is valid only during the callback.
    while (buf_.size() - at_ >= kCaptureRecordHead) {
        const uint8_t* h = buf_.data() + at_;
        const uint64_t n = getLe(h + 8, 4);
        // The length is checked before waiting for its bytes, so a damaged length cannot make the
        // buffer grow without bound.
        if (n > kCaptureMaxChunk) {
            *error = "a damaged capture: a record of " + std::to_string(n) + " bytes";
            return false;
        }
        if (buf_.size() - at_ < kCaptureRecordHead + n) break;
        record(getLe(h, 8), h + kCaptureRecordHead, static_cast<size_t>(n));
        at_ += kCaptureRecordHead + static_cast<size_t>(n);
    }
    // What was taken goes, once it is most of the buffer.
    if (at_ > (1u << 16) && at_ * 2 > buf_.size()) {
        // Compacting only past 64 KiB consumed, and only when consumed bytes outnumber the rest,
        // keeps the copying rare.
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<long>(at_));
        at_ = 0;
    }
    return true;
}

bool CaptureStream::finish(std::string* error) const {
    if (header_) return true;
    *error = captureHeaderFault(buf_.data(), buf_.size());
    return false;
}

bool CaptureReader::open(const std::string& path, std::string* error) {
    close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    uint8_t head[kCaptureHeaderSize];
    const size_t n = std::fread(head, 1, sizeof head, file_);
    const std::string fault = captureHeaderFault(head, n);
    if (!fault.empty()) {
        *error = path + ": " + fault;
    } else {
        start_ = getLe(head + 8, 8);
        truncated_ = cutShort_ = false;
        at_ = end_ = 0;
        bufPos_ = static_cast<long>(kCaptureHeaderSize);
        return true;
    }
    close();
    return false;
}

void CaptureReader::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    at_ = end_ = 0;
}

// Unread bytes move to the front and bufPos_ advances by what was dropped, so tell() is unchanged;
// pointers from next() are invalid afterwards.
bool CaptureReader::fill(size_t need) {
    if (end_ - at_ >= need) return true;
    if (at_ > 0) {
        std::memmove(buf_.data(), buf_.data() + at_, end_ - at_);
        bufPos_ += static_cast<long>(at_);
        end_ -= at_;
        at_ = 0;
    }
    if (buf_.size() < std::max<size_t>(need, 1 << 20)) buf_.resize(std::max<size_t>(need, 1 << 20));
    while (end_ < need) {
        const size_t n = std::fread(buf_.data() + end_, 1, buf_.size() - end_, file_);
        if (n == 0) return false;
        end_ += n;
    }
    return true;
}

bool CaptureReader::next(uint64_t* us, const uint8_t** data, size_t* len) {
    if (!file_) return false;
    if (!fill(kCaptureRecordHead)) {
        // No bytes left means the file ended on a record boundary and nothing is flagged; one to
        // eleven leftover bytes are a head cut short.
        truncated_ = cutShort_ = end_ > at_;
        faultAt_ = tell();
        return false;
    }
    const uint64_t n = getLe(buf_.data() + at_ + 8, 4);
    // An impossible length reads nothing more and leaves cutShort false, marking a damaged file.
    // at_ has not moved, so faultAt_ is the record's start.
    if (n > kCaptureMaxChunk || !fill(kCaptureRecordHead + static_cast<size_t>(n))) {
        truncated_ = true;
        cutShort_ = n <= kCaptureMaxChunk;
        faultAt_ = tell();
        return false;
    }
    *us = getLe(buf_.data() + at_, 8);
    *data = buf_.data() + at_ + kCaptureRecordHead;
    *len = static_cast<size_t>(n);
    at_ += kCaptureRecordHead + static_cast<size_t>(n);
    return true;
}

bool CaptureReader::next(uint64_t* us, std::vector<uint8_t>* chunk) {
    const uint8_t* data = nullptr;
    size_t len = 0;
    if (!next(us, &data, &len)) return false;
    chunk->assign(data, data + len);
    return true;
}

// The buffer is dropped, so the next read starts at `offset` and tell() returns it.
bool CaptureReader::seek(long offset) {
    truncated_ = cutShort_ = false;
    at_ = end_ = 0;
    bufPos_ = offset;
    return file_ && std::fseek(file_, offset, SEEK_SET) == 0;
}

}  // namespace orq
