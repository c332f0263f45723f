// The settings-file reader on files of awkward shapes up to the largest it
// accepts: time per megabyte and memory per byte of file must stay flat.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "ini_file.h"

namespace {

size_t residentBytes() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

std::string shaped(int kind, size_t bytes) {
    std::string s;
    s.reserve(bytes + 64);
    for (size_t i = 0; s.size() < bytes; ++i) {
        switch (kind) {
            case 0: s += "[A]\n"; break;                                       // one section header, repeated
            case 1: s += "[S" + std::to_string(i) + "]\n"; break;              // distinct sections
            case 2: s += "\n"; break;                                          // blank lines
            default: s += "Key" + std::to_string(i % 1000) + "=" + std::to_string(i) + "\r\n"; break;
        }
    }
    s.insert(0, "[MAIN]\r\n");
    return s;
}

void BM_IniParse(benchmark::State& state) {
    const std::string text = shaped(static_cast<int>(state.range(0)), orq::IniFile::kMaxFileSize - 64);
    size_t grown = 0;
    for (auto _ : state) {
        const size_t before = residentBytes();
        orq::IniFile ini;
        ini.parse(text);
        benchmark::DoNotOptimize(ini.readInteger("MAIN", "Key7", 0));
        ini.writeInteger("A", "New", 1);
        const std::string out = ini.text();
        grown = std::max(grown, residentBytes() - std::min(before, residentBytes()));
        benchmark::DoNotOptimize(out.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    // Memory the store and its written text took, per byte of file.
    state.counters["rss_per_file_byte"] = static_cast<double>(grown) / static_cast<double>(text.size());
}
BENCHMARK(BM_IniParse)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
