// Writes a raw stream of short report frames (about 20 bytes each), as a
// flight controller sends them without user frames: its streamed reports
// (status, sensor, receiver, GPS, power, motor) in the order its scheduler
// sends them, with versions, PID and bootloader replies, acknowledgements
// and a few codes the host does not know put in at random, every payload
// random at its layout's length. `--shuffled` puts every frame in random
// order instead: the worst case for a processor's branch prediction, which
// no board sends.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "commands.h"
#include "frames.h"

int main(int argc, char** argv) {
    const bool shuffled = argc == 4 && std::string(argv[3]) == "--shuffled";
    if (argc != 3 && !shuffled) {
        std::fprintf(stderr, "usage: make_short_frames OUT SIZE_MIB [--shuffled]\n");
        return 2;
    }
    const size_t total = static_cast<size_t>(std::atol(argv[2])) << 20;
    FILE* out = std::fopen(argv[1], "wb");
    if (!out || total == 0) {
        std::fprintf(stderr, "make_short_frames: cannot write %s\n", argv[1]);
        return 1;
    }
    // Each fixed layout with a weight: the reports a board streams come
    // round far more often than its replies.
    struct Kind {
        uint8_t fn;
        uint8_t length;
        int weight;
    };
    std::vector<Kind> kinds;
    size_t n = 0;
    const orq::ReportLayout* layouts = orq::reportLayouts(&n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t f = layouts[i].fn;
        const bool streamed = f >= orq::fn::STATUS && f <= orq::fn::SENSER2;
        kinds.push_back({f, layouts[i].length, streamed ? 12 : 1});
    }
    for (uint8_t unknown : {0x30, 0x41, 0x7E}) kinds.push_back({unknown, 6, 1});
    std::vector<int> deck, streamed, others;
    for (size_t k = 0; k < kinds.size(); ++k) {
        deck.insert(deck.end(), static_cast<size_t>(kinds[k].weight), static_cast<int>(k));
        (kinds[k].weight > 1 ? streamed : others).push_back(static_cast<int>(k));
    }
    std::mt19937 rng(7);
    uint8_t payload[orq::kMaxReportLen];
    size_t written = 0, frames = 0;
    std::vector<uint8_t> block;
    auto put = [&](const Kind& k) {
        for (uint8_t j = 0; j < k.length; ++j) payload[j] = static_cast<uint8_t>(rng());
        const orq::Bytes f = orq::buildReportFrame(k.fn, payload, k.length);
        block.insert(block.end(), f.begin(), f.end());
        ++frames;
    };
    while (written < total) {
        block.clear();
        while (block.size() < (1u << 16)) {
            if (shuffled) {
                put(kinds[static_cast<size_t>(deck[rng() % deck.size()])]);
                continue;
            }
            // One round of the scheduler; now and then a reply between two
            // reports (as many as the shuffled stream has).
            for (int k : streamed) {
                put(kinds[static_cast<size_t>(k)]);
                if (rng() % 12 == 0) put(kinds[static_cast<size_t>(others[rng() % others.size()])]);
            }
        }
        written += std::fwrite(block.data(), 1, block.size(), out);
    }
    std::fclose(out);
    std::printf("%zu bytes, %zu frames, %.1f bytes a frame\n", written, frames, static_cast<double>(written) / static_cast<double>(frames));
    return 0;
}
