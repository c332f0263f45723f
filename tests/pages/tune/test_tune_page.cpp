// The tuning page on its real widgets: the spectrum and the step response
// of a capture whose answers are known, their exports, the reasons it
// refuses, and both analyses on live data from the simulated tuned craft.
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "page_alone.h"
#include "sim_device.h"
#include "sim_process.h"
#include "tune_capture.h"
#include "tune_page.h"

using namespace orq;
using namespace orq::test;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Tune : PageAlone<TunePage> {
    QStringList messages;
    QString saveAs;
    Tune() {
        page.message = [this](const QString& m) { messages << m; };
        page.askSaveName = [this](const QString&, const QString&) { return saveAs; };
    }
    // Clicks the button and waits for the analysis it starts.
    bool run(QPushButton* button) {
        QSignalSpy done(&page, &TunePage::analysed);
        QTest::mouseClick(button, Qt::LeftButton);
        return done.count() > 0 || done.wait(20000);
    }
    void chooseFile(const QString& path) {
        clickRadio(page.fileButton);
        page.fileEdit->setText(path);
    }
    void choose(QComboBox* box, const char* field) { box->setCurrentIndex(box->findText(QString::fromLatin1(field))); }
};

// A second-order loop of 4 Hz, damping 0.5, at 250 Hz, and a gyro with a
// 37 Hz vibration at 500 Hz.
QString flightCapture(const QString& path) {
    SecondOrderCraft craft{2 * kPi * 4, 0.5, 250};
    const std::vector<FrameKind> kinds = {
        {250, [&](double t) { return rcRoll(craft.stickAt(t)); }},
        {250, [&](double t) { return statusFrame(craft.angleAt(t), 0, false); }},
        {500, [](double t) { return senserGyroX(300 * std::sin(2 * kPi * 37 * t)); }},
    };
    EXPECT_TRUE(writeTuneCapture(path.toStdString(), 40, kinds));
    return path;
}

