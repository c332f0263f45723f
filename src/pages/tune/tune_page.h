// "调参分析": where the noise is (the spectrum of up to six fields) and how
// the craft answers a stick step, from the last seconds of live data or
// from a capture file. The analyses run off the window's thread; the link's
// data keeps flowing meanwhile.
#pragma once

#include <QTimer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "live_chunks.h"
#include "page.h"
#include "tune.h"

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace orq {

class TunePage : public Page {
    Q_OBJECT
public:
    static constexpr int kSpectrumFields = 6;
    explicit TunePage(Station& station, QWidget* parent = nullptr);
    ~TunePage() override;

    // The buttons' work, also for tests.
    void computeSpectrum();
    void computeStep();
    // False (and said) when the file cannot be written.
    bool exportSpectrumCsv(const QString& path);
    bool exportStepCsv(const QString& path);
    bool exportPng(QCustomPlot* plot, const QString& path);

    QRadioButton* liveButton = nullptr;    // "实时数据"
    QRadioButton* fileButton = nullptr;    // "采集文件"
    QSpinBox* liveSeconds = nullptr;
    QLineEdit* fileEdit = nullptr;
    QPushButton* browseButton = nullptr;
    QDoubleSpinBox* fromBox = nullptr;
    QDoubleSpinBox* toBox = nullptr;       // 0: to the end
    // Live data: the shown analysis again every kAutoMs while the page is seen.
    QCheckBox* autoBox = nullptr;
    static constexpr int kAutoMs = 2000;
    QTabWidget* tabs = nullptr;            // the spectrum, the step response

    QComboBox* spectrumField[kSpectrumFields] = {};
    QSpinBox* segmentBox = nullptr;        // 0: chosen from the range
    QPushButton* spectrumButton = nullptr;
    QPushButton* spectrumCsvButton = nullptr;
    QPushButton* spectrumPngButton = nullptr;
    QCustomPlot* spectrumPlot = nullptr;
    QTableWidget* peakTable = nullptr;
    QLabel* spectrumInfo = nullptr;

    QComboBox* stepInput = nullptr;
    QComboBox* stepOutput = nullptr;
    QPushButton* stepButton = nullptr;
    QPushButton* stepCsvButton = nullptr;
    QPushButton* stepPngButton = nullptr;
    QCustomPlot* stepPlot = nullptr;
    QLabel* stepInfo = nullptr;

    // Dialogs, replaced by tests.
    std::function<QString(const QString& suggested, const QString& filter)> askSaveName;
    std::function<QString()> askOpenName;
    std::function<void(const QString&)> message;

    const std::vector<std::pair<std::string, Spectrum>>& spectra() const { return spectra_; }
    const StepResult& step() const { return step_; }
    bool busy() const { return busy_; }
    // How far back the live data kept reaches, in seconds.
    double liveSpan() const { return live_.span(); }

protected:
    void pageShown() override;
    void pageHidden() override;

signals:
    // An analysis ended, with a result or with its reasons shown.
    void analysed();

private:
    struct Source;
    Source source() const;
    // False, said in `info`, when the file source has no file.
    bool sourceChosen(const Source& src, QLabel* info);
    void setBusy(bool on);
    void showSpectra(const std::vector<std::pair<std::string, Spectrum>>& spectra, const QStringList& refusals);
    void showStep(const StepResult& r, const QString& refusal);
    void exportAsked(bool spectrum, bool png);

    void autoRefresh();
    LiveChunks live_;
    QTimer* autoTimer_ = nullptr;
    std::vector<std::pair<std::string, Spectrum>> spectra_;
    StepResult step_;
    bool busy_ = false;
};

}  // namespace orq
