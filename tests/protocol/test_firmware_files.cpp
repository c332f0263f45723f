// Firmware as toolchains write it: each format gives the image objcopy lays
// out for the same program, and a damaged file is refused with its line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "commands.h"
#include "firmware.h"
#include "firmware_files.h"
#include "helpers.h"

using namespace orq;
using namespace orq::test;

namespace {

// Joins a fixture name onto the directory given by the ORQ_FIRMWARE_DIR macro, where the
// toolchain-written files of one linked program are kept.
std::string fixture(const char* name) { return std::string(ORQ_FIRMWARE_DIR) + "/" + name; }

std::string tempCopy(const std::string& name, const std::string& bytes) {
    // The process id keeps copies made by test processes running side by side apart; the name's
    // tail is kept as given, so a copy can carry a telling extension such as ".bin" or ".hex" or
    // none at all.
    const std::string path = ::testing::TempDir() + "orq-fw-" + std::to_string(getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// One Intel HEX record, its checksum made.
std::string record(unsigned address, unsigned type, std::vector<uint8_t> data) {
    // Lays out count, address high byte, address low byte and type; only the low 16 bits of the
    // address fit a record.
    std::vector<uint8_t> b = {static_cast<uint8_t>(data.size()), static_cast<uint8_t>(address >> 8),
                              static_cast<uint8_t>(address), static_cast<uint8_t>(type)};
    b.insert(b.end(), data.begin(), data.end());
    uint8_t sum = 0;
    for (uint8_t v : b) sum = static_cast<uint8_t>(sum + v);
    // The checksum is the two's complement of the byte sum, so all bytes with it sum to zero mod
    // 256: record(0, 0, {0x41}) sums 0x42 and ends in BE, giving ":0100000041BE"; a sum of 0 gives
    // 0x100, which the cast makes 00.
    b.push_back(static_cast<uint8_t>(0x100 - sum));
    std::string s = ":";
    char hex[3];
    // snprintf writes two upper-case digits and the terminating NUL into hex[3]; the comma
    // operator then appends them.
    for (uint8_t v : b) std::snprintf(hex, sizeof hex, "%02X", v), s += hex;
    return s + "\n";
}

// The end-of-file record: no data, address 0, type 1, checksum 0x100 - 1 = FF.
const std::string kEnd = ":00000001FF\n";

// Prefers the fault's text and falls back to its system message, then appends each argument after
// " | ", so a failed expectation shows the whole fault.
std::string describe(const Fault& f) {
    std::string s = f.text ? f.text : f.system;
    for (const std::string& a : f.args) s += " | " + a;
    return s;
}

// Calls the format's parser directly, skipping file names and detection; any format other than
// IntelHex or SRecord goes to parseElf, and the image is capped at maxImage, 1 MiB unless given.
bool parse(FirmwareFormat format, const std::string& text, LoadedImage* out, Fault* fault, size_t maxImage = 1 << 20) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    switch (format) {
        case FirmwareFormat::IntelHex: return parseIntelHex(p, text.size(), maxImage, out, fault);
        case FirmwareFormat::SRecord: return parseSRecord(p, text.size(), maxImage, out, fault);
        default: return parseElf(p, text.size(), maxImage, out, fault);
    }
}

}  // namespace

// The same program linked once, written as objcopy and srecord write it.
TEST(FirmwareFiles, ToolchainFilesGiveTheImageObjcopyLaysOut) {
    const std::string bin = readFile(fixture("app.bin"));
    ASSERT_GT(bin.size(), 8000u);  // the constants' page leaves a gap of 0xFF
    const std::string hex = readFile(fixture("app.hex"));
    const std::string elf = readFile(fixture("app.elf"));
    struct Case {
        std::string path;
        FirmwareFormat format;
    };
    // Each file goes through loadFirmwareFile, which picks the format itself; the two temporary
    // copies have names without an extension.
    for (const Case& c : {Case{fixture("app.hex"), FirmwareFormat::IntelHex}, Case{fixture("app-wide.hex"), FirmwareFormat::IntelHex},
                          Case{fixture("app.srec"), FirmwareFormat::SRecord}, Case{fixture("app.s37"), FirmwareFormat::SRecord},
                          Case{fixture("app.elf"), FirmwareFormat::Elf},
                          // Names that claim nothing: known by their first bytes.
                          Case{tempCopy("image", hex), FirmwareFormat::IntelHex},
                          Case{tempCopy("program", elf), FirmwareFormat::Elf}}) {
        SCOPED_TRACE(c.path);
        FirmwareImage img;
        Fault fault;
        ASSERT_TRUE(loadFirmwareFile(c.path, &img, &fault)) << describe(fault);
        EXPECT_EQ(img.format, c.format);
        EXPECT_TRUE(img.hasAddress);
        EXPECT_FALSE(img.hasHeader);
        // The expected end is the start plus the reference size less one: a 0x2000-byte app.bin
        // would give "0x08004000-0x08005FFF".
        EXPECT_EQ(addressRange(img), "0x08004000-0x" + [&] {
            char b[16];
            std::snprintf(b, sizeof b, "%08X", static_cast<unsigned>(0x08004000 + bin.size() - 1));
            return std::string(b);
        }());
        EXPECT_TRUE(std::string(img.data.begin(), img.data.end()) == bin);
        // The CRC is checked against the reference bytes, so it covers the 0xFF gap that loading
        // fills in.
        EXPECT_EQ(img.crc, crc16Arc(reinterpret_cast<const uint8_t*>(bin.data()), bin.size()));
    }
    // A .bin is the bytes it holds, whatever they look like.
    FirmwareImage plain;
    Fault fault;
    // A ".bin" name keeps even Intel HEX text as plain bytes, with no address.
    ASSERT_TRUE(loadFirmwareFile(tempCopy("text.bin", hex), &plain, &fault));
    EXPECT_EQ(plain.format, FirmwareFormat::Plain);
    EXPECT_FALSE(plain.hasAddress);
    EXPECT_TRUE(std::string(plain.data.begin(), plain.data.end()) == hex);
}

// What the format allows beyond what objcopy writes.
TEST(FirmwareFiles, IntelHexAsTheFormatAllows) {
    struct Case {
        const char* what;
        std::string text;
        uint32_t address;
        std::vector<uint8_t> image;
    };
    // Gaps between records become 0xFF, and the image starts at the lowest address given. Type 2
    // shifts its value left by four bits (0x1000 becomes 0x10000, plus 2), and type 4 supplies the
    // upper 16 bits (0x0800 with 0x4000 gives 0x08004000). Types 3 and 5 add no bytes, and a byte
    // given twice with the same value is accepted.
    const std::vector<Case> cases = {
        {"a gap filled with erased flash", record(0x0000, 0, {1, 2}) + record(0x0004, 0, {5}) + kEnd, 0, {1, 2, 0xFF, 0xFF, 5}},
        {"records in any order", record(0x0010, 0, {9}) + record(0x000F, 0, {8}) + kEnd, 0x0F, {8, 9}},
        {"extended segment address (x16)", record(0, 2, {0x10, 0x00}) + record(0x0002, 0, {7}) + kEnd, 0x10002, {7}},
        {"extended linear address", record(0, 4, {0x08, 0x00}) + record(0x4000, 0, {1}) + kEnd, 0x08004000, {1}},
        {"start addresses ignored", record(0, 3, {0, 0, 0, 0}) + record(0, 5, {8, 0, 0x40, 0x11}) + record(0x20, 0, {3}) + kEnd,
         0x20,
         {3}},
        {"the same byte given twice", record(0, 0, {1, 2, 3}) + record(1, 0, {2}) + kEnd, 0, {1, 2, 3}},
        {"lower case, CR LF, blanks and empty lines", "\r\n  :0100000041be  \r\n\r\n:00000001ff\r\n", 0, {0x41}},
    };
    for (const Case& c : cases) {
        LoadedImage img;
        Fault fault;
        ASSERT_TRUE(parse(FirmwareFormat::IntelHex, c.text, &img, &fault)) << c.what << ": " << describe(fault);
        EXPECT_EQ(img.address, c.address) << c.what;
        EXPECT_EQ(img.bytes, c.image) << c.what;
    }
}

// Damaged or impossible files: refused, and where the fault is a line, it
// is named.
TEST(FirmwareFiles, DamagedFilesAreRefusedWithTheLineOrTheReason) {
    const std::string hex = readFile(fixture("app.hex"));
    const std::string srec = readFile(fixture("app.s37"));
    const std::string elf = readFile(fixture("app.elf"));
    std::string badSum = hex;
    {
        // The last digit of the third line: its checksum.
        size_t at = 0;
        // After three passes, at is the index just past the third newline; stepping back two
        // reaches the last character of that line, or its '\r' under CR LF, which the next line
        // steps over.
        for (int i = 0; i < 3; ++i) at = badSum.find('\n', at) + 1;
        at -= 2;
        if (badSum[at] == '\r') --at;
        char& d = badSum[at];
        // Either branch always changes the digit, so the line's checksum is wrong by a known
        // amount.
        d = d == '0' ? '1' : '0';
    }
    std::string srecBadCount = srec;
    // Overwrites the ten characters of the file's S5 line with an S5 whose checksum is valid
    // (03+00+0F is 0x12, complement ED), so only its record count of 0x000F is wrong.
    srecBadCount.replace(srecBadCount.find("\nS5") + 1, 10, "S503000FED");
    struct Case {
        const char* what;
        FirmwareFormat format;
        std::string text;
        const char* says;  // the fault's text holds this
        std::string line;  // its first value, when it names a line
    };
    // The "flash and RAM" case places bytes 0x18000000 apart, far past the 1 MiB cap that parse
    // passes. The S-record checksum case sums to 0x88, so 77 is right and 78 is wrong, while the
    // S4 case carries that valid 77, so only its type is refused.
    const std::vector<Case> cases = {
        {"a checksum", FirmwareFormat::IntelHex, badSum, "校验和错误", "3"},
        {"a line that is not a record", FirmwareFormat::IntelHex, record(0, 0, {1}) + "hello\n" + kEnd, "不是Intel HEX记录", "2"},
        {"a length that is not the data's", FirmwareFormat::IntelHex, ":0300000001021F\n" + kEnd, "个数据字节", "1"},
        {"an unknown record type", FirmwareFormat::IntelHex, record(0, 6, {}) + kEnd, "未知的记录类型", "1"},
        {"no end record", FirmwareFormat::IntelHex, hex.substr(0, hex.rfind(":00000001FF")), "没有结束记录", ""},
        {"records after the end", FirmwareFormat::IntelHex, kEnd + record(0, 0, {1}), "结束记录之后", "2"},
        {"an address given two values", FirmwareFormat::IntelHex, record(0, 0, {1, 2}) + record(1, 0, {9}) + kEnd, "已有不同的数据", "2"},
        {"a linear address record of one byte", FirmwareFormat::IntelHex, record(0, 4, {8}) + kEnd, "个数据字节", "1"},
        {"flash and RAM in one image", FirmwareFormat::IntelHex,
         record(0, 4, {0x08, 0}) + record(0, 0, {1}) + record(0, 4, {0x20, 0}) + record(0, 0, {2}) + kEnd, "超出一次升级", ""},
        {"nothing but the end", FirmwareFormat::IntelHex, kEnd, "没有任何数据", ""},
        {"an S-record checksum", FirmwareFormat::SRecord, "S1050000414278\nS9030000FC\n", "校验和错误", "1"},
        {"an S-record count that is not the file's", FirmwareFormat::SRecord, srecBadCount, "记录数为", ""},
        {"no S7, S8 or S9", FirmwareFormat::SRecord, srec.substr(0, srec.find("S7")), "没有结束记录", ""},
        {"an S4 record", FirmwareFormat::SRecord, "S4050000414277\nS9030000FC\n", "不完整或不存在", "1"},
        {"an object file, not linked", FirmwareFormat::Elf, readFile(fixture("app.o")), "不是可执行的ELF文件", ""},
        {"an ELF cut short", FirmwareFormat::Elf, elf.substr(0, 5000), "已损坏", ""},
        {"an ELF header alone", FirmwareFormat::Elf, elf.substr(0, 40), "已损坏", ""},
    };
    for (const Case& c : cases) {
        LoadedImage img;
        Fault fault;
        EXPECT_FALSE(parse(c.format, c.text, &img, &fault)) << c.what;
        ASSERT_NE(fault.text, nullptr) << c.what;
        EXPECT_NE(std::string(fault.text).find(c.says), std::string::npos) << c.what << ": " << describe(fault);
        // A case gives a line only when the fault names one; that line's number, counted from 1,
        // is the fault's first argument.
        if (!c.line.empty()) {
            ASSERT_FALSE(fault.args.empty()) << c.what;
            EXPECT_EQ(fault.args[0], c.line) << c.what << ": " << describe(fault);
        }
    }
    // A damaged file that claims a format by its name is never sent as
    // plain bytes.
    FirmwareImage img;
    Fault fault;
    // Each file here fails to parse in the format its extension claims, and loading must fail
    // rather than hand back the raw bytes.
    EXPECT_FALSE(loadFirmwareFile(tempCopy("damaged.hex", badSum), &img, &fault));
    EXPECT_FALSE(loadFirmwareFile(tempCopy("notes.hex", "not a hex file\n"), &img, &fault));
    EXPECT_FALSE(loadFirmwareFile(tempCopy("cut.elf", elf.substr(0, 3000)), &img, &fault));
}
