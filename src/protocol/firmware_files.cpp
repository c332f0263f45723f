/*
 * Recognises and parses the firmware files that toolchains write: Intel HEX, S-record and ELF. The
 * format comes from the file extension, or from the first bytes: the ELF magic, or a first line
 * that is one whole HEX or S-record record. The text parsers walk the input with Lines, check each
 * record's length and checksum, and collect data records as chunks tagged with an address and a
 * line. The ELF parser takes the file bytes of the loadable segments at their physical addresses.
 * layOut then sorts the chunks, refuses conflicting overlaps and oversized spans, and yields one
 * block from the lowest address with its gaps at 0xFF.
 */
#include "firmware_files.h"

#include <gelf.h>
#include <libelf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "tr_mark.h"

namespace orq {

namespace {

std::string lower(std::string s) {
    // Each char goes through unsigned char, since tolower needs a value in that range.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int hexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string hex(uint64_t v, int digits) {
    char buf[24];
    // Zero-padded, upper-case hex: hex(0x1A, 4) gives "001A".
    std::snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(v));
    return buf;
}

// The pairs of hex digits after a record's first character(s) as bytes;
// false when a character is not a hex digit or one is left over.
bool hexBytes(const uint8_t* p, size_t n, std::vector<uint8_t>* out) {
    if (n % 2 != 0) return false;
    out->clear();
    for (size_t i = 0; i < n; i += 2) {
        const int hi = hexDigit(p[i]), lo = hexDigit(p[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // For "3F", hi is 3 and lo is 15, giving 0x3F.
        out->push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return true;
}

// One line at a time, without its line end or the blanks around it.
class Lines {
public:
    Lines(const uint8_t* text, size_t size) : at_(text), end_(text + size) {}
    bool next(const uint8_t** line, size_t* len) {
        if (at_ >= end_) return false;
        // Lines end at '\n'; a '\r' before it goes with the trailing blanks, so CRLF and LF files
        // read alike.
        const uint8_t* nl = static_cast<const uint8_t*>(std::memchr(at_, '\n', static_cast<size_t>(end_ - at_)));
        const uint8_t* stop = nl ? nl : end_;
        const uint8_t* b = at_;
        const uint8_t* e = stop;
        while (b < e && (*b == ' ' || *b == '\t')) ++b;
        while (e > b && (e[-1] == '\r' || e[-1] == ' ' || e[-1] == '\t')) --e;
        at_ = nl ? nl + 1 : end_;
        // Numbers count from 1 and include blank lines, so a fault names the line an editor shows.
        ++number_;
        *line = b;
        *len = static_cast<size_t>(e - b);
        return true;
    }
    size_t number() const { return number_; }

private:
    const uint8_t* at_;
    const uint8_t* end_;
    size_t number_ = 0;
};

struct Chunk {
    uint64_t address;
    std::vector<uint8_t> bytes;
    size_t line;  // where it came from, for a fault (0: no line)
};

Fault tooLarge(uint64_t low, uint64_t high, size_t maxImage) {
    return Fault::of(QT_TRANSLATE_NOOP("orq", "数据从 0x%1 到 0x%2，共 %3 字节（含空隙），超出一次升级能写入的 %4 字节"),
                     {hex(low, 8), hex(high - 1, 8), std::to_string(high - low), std::to_string(maxImage)});
}

Fault atLine(size_t line, const char* text, std::vector<std::string> more = {}) {
    std::vector<std::string> args{std::to_string(line)};
    args.insert(args.end(), more.begin(), more.end());
    return Fault::of(text, std::move(args));
}

// From the lowest address to the end of the highest chunk, the gaps erased
// flash; the same address given twice must hold the same byte.
bool layOut(std::vector<Chunk>& chunks, size_t maxImage, LoadedImage* out, Fault* fault) {
    // Empty chunks are dropped first; if none is left, the file holds no data.
    chunks.erase(std::remove_if(chunks.begin(), chunks.end(), [](const Chunk& c) { return c.bytes.empty(); }), chunks.end());
    if (chunks.empty()) {
        *fault = Fault::of(QT_TRANSLATE_NOOP("orq", "文件中没有任何数据"));
        return false;
    }
    // stable_sort keeps file order among chunks at the same address, so the later one is compared
    // against the earlier.
    std::stable_sort(chunks.begin(), chunks.end(), [](const Chunk& a, const Chunk& b) { return a.address < b.address; });
    const uint64_t low = chunks.front().address;
    uint64_t high = 0;
    for (const Chunk& c : chunks) high = std::max(high, c.address + c.bytes.size());
    // high may equal 2^32 exactly: a chunk ending at 0xFFFFFFFF still fits.
    if (high > (uint64_t{1} << 32)) {
        *fault = Fault::of(QT_TRANSLATE_NOOP("orq", "数据超出32位地址（结束于 0x%1）"), {hex(high - 1, 8)});
        return false;
    }
    if (high - low > maxImage) return *fault = tooLarge(low, high, maxImage), false;
    // Gaps stay 0xFF: 4 bytes at 0x100 and 2 at 0x108 give 10 bytes, with 0x104..0x107 at 0xFF.
    std::vector<uint8_t> image(static_cast<size_t>(high - low), 0xFF);
    uint64_t written = low;  // everything below has been laid out
    for (const Chunk& c : chunks) {
        const size_t at = static_cast<size_t>(c.address - low);
        // Only the part below written can hold earlier bytes: with written at 0x110, an 8-byte
        // chunk at 0x10C overlaps for 4.
        const size_t overlap = c.address < written ? static_cast<size_t>(std::min<uint64_t>(written - c.address, c.bytes.size())) : 0;
        if (overlap && std::memcmp(image.data() + at, c.bytes.data(), overlap) != 0) {
            size_t i = 0;
            while (image[at + i] == c.bytes[i]) ++i;
            const std::string where = hex(c.address + i, 8);
            *fault = c.line ? atLine(c.line, QT_TRANSLATE_NOOP("orq", "第 %1 行：地址 0x%2 已有不同的数据"), {where})
                            : Fault::of(QT_TRANSLATE_NOOP("orq", "两个段在地址 0x%1 重叠，数据不同"), {where});
            return false;
        }
        std::memcpy(image.data() + at, c.bytes.data(), c.bytes.size());
        written = std::max(written, c.address + c.bytes.size());
    }
    // low fits in 32 bits because high was checked against 2^32.
    out->address = static_cast<uint32_t>(low);
    out->bytes = std::move(image);
    return true;
}

const char* const kNoEnd = QT_TRANSLATE_NOOP("orq", "没有结束记录：文件不完整");
const char* const kBadChecksum = QT_TRANSLATE_NOOP("orq", "第 %1 行：校验和错误（记录中为 %2，应为 %3）");
const char* const kAfterEnd = QT_TRANSLATE_NOOP("orq", "第 %1 行：结束记录之后还有内容");

bool isHexRecord(const uint8_t* p, size_t n) {
    // Eleven characters is the shortest record: ':' and five bytes (count, two address bytes,
    // type, checksum).
    if (n < 11 || p[0] != ':') return false;
    std::vector<uint8_t> b;
    return hexBytes(p + 1, n - 1, &b) && b.size() == size_t{b[0]} + 5;
}

bool isSRecord(const uint8_t* p, size_t n) {
    // At least 'S', the type digit and three bytes: count, and what follows it.
    if (n < 8 || p[0] != 'S' || p[1] < '0' || p[1] > '9') return false;
    std::vector<uint8_t> b;
    return hexBytes(p + 2, n - 2, &b) && b.size() == size_t{b[0]} + 1;
}

}  // namespace

FirmwareFormat formatByName(const std::string& path, bool* known) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    *known = true;
    // A dot in a folder name does not count: "v1.2/fw" has no extension.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        const std::string ext = lower(path.substr(dot + 1));
        if (ext == "hex" || ext == "ihex" || ext == "ihx") return FirmwareFormat::IntelHex;
        if (ext == "srec" || ext == "s19" || ext == "s28" || ext == "s37" || ext == "mot" || ext == "mhx")
            return FirmwareFormat::SRecord;
        if (ext == "elf" || ext == "axf" || ext == "out") return FirmwareFormat::Elf;
        if (ext == "bin") return FirmwareFormat::Plain;
    }
    *known = false;
    return FirmwareFormat::Plain;
}

FirmwareFormat formatByContent(const uint8_t* data, size_t size) {
    if (size >= 4 && std::memcmp(data, "\x7f" "ELF", 4) == 0) return FirmwareFormat::Elf;
    // The first line, up to its end, is a whole record.
    const size_t look = std::min<size_t>(size, 2 + 2 * 260 + 2);
    const uint8_t* nl = static_cast<const uint8_t*>(std::memchr(data, '\n', look));
    if (!nl && size > look) return FirmwareFormat::Plain;
    size_t n = nl ? static_cast<size_t>(nl - data) : size;
    if (n > 0 && data[n - 1] == '\r') --n;
    if (isHexRecord(data, n)) return FirmwareFormat::IntelHex;
    if (isSRecord(data, n)) return FirmwareFormat::SRecord;
    return FirmwareFormat::Plain;
}

const char* formatName(FirmwareFormat f) {
    switch (f) {
        case FirmwareFormat::IntelHex: return "Intel HEX";
        case FirmwareFormat::SRecord: return "S-record";
        case FirmwareFormat::Elf: return "ELF";
        case FirmwareFormat::Plain: break;
    }
    return "plain";
}

bool parseIntelHex(const uint8_t* text, size_t size, size_t maxImage, LoadedImage* out, Fault* fault) {
    Lines lines(text, size);
    const uint8_t* p;
    size_t n;
    std::vector<uint8_t> b;
    std::vector<Chunk> chunks;
    // Set by type 02 or 04 records and added to the 16-bit offset of each later data record.
    uint64_t base = 0;
    bool ended = false;
    while (lines.next(&p, &n)) {
        const size_t line = lines.number();
        // Blank lines are skipped anywhere, even after the end record.
        if (n == 0) continue;
        if (ended) return *fault = atLine(line, kAfterEnd), false;
        if (p[0] != ':' || !hexBytes(p + 1, n - 1, &b) || b.size() < 5)
            return *fault = atLine(line, QT_TRANSLATE_NOOP("orq", "第 %1 行不是Intel HEX记录")), false;
        if (b.size() != size_t{b[0]} + 5)
            return *fault = atLine(line, QT_TRANSLATE_NOOP("orq", "第 %1 行：记录说有 %2 个数据字节，实有 %3 个"),
                                   {std::to_string(b[0]), std::to_string(b.size() - 5)}),
                   false;
        uint8_t sum = 0;
        for (size_t i = 0; i + 1 < b.size(); ++i) sum = static_cast<uint8_t>(sum + b[i]);
        // Every byte, checksum included, must sum to zero mod 256: bytes summing to 0x2C need
        // 0xD4.
        const uint8_t want = static_cast<uint8_t>(0x100 - sum);
        if (b.back() != want) return *fault = atLine(line, kBadChecksum, {hex(b.back(), 2), hex(want, 2)}), false;
        const unsigned count = b[0], offset = b[1] << 8 | b[2], type = b[3];
        const uint8_t* data = b.data() + 4;
        auto needs = [&](unsigned bytes) {
            if (count == bytes) return true;
            *fault = atLine(line, QT_TRANSLATE_NOOP("orq", "第 %1 行：类型 %2 的记录应有 %3 个数据字节"),
                            {hex(type, 2), std::to_string(bytes)});
            return false;
        };
        switch (type) {
            case 0x00:
                // Offset 0x0010 after a 04 record holding 0x0800 lands at 0x08000010.
                chunks.push_back({base + offset, std::vector<uint8_t>(data, data + count), line});
                break;
            case 0x01:
                ended = true;
                break;
            case 0x02:  // extended segment address: the base is the segment x 16
                if (!needs(2)) return false;
                // Segment 0x1000 gives base 0x10000.
                base = uint64_t{static_cast<unsigned>(data[0] << 8 | data[1])} << 4;
                break;
            case 0x04:  // extended linear address: the upper 16 bits
                if (!needs(2)) return false;
                base = uint64_t{static_cast<unsigned>(data[0] << 8 | data[1])} << 16;
                break;
            case 0x03:  // start addresses: where the program starts, not what it holds
            case 0x05:
                if (!needs(4)) return false;
                break;
            default:
                return *fault = atLine(line, QT_TRANSLATE_NOOP("orq", "第 %1 行：未知的记录类型 %2"), {hex(type, 2)}), false;
        }
    }
    // A file without an end record is taken as cut short, even if its data is complete.
    if (!ended) return *fault = Fault::of(kNoEnd), false;
    return layOut(chunks, maxImage, out, fault);
}

bool parseSRecord(const uint8_t* text, size_t size, size_t maxImage, LoadedImage* out, Fault* fault) {
    Lines lines(text, size);
    const uint8_t* p;
    size_t n;
    std::vector<uint8_t> b;
    std::vector<Chunk> chunks;
    bool ended = false;
    while (lines.next(&p, &n)) {
        const size_t line = lines.number();
        if (n == 0) continue;
        if (ended) return *fault = atLine(line, kAfterEnd), false;
        if (n < 4 || p[0] != 'S' || p[1] < '0' || p[1] > '9' || !hexBytes(p + 2, n - 2, &b))
            return *fault = atLine(line, QT_TRANSLATE_NOOP("orq", "第 %1 行不是S-record记录")), false;
        const int type = p[1] - '0';
        // b[0] counts the bytes after it: address, data and checksum.
        if (b.size() != size_t{b[0]} + 1)
            return *fault = atLine(line, QT_TRANSLATE_NOOP("orq", "第 %1 行：记录说有 %2 个字节，实有 %3 个"),
                                   {std::to_string(b[0]), std::to_string(b.size() - 1)}),
                   false;
        uint8_t sum = 0;
        for (size_t i = 0; i + 1 < b.size(); ++i) sum = static_cast<uint8_t>(sum + b[i]);
        // The checksum is the ones' complement of the sum's low byte: a sum of 0x2C needs 0xD3.
        const uint8_t want = static_cast<uint8_t>(~sum);
        if (b.back() != want) return *fault = atLine(line, kBadChecksum, {hex(b.back(), 2), hex(want, 2)}), false;
        // Address bytes for S0..S9; S4 has no entry that is used, because it is refused below.
        static const int kAddressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
        const size_t addressBytes = static_cast<size_t>(kAddressBytes[type]);
        // A record shorter than count, address and checksum has a cut address.
        if (type == 4 || b.size() < 2 + addressBytes)
            return *fault = atLine(line, QT_TRANSLATE_NOOP("orq", "第 %1 行：类型 S%2 的记录不完整或不存在"), {std::to_string(type)}),
                   false;
        uint64_t address = 0;
        // Big-endian: S2 address bytes 01 20 00 give 0x012000.
        for (size_t i = 0; i < addressBytes; ++i) address = address << 8 | b[1 + i];
        const uint8_t* data = b.data() + 1 + addressBytes;
        const size_t count = b.size() - 2 - addressBytes;
        // Only S1, S2 and S3 give data; the bytes of an S0 record are not kept.
        if (type >= 1 && type <= 3) {
            chunks.push_back({address, std::vector<uint8_t>(data, data + count), line});
        } else if (type == 5 || type == 6) {
            // The count of data records before it: a file cut and joined
            // again shows here.
            if (address != chunks.size())
                return *fault = atLine(line, QT_TRANSLATE_NOOP("orq", "第 %1 行：记录数为 %2，之前实有 %3 条数据记录"),
                                       {std::to_string(address), std::to_string(chunks.size())}),
                       false;
        } else if (type >= 7) {
            // S7, S8 and S9 end the file; their start address is not used.
            ended = true;
        }
    }
    if (!ended) return *fault = Fault::of(kNoEnd), false;
    return layOut(chunks, maxImage, out, fault);
}

bool parseElf(const uint8_t* file, size_t size, size_t maxImage, LoadedImage* out, Fault* fault) {
    const char* const damaged = QT_TRANSLATE_NOOP("orq", "ELF文件已损坏或不完整");
    // libelf needs elf_version set before any other call; EV_NONE means it cannot work with this
    // version.
    if (elf_version(EV_CURRENT) == EV_NONE) return *fault = Fault::of(damaged), false;
    // libelf reads its own copy: it may write into what it is given.
    std::vector<char> copy(file, file + size);
    Elf* elf = elf_memory(copy.data(), copy.size());
    struct Release {
        Elf* e;
        // Release is declared after copy, so elf_end runs on every return before the buffer it
        // reads is freed.
        ~Release() {
            if (e) elf_end(e);
        }
    } release{elf};
    GElf_Ehdr eh;
    if (!elf || elf_kind(elf) != ELF_K_ELF || !gelf_getehdr(elf, &eh)) return *fault = Fault::of(damaged), false;
    // Only ET_EXEC is accepted; any other ELF type is refused with its number.
    if (eh.e_type != ET_EXEC)
        return *fault = Fault::of(QT_TRANSLATE_NOOP("orq", "不是可执行的ELF文件（ELF类型 %1；目标文件 .o 需要先链接）"),
                                  {std::to_string(eh.e_type)}),
               false;
    size_t count = 0;
    if (elf_getphdrnum(elf, &count) != 0) return *fault = Fault::of(damaged), false;
    std::vector<Chunk> chunks;
    for (size_t i = 0; i < count; ++i) {
        GElf_Phdr ph;
        if (!gelf_getphdr(elf, static_cast<int>(i), &ph)) return *fault = Fault::of(damaged), false;
        // Only PT_LOAD segments with bytes in the file count; a segment with p_filesz 0 adds
        // nothing.
        if (ph.p_type != PT_LOAD || ph.p_filesz == 0) continue;
        // Written so that neither test can overflow: the offset lies within the file, then the
        // size within what is left.
        if (ph.p_offset > size || ph.p_filesz > size - ph.p_offset) return *fault = Fault::of(damaged), false;
        // Checked before the bytes are copied: a segment alone larger than
        // an image is refused by its size.
        if (ph.p_filesz > maxImage) return *fault = tooLarge(ph.p_paddr, ph.p_paddr + ph.p_filesz, maxImage), false;
        // Each segment goes at its physical address p_paddr, with bytes copied from the caller's
        // buffer, not from libelf's copy.
        chunks.push_back({ph.p_paddr, std::vector<uint8_t>(file + ph.p_offset, file + ph.p_offset + ph.p_filesz), 0});
    }
    if (chunks.empty()) return *fault = Fault::of(QT_TRANSLATE_NOOP("orq", "ELF文件中没有可载入的段")), false;
    return layOut(chunks, maxImage, out, fault);
}

}  // namespace orq
