// Chart files are what users open from anywhere: any bytes must be refused
// with a reason or read whole, never crash, never allocate beyond what
// their size can hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chart_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static orq::WaveHistory history;
    orq::ChartFileContent content;
    std::string error;
    if (orq::readChartBytes(data, size, &history, &content, &error)) {
        // What was read is whole: every curve's points in order.
        for (const orq::WaveCurve& c : history.curve)
            for (size_t i = 1; i < c.size(); ++i)
                if (c.x(i) < c.x(i - 1)) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
