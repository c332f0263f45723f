// The waveform's history and drawing at scale: 20 curves of 1,000,000 points
// each, appended, paged and shown whole, against a plain QCustomPlot holding
// the same points with its own adaptive sampling. Prints key=value lines.
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <qcustomplot.h>

#include "wave_view.h"

namespace {

constexpr int kPoints = 1000000;
constexpr int kCurves = 20;
constexpr int kRuns = 11;

// Telemetry-like: a slow swing of its own per curve, and sensor noise.
float valueAt(int c, int x) {
    uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(c) * 40503u;
    h ^= h >> 15;
    const int noise = static_cast<int>(h % 101) - 50;
    return static_cast<float>(1000 * std::sin(x * 0.00002 * (c + 1)) + noise);
}

template <typename F>
double medianMs(F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    orq::ChartModel model;
    orq::WaveView view(model, false);
    view.resize(1500, 700);
    view.show();
    for (int c = 0; c < kCurves; ++c) view.settings.visible[c] = true;
    view.applySettings();

    // Only the appending is timed: the values are worked out beforehand, a
    // slice at a time (a sine per point costs several times the append).
    constexpr int kSlice = 4096;
    std::vector<float> slice(static_cast<size_t>(kSlice) * kCurves);
    qint64 appendNs = 0, valuesNs = 0;
    for (int x0 = 1; x0 <= kPoints; x0 += kSlice) {
        const int n = std::min(kSlice, kPoints + 1 - x0);
        QElapsedTimer v;
        v.start();
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < kCurves; ++c) slice[static_cast<size_t>(i) * kCurves + c] = valueAt(c, x0 + i);
        valuesNs += v.nsecsElapsed();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < kCurves; ++c) model.plot(c, x0 + i, slice[static_cast<size_t>(i) * kCurves + c]);
        appendNs += t.nsecsElapsed();
    }
    const double appendS = static_cast<double>(appendNs) / 1e9;
    const double points = static_cast<double>(kCurves) * kPoints;
    std::printf("append_mpts_s=%.1f\n", points / appendS / 1e6);
    // What the bench's own values cost a point (timed with the append, they
    // made it look several times slower than it is).
    std::printf("values_ns_per_point=%.1f\n", static_cast<double>(valuesNs) / points);
    std::printf("bytes_per_point=%.2f\n", static_cast<double>(view.history.memoryBytes()) / points);

    auto draw = [&] {
        view.redrawNow();
        view.plot->replot(QCustomPlot::rpImmediateRefresh);
    };
    view.changePageWidth(1500);
    view.paging.followStep(model.xcount());
    const double paged = medianMs(draw);
    std::printf("paged_ms=%.2f\n", paged);
    view.paging.showAll = true;
    const double showAll = medianMs(draw);
    std::printf("showall_ms=%.2f\n", showAll);

    // The reference: every point handed to QCustomPlot.
    QCustomPlot plain;
    plain.resize(view.plot->size());
    plain.show();
    for (int c = 0; c < kCurves; ++c) {
        QCPGraph* g = plain.addGraph();
        g->setAdaptiveSampling(true);
        g->setAntialiased(false);
        QVector<QCPGraphData> data(kPoints);
        for (int x = 1; x <= kPoints; ++x) data[x - 1] = QCPGraphData(x, valueAt(c, x));
        g->data()->set(data, true);
    }
    plain.rescaleAxes();
    const double plainShowAll = medianMs([&] { plain.replot(QCustomPlot::rpImmediateRefresh); });
    std::printf("plain_showall_ms=%.2f\n", plainShowAll);
    std::printf("showall_ratio=%.3f\n", showAll / plainShowAll);
    return 0;
}
