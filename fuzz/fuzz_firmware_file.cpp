// Firmware files come from anywhere: any bytes, as HEX, S-record or ELF,
// are laid out or refused with a reason, never crash, and an image never
// exceeds the bound it was given.
#include <cstddef>
#include <cstdint>

#include "firmware_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kMaxImage = 1 << 20;
    using Parser = bool (*)(const uint8_t*, size_t, size_t, orq::LoadedImage*, orq::Fault*);
    for (Parser parse : {Parser{orq::parseIntelHex}, Parser{orq::parseSRecord}, Parser{orq::parseElf}}) {
        orq::LoadedImage image;
        orq::Fault fault;
        if (parse(data, size, kMaxImage, &image, &fault)) {
            if (image.bytes.empty() || image.bytes.size() > kMaxImage) __builtin_trap();
            if (uint64_t{image.address} + image.bytes.size() > (uint64_t{1} << 32)) __builtin_trap();
        } else if (!fault.text) {
            __builtin_trap();  // a refusal always says why
        }
    }
    orq::formatByContent(data, size);
    return 0;
}
