// The basic terminal's text form of received bytes, and the checksums its
// send slots may append.
#include <gtest/gtest.h>

#include "commands.h"
#include "terminal_feed.h"

using namespace orq;

namespace {

// Feeds `bytes` cut at every position in `cuts` and returns the text.
std::string shown(const std::string& bytes, std::initializer_list<size_t> cuts, bool finish = false) {
    Utf8Display d;
    std::string out;
    size_t at = 0;
    for (size_t cut : cuts) {
        d.append(out, reinterpret_cast<const uint8_t*>(bytes.data()) + at, cut - at);
        at = cut;
    }
    d.append(out, reinterpret_cast<const uint8_t*>(bytes.data()) + at, bytes.size() - at);
    if (finish) d.finish(out);
    return out;
}

}  // namespace

TEST(Utf8Display, CharactersCutByChunkEdgesArriveWhole) {
    const std::string text = "温度：23℃ ok";  // three-byte characters
    for (size_t cut = 0; cut <= text.size(); ++cut) EXPECT_EQ(shown(text, {cut}), text) << cut;
    // A four-byte character cut twice.
    const std::string emoji = "a\xF0\x9F\x9A\x81z";
    EXPECT_EQ(shown(emoji, {2, 4}), emoji);
    EXPECT_EQ(shown(emoji, {1, 2, 3, 4, 5}), emoji);
    // Nothing shows of a character whose end has not come yet.
    EXPECT_EQ(shown("x\xE6\xB8", {}), "x");
    EXPECT_EQ(shown("x\xE6\xB8", {}, true), "x\uFFFD");
}

TEST(Utf8Display, ControlAndInvalidBytesHaveAVisibleForm) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {std::string("a\0b", 3), "a\u2400b"},            // zero byte
        {"\x1B[0m", "\u241B[0m"},                        // ESC
        {"\x7F", "\u2421"},                              // DEL
        {"l1\r\nl2\tx", "l1\r\nl2\tx"},                  // line breaks and tabs stay
        {"\xFF\xFE", "\uFFFD\uFFFD"},                    // never UTF-8
        {"\xC0\xAF", "\uFFFD\uFFFD"},                    // overlong
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},          // a surrogate
        {"\xE6\xB8" "A", "\uFFFD" "A"},                  // a character broken off
        {"\xE6\xB8\xE6\xB8\xA9", "\uFFFD\u6E29"},        // ...and one that follows whole
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(shown(c.in, {}), c.out) << c.in;
}

TEST(TerminalFeed, AHiddenTerminalDropsAHalfCharacter) {
    TerminalFeed f;
    f.enabled = true;
    f.hex = false;
    const uint8_t head[] = {'x', 0xE6, 0xB8}, tail[] = {0xA9, 'y'};
    f.onChunk(head, sizeof head);
    f.enabled = false;
    f.onChunk(tail, 1);
    f.enabled = true;
    f.onChunk(tail + 1, 1);
    EXPECT_EQ(f.RX1_TEXT, "xy");
    // Switching to hex shows the waiting bytes as one replacement.
    f.onChunk(head + 1, 2);
    f.hex = true;
    f.onChunk(tail, 2);
    EXPECT_EQ(f.RX1_TEXT, "xy\uFFFDA979");
    EXPECT_EQ(f.RX1_RAW, std::string("x\xE6\xB8y\xE6\xB8\xA9y"));
}

TEST(SendCheck, AppendedBytes) {
    const struct {
        SendCheck check;
        std::string tail;
    } cases[] = {
        {SendCheck::None, ""},
        {SendCheck::Sum8, "\xDD"},            // 0x31 + .. + 0x39 = 0x1DD
        {SendCheck::Crc16Arc, "\xBB\x3D"},    // CRC-16/ARC of "123456789", high byte first
        {SendCheck::Crc16Modbus, "\x37\x4B"}, // CRC-16/MODBUS 0x4B37, low byte first
    };
    for (const auto& c : cases) {
        std::string bytes = "123456789";
        appendSendCheck(bytes, c.check);
        EXPECT_EQ(bytes, "123456789" + c.tail) << static_cast<int>(c.check);
    }
    std::string empty;
    appendSendCheck(empty, SendCheck::Crc16Modbus);
    EXPECT_EQ(empty, "\xFF\xFF");
}