TEST(TunePage, ACapturesSpectrumAndStepResponseShownAndExported) {
    Tune t;
    t.chooseFile(flightCapture(t.file("flight.orqcap")));
    t.choose(t.page.spectrumField[1], "ANGLE_X");
    ASSERT_TRUE(t.run(t.page.spectrumButton));
    ASSERT_EQ(t.page.spectra().size(), 2u) << t.page.spectrumInfo->text().toStdString();
    EXPECT_EQ(t.page.spectrumPlot->graphCount(), 2);
    // The peaks table: the gyro's strongest first, at 37 Hz.
    ASSERT_GT(t.page.peakTable->rowCount(), 0);
    EXPECT_EQ(t.page.peakTable->item(0, 0)->text(), QStringLiteral("GYRO_X"));
    EXPECT_NEAR(t.page.peakTable->item(0, 1)->text().toDouble(), 37, 500.0 / 1024);
    EXPECT_TRUE(t.page.spectrumInfo->text().contains(QStringLiteral("GYRO_X：采样率 500.0 Hz")))
        << t.page.spectrumInfo->text().toStdString();
    EXPECT_TRUE(t.page.spectrumInfo->text().contains(QStringLiteral("ANGLE_X：采样率 250.0 Hz")));

    ASSERT_TRUE(t.run(t.page.stepButton));
    const StepResult& r = t.page.step();
    ASSERT_FALSE(r.step.empty()) << t.page.stepInfo->text().toStdString();
    EXPECT_NEAR(r.overshootPct, 16.3, 1);
    EXPECT_TRUE(t.page.stepInfo->text().startsWith(QStringLiteral("上升时间 65."))) << t.page.stepInfo->text().toStdString();
    EXPECT_EQ(t.page.stepPlot->graph(0)->dataCount(), static_cast<int>(r.step.size()));

    // Exports, through the buttons.
    t.saveAs = t.file("spectrum");
    QTest::mouseClick(t.page.spectrumCsvButton, Qt::LeftButton);
    QFile csv(t.file("spectrum.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readLine(), QByteArray("freq_hz,GYRO_X_db,ANGLE_X_db\n"));
    t.saveAs = t.file("step.csv");
    QTest::mouseClick(t.page.stepCsvButton, Qt::LeftButton);
    QFile steps(t.file("step.csv"));
    ASSERT_TRUE(steps.open(QIODevice::ReadOnly));
    EXPECT_EQ(steps.readLine(), QByteArray("t_ms,step\n"));
    EXPECT_EQ(steps.readAll().count('\n'), static_cast<int>(r.step.size()));
    t.saveAs = t.file("step.png");
    QTest::mouseClick(t.page.stepPngButton, Qt::LeftButton);
    QFile png(t.file("step.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_EQ(png.read(4), QByteArray("\x89PNG"));
    EXPECT_TRUE(t.messages.isEmpty()) << t.messages.join('\n').toStdString();

    // A file that cannot be written is said.
    t.saveAs = t.file("no-such-folder/spectrum.png");
    QTest::mouseClick(t.page.spectrumPngButton, Qt::LeftButton);
    EXPECT_EQ(t.messages.size(), 1);
}

TEST(TunePage, WhatCannotBeAnalysedIsSaidInTheWindowsLanguage) {
    Tune t;
    // No file chosen.
    clickRadio(t.page.fileButton);
    ASSERT_TRUE(t.run(t.page.spectrumButton));
    EXPECT_EQ(t.page.spectrumInfo->text(), QStringLiteral("请选择采集文件"));

    // A capture whose stick never moves, and a range too short.
    SecondOrderCraft craft{2 * kPi * 4, 0.5, 250};
    craft.silent = true;
    const QString path = t.file("still.orqcap");
    ASSERT_TRUE(writeTuneCapture(path.toStdString(), 10,
                                 {{250, [&](double s) { return rcRoll(craft.stickAt(s)); }},
                                  {250, [&](double s) { return statusFrame(craft.angleAt(s), 0, false); }}}));
    t.page.fileEdit->setText(path);
    ASSERT_TRUE(t.run(t.page.stepButton));
    EXPECT_EQ(t.page.stepInfo->text(), QStringLiteral("输入始终没有变化：没有阶跃可以分析"));
    EXPECT_FALSE(t.page.stepCsvButton->isEnabled());

    t.page.segmentBox->setValue(4096);
    t.choose(t.page.spectrumField[0], "RC_ROLL");
    t.choose(t.page.spectrumField[1], "GPS_Data.Alt");
    ASSERT_TRUE(t.run(t.page.spectrumButton));
    EXPECT_TRUE(t.page.spectrumInfo->text().contains(
        QStringLiteral("RC_ROLL：范围内只有 2501 个采样，不足一个分段（4096 个）；请选更长的范围或更短的分段")))
        << t.page.spectrumInfo->text().toStdString();

    // A file that is not a capture, and one that is not there.
    QFile raw(t.file("raw.bin"));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write("\xAA\xAA\x03", 3);
    raw.close();
    t.page.fileEdit->setText(raw.fileName());
    ASSERT_TRUE(t.run(t.page.spectrumButton));
    EXPECT_TRUE(t.page.spectrumInfo->text().endsWith(QStringLiteral("不是采集文件：其中的帧没有到达时间")))
        << t.page.spectrumInfo->text().toStdString();
    t.page.fileEdit->setText(t.file("missing.orqcap"));
    ASSERT_TRUE(t.run(t.page.spectrumButton));
    EXPECT_TRUE(t.page.spectrumInfo->text().startsWith(QStringLiteral("无法读取"))) << t.page.spectrumInfo->text().toStdString();
    EXPECT_TRUE(t.page.spectra().empty());
    EXPECT_FALSE(t.page.spectrumCsvButton->isEnabled());
}

TEST(TunePage, LiveDataFromTheTunedCraftShowsItsVibrationAndItsStep) {
    Tune t;
    SimProcess sim({"--craft", "--rate", "200", "--baud", "1000000"});
    ASSERT_TRUE(sim.ok());
    LinkSettings s;
    s.port = QString::fromStdString(sim.path());
    ASSERT_TRUE(link(t.station).open(s));
    ASSERT_TRUE(waitFor(30000, [&] { return t.page.liveSpan() >= 9; }));
    t.page.liveSeconds->setValue(8);
    ASSERT_TRUE(t.run(t.page.spectrumButton));
    ASSERT_FALSE(t.page.spectra().empty()) << t.page.spectrumInfo->text().toStdString();
    const Spectrum& gyro = t.page.spectra()[0].second;
    // The craft's own motion is strong at low frequencies; the vibration
    // stands out among the peaks.
    const double bin = gyro.rateHz / static_cast<double>(gyro.segment);
    EXPECT_TRUE(std::any_of(gyro.peaks.begin(), gyro.peaks.begin() + std::min<size_t>(3, gyro.peaks.size()),
                            [&](const SpectrumPeak& p) { return std::fabs(p.hz - sim::kVibrationHz) <= 2 * bin; }))
        << t.page.spectrumInfo->text().toStdString();

    ASSERT_TRUE(t.run(t.page.stepButton));
    const StepResult& r = t.page.step();
    ASSERT_FALSE(r.step.empty()) << t.page.stepInfo->text().toStdString();
    EXPECT_GE(r.windows, 1);
    // Few windows of live data: the loop's overshoot (9.5 %) roughly.
    EXPECT_NEAR(r.overshootPct, 9.5, 6);

    // Refreshed by itself: the shown analysis, again and again.
    t.page.tabs->setCurrentIndex(0);
    QSignalSpy again(&t.page, &TunePage::analysed);
    t.page.autoBox->setChecked(true);
    ASSERT_TRUE(waitFor(3 * TunePage::kAutoMs + 5000, [&] { return again.count() >= 2; }));
    EXPECT_FALSE(t.page.spectra().empty());
    // Not while the page is not seen.
    t.page.setCurrentPage(false);
    const int seen = static_cast<int>(again.count());
    ASSERT_TRUE(waitTicks(t.station, 2 * TunePage::kAutoMs / Station::kRefreshMs));
    EXPECT_EQ(again.count(), seen);
}

}  // namespace
