// Makes a capture file for the replay bench: the bytes of a raw file,
// repeated to SIZE MiB, as records of CHUNK bytes a millisecond apart (the
// pace of a fast serial link).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_capture RAW OUT SIZE_MIB CHUNK\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t total = static_cast<size_t>(std::atol(argv[3])) << 20;
    const size_t chunk = static_cast<size_t>(std::atol(argv[4]));
    if (raw.empty() || chunk == 0 || chunk > orq::kCaptureMaxChunk) {
        std::fprintf(stderr, "make_capture: nothing to repeat, or a chunk size out of range\n");
        return 2;
    }
    orq::CaptureWriter w;
    std::string err;
    if (!w.open(argv[2], 0, &err)) {
        std::fprintf(stderr, "make_capture: %s\n", err.c_str());
        return 1;
    }
    std::vector<uint8_t> buf(chunk);
    size_t at = 0;
    for (uint64_t i = 0, done = 0; done < total; ++i, done += chunk) {
        for (size_t k = 0; k < chunk; ++k, at = (at + 1) % raw.size()) buf[k] = raw[at];
        if (!w.write(i * 1000, buf.data(), chunk)) {
            std::fprintf(stderr, "make_capture: %s\n", w.error().c_str());
            return 1;
        }
    }
    w.close();
    return 0;
}
