#include "fft.h"

#include <fftw3.h>

#include <map>
#include <mutex>
#include <utility>

namespace orq {

namespace {

std::mutex planLock;

// Plans for the sizes in use, made once with aligned scratch arrays and then
// run on the caller's arrays through fftw's new-array interface. The arrays
// of a std::vector are not always aligned as the plan's were, so plans are
// made FFTW_UNALIGNED.
struct Plans {
    std::map<size_t, fftw_plan> forward, backward;
    ~Plans() {
        for (auto& p : forward) fftw_destroy_plan(p.second);
        for (auto& p : backward) fftw_destroy_plan(p.second);
    }
};

Plans& plans() {
    static Plans p;
    return p;
}

fftw_plan planFor(size_t n, bool forward) {
    std::lock_guard<std::mutex> hold(planLock);
    auto& table = forward ? plans().forward : plans().backward;
    auto it = table.find(n);
    if (it != table.end()) return it->second;
    double* real = fftw_alloc_real(n);
    fftw_complex* spec = fftw_alloc_complex(n / 2 + 1);
    const unsigned flags = FFTW_ESTIMATE | FFTW_UNALIGNED | (forward ? 0u : FFTW_DESTROY_INPUT);
    const int size = static_cast<int>(n);
    fftw_plan p = forward ? fftw_plan_dft_r2c_1d(size, real, spec, flags) : fftw_plan_dft_c2r_1d(size, spec, real, flags);
    fftw_free(real);
    fftw_free(spec);
    table.emplace(n, p);
    return p;
}

}  // namespace

void realFft(const std::vector<double>& in, std::vector<std::complex<double>>* out) {
    const size_t n = in.size();
    out->assign(n / 2 + 1, {});
    if (n == 0) return;
    // fftw's r2c leaves its input alone; it only takes it without const.
    fftw_execute_dft_r2c(planFor(n, true), const_cast<double*>(in.data()),
                         reinterpret_cast<fftw_complex*>(out->data()));
}

void inverseRealFft(const std::vector<std::complex<double>>& in, size_t n, std::vector<double>* out) {
    out->assign(n, 0.0);
    if (n == 0) return;
    std::vector<std::complex<double>> scratch(in);  // c2r overwrites its input
    scratch.resize(n / 2 + 1);
    fftw_execute_dft_c2r(planFor(n, false), reinterpret_cast<fftw_complex*>(scratch.data()), out->data());
    const double scale = 1.0 / static_cast<double>(n);
    for (double& v : *out) v *= scale;
}

}  // namespace orq
