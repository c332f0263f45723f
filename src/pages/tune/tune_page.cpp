/*
 * Builds the tuning page: a source box choosing between LiveChunks' recent data and a capture
 * file, and two tabs, one for the noise spectrum of up to six fields and one for a stick step
 * response. Each compute call snapshots its inputs into a Source, hands it to runInBackground, and
 * shows the Outcome through showSpectra or showStep. Those two keep the last result in spectra_ or
 * step_, which the CSV exports read. busy_ is set for the whole run; it disables both compute
 * buttons and makes the auto-refresh timer skip a tick.
 */
#include "tune_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <memory>

#include "background_work.h"
#include "errors.h"
#include "file_io.h"
#include "file_names.h"
#include "number_text.h"
#include "station.h"

namespace orq {

ORQ_PAGE_ROW(tune) = {QT_TRANSLATE_NOOP("orq", "调参分析"), QT_TRANSLATE_NOOP("orq", "数据波形"), "TabSheet_tune", nullptr, 45,
                      makePage<TunePage>};

namespace {

// Indexed by selector slot: the swatch beside each field box, the pen of that field's spectrum
// graph, and (index 1) the step response graph.
const QColor kColors[TunePage::kSpectrumFields] = {QColor(0xE0, 0x40, 0x40), QColor(0x20, 0x80, 0xE0),
                                                   QColor(0x20, 0xA0, 0x40), QColor(0xC0, 0x80, 0x00),
                                                   QColor(0x90, 0x40, 0xC0), QColor(0x00, 0x90, 0x90)};

// With allowNone the first item is "—" carrying empty data, which computeSpectrum skips. The
// initial field is looked up by its data; a null initial picks index 0, and a name not in the list
// makes findData return -1, leaving no selection, which also reads as empty data.
QComboBox* fieldBox(QWidget* parent, const QString& objectName, bool allowNone, const char* initial) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    if (allowNone) box->addItem(QStringLiteral("—"), QString());
    for (const std::string& name : tuneFieldNames())
        box->addItem(QString::fromStdString(name), QString::fromStdString(name));
    box->setCurrentIndex(initial ? box->findData(QString::fromLatin1(initial)) : 0);
    box->setMaxVisibleItems(20);
    return box;
}

QPushButton* namedButton(const char* text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QCoreApplication::translate("orq", text), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Where an analysis says what it used, or why it could not.
QLabel* infoLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

void stylePlot(QCustomPlot* plot, const QString& x, const QString& y) {
    plot->xAxis->setLabel(x);
    plot->yAxis->setLabel(y);
    plot->setMinimumHeight(220);
    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
}

}  // namespace

// What an analysis reads, copied for the worker thread.
struct TunePage::Source {
    // Everything is copied by value, so the worker thread reads no widget or Station state after
    // source() returns.
    bool live = true;
    std::vector<TimedChunk> chunks;
    std::string path;
    SourceOptions options;
    UserFrameTables user;

    // Live data cannot fail here; only the file path can, with the reason left in error.
    bool collect(const std::vector<std::string>& fields, std::vector<FieldSamples>* out, std::string* error) const {
        SourceOptions o = options;
        // The pointer aims at this Source's own copy of the tables, so the options stay valid only
        // as long as this object does.
        o.user = &user;
        if (live) {
            *out = collectFromChunks(chunks, fields, o);
            return true;
        }
        return collectFromFile(path, fields, o, out, error);
    }
};

// The dialog and message hooks get their defaults first, so tests can replace them after
// construction. live_ is subscribed here and unsubscribed in the destructor, so chunks are
// gathered even while the page is hidden.
TunePage::TunePage(Station& st, QWidget* parent) : Page(st, parent) {
    setObjectName(QStringLiteral("TForm_tune"));
    askSaveName = [this](const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(this, QString(), suggested, filter);
    };
    askOpenName = [this] {
        return QFileDialog::getOpenFileName(this, QCoreApplication::translate("orq", "选择采集文件"), station().dataPath(QString()),
                                            QCoreApplication::translate("orq", "采集文件 (*.orqcap);;所有文件 (*)"));
    };
    message = [this](const QString& text) { QMessageBox::warning(this, QCoreApplication::translate("orq", "调参分析"), text); };
    st.subscribeChunks(&live_);
    // A station clear also drops the kept live data, so later analyses see nothing from before it.
    connect(&st, &Station::cleared, this, [this] { live_.clear(); });

    auto* v = new QVBoxLayout(this);
    auto* sourceBox = new QGroupBox(QCoreApplication::translate("orq", "数据来源"), this);
    auto* sg = new QGridLayout(sourceBox);
    liveButton = new QRadioButton(QCoreApplication::translate("orq", "实时数据"), sourceBox);
    liveButton->setObjectName(QStringLiteral("rdg_live"));
    liveButton->setChecked(true);
    fileButton = new QRadioButton(QCoreApplication::translate("orq", "采集文件"), sourceBox);
    fileButton->setObjectName(QStringLiteral("rdg_file"));
    auto* group = new QButtonGroup(sourceBox);
    group->addButton(liveButton);
    group->addButton(fileButton);
    liveSeconds = new QSpinBox(sourceBox);
    liveSeconds->setObjectName(QStringLiteral("spe_seconds"));
    // Capped at kKeepSeconds because LiveChunks drops anything older, so asking for more could not
    // return more.
    liveSeconds->setRange(5, static_cast<int>(LiveChunks::kKeepSeconds));
    liveSeconds->setValue(30);
    liveSeconds->setPrefix(QCoreApplication::translate("orq", "最近 "));
    liveSeconds->setSuffix(QCoreApplication::translate("orq", " 秒"));
    fileEdit = new QLineEdit(sourceBox);
    fileEdit->setObjectName(QStringLiteral("edt_file"));
    fileEdit->setPlaceholderText(QCoreApplication::translate("orq", "*.orqcap：程序设置页“录制”保存的采集文件"));
    browseButton = new QPushButton(QCoreApplication::translate("orq", "选择…"), sourceBox);
    browseButton->setObjectName(QStringLiteral("btn_browse"));
    fromBox = new QDoubleSpinBox(sourceBox);
    fromBox->setObjectName(QStringLiteral("nbe_from"));
    toBox = new QDoubleSpinBox(sourceBox);
    toBox->setObjectName(QStringLiteral("nbe_to"));
    for (QDoubleSpinBox* b : {fromBox, toBox}) {
        b->setRange(0, 1e7);
        b->setDecimals(1);
        b->setSuffix(QCoreApplication::translate("orq", " 秒"));
    }
    // The special text shows at the minimum, 0, which source() turns into -1 for the file range.
    toBox->setSpecialValueText(QCoreApplication::translate("orq", "结尾"));
    autoBox = new QCheckBox(QCoreApplication::translate("orq", "自动刷新"), sourceBox);
    autoBox->setObjectName(QStringLiteral("chk_auto"));
    autoBox->setToolTip(QCoreApplication::translate("orq", "每2秒用最新的数据重新计算当前的分析"));
    sg->addWidget(liveButton, 0, 0);
    sg->addWidget(liveSeconds, 0, 1);
    sg->addWidget(autoBox, 0, 2, 1, 2);
    sg->addWidget(fileButton, 1, 0);
    sg->addWidget(fileEdit, 1, 1, 1, 4);
    sg->addWidget(browseButton, 1, 5);
    sg->addWidget(new QLabel(QCoreApplication::translate("orq", "从"), sourceBox), 2, 0, Qt::AlignRight);
    sg->addWidget(fromBox, 2, 1);
    sg->addWidget(new QLabel(QCoreApplication::translate("orq", "到"), sourceBox), 2, 2, Qt::AlignRight);
    sg->addWidget(toBox, 2, 3);
    sg->setColumnStretch(4, 1);
    v->addWidget(sourceBox);
    // Enables only the controls of the chosen source. It is called once right after connecting, so
    // the initial live choice already greys out the file row.
    auto sourceChosen = [this] {
        const bool file = fileButton->isChecked();
        liveSeconds->setEnabled(!file);
        autoBox->setEnabled(!file);
        for (QWidget* w : {static_cast<QWidget*>(fileEdit), static_cast<QWidget*>(browseButton),
                           static_cast<QWidget*>(fromBox), static_cast<QWidget*>(toBox)})
            w->setEnabled(file);
    };
    connect(fileButton, &QRadioButton::toggled, this, sourceChosen);
    sourceChosen();
    connect(browseButton, &QPushButton::clicked, this, [this] {
        const QString f = askOpenName();
        if (!f.isEmpty()) fileEdit->setText(QDir::toNativeSeparators(f));
    });

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    v->addWidget(tabs, 1);

    // The spectrum.
    auto* spectrumTab = new QWidget(tabs);
    auto* sv = new QVBoxLayout(spectrumTab);
    auto* fields = new QGridLayout;
    // Only the first two selectors start on a field; the rest start on "—".
    static const char* const kInitial[kSpectrumFields] = {"GYRO_X", "GYRO_Y", nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < kSpectrumFields; ++i) {
        spectrumField[i] = fieldBox(spectrumTab, QStringLiteral("cbb_field_%1").arg(i + 1), true, kInitial[i]);
        auto* swatch = new QLabel(spectrumTab);
        swatch->setFixedSize(12, 12);
        swatch->setStyleSheet(QStringLiteral("background-color: %1;").arg(kColors[i].name()));
        // Two rows of three pairs, swatch then box. For example, i = 4 goes to row 1, with the
        // swatch in column 2 and the box in column 3.
        fields->addWidget(swatch, i / 3, (i % 3) * 2);
        fields->addWidget(spectrumField[i], i / 3, (i % 3) * 2 + 1);
    }
    sv->addLayout(fields);
    auto* specRow = new QHBoxLayout;
    specRow->addWidget(new QLabel(QCoreApplication::translate("orq", "分段"), spectrumTab));
    segmentBox = new QSpinBox(spectrumTab);
    segmentBox->setObjectName(QStringLiteral("spe_segment"));
    // 0 shows "自动" and is passed to analyseSpectrum unchanged, meaning the segment length is
    // chosen from the range.
    segmentBox->setRange(0, 65536);
    segmentBox->setSingleStep(64);
    segmentBox->setSpecialValueText(QCoreApplication::translate("orq", "自动"));
    segmentBox->setToolTip(QCoreApplication::translate("orq", "每段的采样数：越长频率分辨率越高，平均的段越少"));
    specRow->addWidget(segmentBox);
    spectrumButton = namedButton(QT_TRANSLATE_NOOP("orq", "计算频谱"), "btn_spectrum", spectrumTab);
    spectrumCsvButton = namedButton(QT_TRANSLATE_NOOP("orq", "导出CSV"), "btn_spectrum_csv", spectrumTab);
    spectrumPngButton = namedButton(QT_TRANSLATE_NOOP("orq", "导出PNG"), "btn_spectrum_png", spectrumTab);
    for (QPushButton* b : {spectrumButton, spectrumCsvButton, spectrumPngButton}) specRow->addWidget(b);
    specRow->addStretch(1);
    sv->addLayout(specRow);
    spectrumPlot = new QCustomPlot(spectrumTab);
    spectrumPlot->setObjectName(QStringLiteral("spectrum_plot"));
    stylePlot(spectrumPlot, QCoreApplication::translate("orq", "频率/Hz"), QCoreApplication::translate("orq", "功率谱密度/dB"));
    spectrumPlot->legend->setVisible(true);
    peakTable = new QTableWidget(0, 3, spectrumTab);
    peakTable->setObjectName(QStringLiteral("peaks"));
    peakTable->setHorizontalHeaderLabels({QCoreApplication::translate("orq", "字段"),
                                          QCoreApplication::translate("orq", "峰值频率/Hz"),
                                          QCoreApplication::translate("orq", "电平/dB")});
    peakTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    peakTable->verticalHeader()->setVisible(false);
    peakTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    peakTable->setSortingEnabled(false);
    peakTable->setMinimumWidth(220);
    auto* plotRow = new QHBoxLayout;
    plotRow->addWidget(spectrumPlot, 1);
    plotRow->addWidget(peakTable);
    sv->addLayout(plotRow, 1);
    spectrumInfo = infoLabel("lbl_spectrum", spectrumTab);
    sv->addWidget(spectrumInfo);
    tabs->addTab(spectrumTab, QCoreApplication::translate("orq", "噪声频谱"));

    // The step response.
    auto* stepPage = new QWidget(tabs);
    auto* tv = new QVBoxLayout(stepPage);
    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(new QLabel(QCoreApplication::translate("orq", "输入（设定值）"), stepPage));
    stepInput = fieldBox(stepPage, QStringLiteral("cbb_input"), false, "RC_ROLL");
    stepRow->addWidget(stepInput);
    stepRow->addWidget(new QLabel(QCoreApplication::translate("orq", "输出（响应）"), stepPage));
    stepOutput = fieldBox(stepPage, QStringLiteral("cbb_output"), false, "ANGLE_X");
    stepRow->addWidget(stepOutput);
    stepButton = namedButton(QT_TRANSLATE_NOOP("orq", "计算阶跃响应"), "btn_step", stepPage);
    stepCsvButton = namedButton(QT_TRANSLATE_NOOP("orq", "导出CSV"), "btn_step_csv", stepPage);
    stepPngButton = namedButton(QT_TRANSLATE_NOOP("orq", "导出PNG"), "btn_step_png", stepPage);
    for (QPushButton* b : {stepButton, stepCsvButton, stepPngButton}) stepRow->addWidget(b);
    stepRow->addStretch(1);
    tv->addLayout(stepRow);
    stepPlot = new QCustomPlot(stepPage);
    stepPlot->setObjectName(QStringLiteral("step_plot"));
    stylePlot(stepPlot, QCoreApplication::translate("orq", "时间/ms"), QCoreApplication::translate("orq", "响应（稳态为1）"));
    // The step plot's only graph; showStep reuses it through graph(0) rather than adding graphs.
    stepPlot->addGraph()->setPen(QPen(kColors[1], 2));
    // A dashed reference line through (0,1) and (1,1), an endless horizontal at the settled level
    // of 1.
    auto* settled = new QCPItemStraightLine(stepPlot);
    settled->point1->setCoords(0, 1);
    settled->point2->setCoords(1, 1);
    settled->setPen(QPen(Qt::gray, 1, Qt::DashLine));
    tv->addWidget(stepPlot, 1);
    stepInfo = infoLabel("lbl_step", stepPage);
    tv->addWidget(stepInfo);
    tabs->addTab(stepPage, QCoreApplication::translate("orq", "阶跃响应"));

    connect(spectrumButton, &QPushButton::clicked, this, &TunePage::computeSpectrum);
    connect(stepButton, &QPushButton::clicked, this, &TunePage::computeStep);
    connect(spectrumCsvButton, &QPushButton::clicked, this, [this] { exportAsked(true, false); });
    connect(spectrumPngButton, &QPushButton::clicked, this, [this] { exportAsked(true, true); });
    connect(stepCsvButton, &QPushButton::clicked, this, [this] { exportAsked(false, false); });
    connect(stepPngButton, &QPushButton::clicked, this, [this] { exportAsked(false, true); });
    // The exports stay off until showSpectra or showStep has a result to write.
    for (QPushButton* b : {spectrumCsvButton, spectrumPngButton, stepCsvButton, stepPngButton}) b->setEnabled(false);

    autoTimer_ = new QTimer(this);
    autoTimer_->setInterval(kAutoMs);
    connect(autoTimer_, &QTimer::timeout, this, &TunePage::autoRefresh);
    // The timer runs only while the box is checked and this page is current; pageShown and
    // pageHidden start and stop it on page switches.
    connect(autoBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on && isCurrentPage())
            autoTimer_->start();
        else
            autoTimer_->stop();
    });
}

void TunePage::pageShown() {
    if (autoBox->isChecked()) autoTimer_->start();
}

void TunePage::pageHidden() { autoTimer_->stop(); }

// The current tab picks the analysis: tab 0 is the spectrum, any other is the step response.
void TunePage::autoRefresh() {
    // A file does not change; an analysis still running is not queued again.
    if (!liveButton->isChecked() || busy_) return;
    if (tabs->currentIndex() == 0)
        computeSpectrum();
    else
        computeStep();
}

TunePage::~TunePage() { station().unsubscribeChunks(&live_); }

// Reads the widgets and the station's receiver switches and user frames on the calling thread. The
// live source copies the chunks of the last liveSeconds, with their times rebased to zero.
TunePage::Source TunePage::source() const {
    Source s;
    s.live = liveButton->isChecked();
    s.options.hid = station().receiverSwitches().hid;
    s.options.sumCheck = station().receiverSwitches().sumCheck;
    s.user = station().userFrames();
    if (s.live) {
        s.chunks = live_.last(liveSeconds->value());
    } else {
        // The trimmed path is turned back to '/' separators and to the local 8-bit encoding before
        // being handed to the file reader.
        s.path = QDir::fromNativeSeparators(fileEdit->text().trimmed()).toLocal8Bit().toStdString();
        s.options.from = fromBox->value();
        // A zero "to" becomes -1; any other value is passed as typed.
        s.options.to = toBox->value() > 0 ? toBox->value() : -1;
    }
    return s;
}

// The refusal still emits analysed, so anything waiting on that signal sees the analysis end.
bool TunePage::sourceChosen(const Source& src, QLabel* info) {
    if (src.live || !src.path.empty()) return true;
    info->setText(QCoreApplication::translate("orq", "请选择采集文件"));
    emit analysed();
    return false;
}

// busy_ also makes autoRefresh skip a tick while a run is in progress.
void TunePage::setBusy(bool on) {
    busy_ = on;
    spectrumButton->setEnabled(!on);
    stepButton->setEnabled(!on);
}

// Fields are deduplicated in selector order, so GYRO_X chosen in slots 1 and 4 is collected and
// analysed once. An all-"—" choice is refused before any work starts.
void TunePage::computeSpectrum() {
    std::vector<std::string> fields;
    for (QComboBox* box : spectrumField) {
        const std::string f = box->currentData().toString().toStdString();
        if (!f.empty() && std::find(fields.begin(), fields.end(), f) == fields.end()) fields.push_back(f);
    }
    if (fields.empty()) {
        spectrumInfo->setText(QCoreApplication::translate("orq", "请至少选择一个字段"));
        emit analysed();
        return;
    }
    Source src = source();
    if (!sourceChosen(src, spectrumInfo)) return;
    struct Outcome {
        std::string sourceError;
        std::vector<std::pair<std::string, Spectrum>> spectra;
        std::vector<std::pair<std::string, std::string>> refusals;
    };
    setBusy(true);
    const size_t segment = static_cast<size_t>(segmentBox->value());
    // The first lambda is the work and returns a shared Outcome. The second receives it, clears
    // busy and shows the result. Only copies (src, fields, segment) are captured into the work.
    runInBackground<std::shared_ptr<Outcome>>(
        this, QCoreApplication::translate("orq", "正在计算频谱……"),
        [src = std::move(src), fields, segment] {
            auto o = std::make_shared<Outcome>();
            std::vector<FieldSamples> samples;
            // A source failure returns an Outcome holding only sourceError, so nothing is plotted
            // and that reason alone is shown.
            if (!src.collect(fields, &samples, &o->sourceError)) return o;
            for (const FieldSamples& s : samples) {
                Spectrum spectrum;
                std::string why;
                // Each field is analysed on its own. A field that cannot be analysed becomes a
                // refusal, and the others are still plotted.
                if (analyseSpectrum(s, 0, segment, &spectrum, &why))
                    o->spectra.emplace_back(s.field, std::move(spectrum));
                else
                    o->refusals.emplace_back(s.field, why);
            }
            return o;
        },
        [this](std::shared_ptr<Outcome> o) {
            setBusy(false);
            QStringList refusals;
            // The source error comes first, then one "field：reason" line for each refused field.
            if (!o->sourceError.empty()) refusals << localizedError(o->sourceError);
            for (const auto& [field, why] : o->refusals)
                refusals << QString::fromStdString(field) + QStringLiteral("：") + localizedError(why);
            showSpectra(o->spectra, refusals);
            emit analysed();
        });
}

void TunePage::showSpectra(const std::vector<std::pair<std::string, Spectrum>>& spectra, const QStringList& refusals) {
    // Kept for exportSpectrumCsv, which writes whatever was last shown.
    spectra_ = spectra;
    spectrumPlot->clearGraphs();
    peakTable->setRowCount(0);
    QStringList lines;
    for (size_t i = 0; i < spectra.size(); ++i) {
        const auto& [field, s] = spectra[i];
        QCPGraph* g = spectrumPlot->addGraph();
        g->setName(QString::fromStdString(field));
        // The colour of the selector that chose the field.
        int slot = 0;
        for (int k = 0; k < kSpectrumFields; ++k)
            if (spectrumField[k]->currentData().toString().toStdString() == field) {
                slot = k;
                break;
            }
        g->setPen(QPen(kColors[slot], 1.5));
        // The first bin of each series is left off the plot, though the CSV export still has it.
        // The final true tells QCustomPlot the keys are already sorted.
        g->setData(QVector<double>(s.freqHz.begin() + 1, s.freqHz.end()), QVector<double>(s.psdDb.begin() + 1, s.psdDb.end()),
                   true);
        for (const SpectrumPeak& p : s.peaks) {
            const int row = peakTable->rowCount();
            peakTable->insertRow(row);
            peakTable->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(field)));
            peakTable->setItem(row, 1, new QTableWidgetItem(numberText(p.hz, 2)));
            peakTable->setItem(row, 2, new QTableWidgetItem(numberText(p.db, 1)));
        }
        // The resolution is the sample rate over the segment length. For example, 1000 Hz with a
        // 256-sample segment gives 1000 / 256 = 3.906 Hz.
        lines << QCoreApplication::translate("orq", "%1：采样率 %2 Hz，%3 个采样，分段 %4（%5 段平均），分辨率 %6 Hz")
                     .arg(QString::fromStdString(field), numberText(s.rateHz, 1))
                     .arg(s.samples)
                     .arg(s.segment)
                     .arg(s.segments)
                     .arg(numberText(s.rateHz / static_cast<double>(s.segment), 3));
    }
    // Refusals follow the per-field summaries, so a partly failed run shows both.
    lines << refusals;
    spectrumInfo->setText(lines.join(QLatin1Char('\n')));
    spectrumPlot->rescaleAxes();
    spectrumPlot->replot();
    spectrumCsvButton->setEnabled(!spectra.empty());
    spectrumPngButton->setEnabled(!spectra.empty());
}

// Unlike the spectrum, nothing here rejects an empty field choice; the input and output boxes
// offer no "—".
void TunePage::computeStep() {
    Source src = source();
    if (!sourceChosen(src, stepInfo)) return;
    const std::string in = stepInput->currentData().toString().toStdString();
    const std::string out = stepOutput->currentData().toString().toStdString();
    struct Outcome {
        StepResult result;
        std::string error;
    };
    setBusy(true);
    runInBackground<std::shared_ptr<Outcome>>(
        this, QCoreApplication::translate("orq", "正在计算阶跃响应……"),
        [src = std::move(src), in, out] {
            auto o = std::make_shared<Outcome>();
            std::vector<FieldSamples> samples;
            if (!src.collect({in, out}, &samples, &o->error)) return o;
            // The same field twice is collected once.
            const FieldSamples& response = samples.size() > 1 ? samples[1] : samples[0];
            // On refusal the result is reset to empty, so showStep shows the error text instead of
            // a stale curve.
            if (!analyseStep(samples[0], response, 0, {}, &o->result, &o->error)) o->result = StepResult{};
            return o;
        },
        [this](std::shared_ptr<Outcome> o) {
            setBusy(false);
            showStep(o->result, o->error.empty() ? QString() : localizedError(o->error));
            emit analysed();
        });
}

void TunePage::showStep(const StepResult& r, const QString& refusal) {
    // Kept for exportStepCsv.
    step_ = r;
    QCPGraph* g = stepPlot->graph(0);
    g->setData(QVector<double>(r.tMs.begin(), r.tMs.end()), QVector<double>(r.step.begin(), r.step.end()), true);
    const bool have = !r.step.empty();
    if (have) {
        // A negative time means the measure was not found, and it is shown as "—".
        auto ms = [](double v) { return v >= 0 ? numberText(v, 1) + QStringLiteral(" ms") : QStringLiteral("—"); };
        stepInfo->setText(QCoreApplication::translate("orq", "上升时间 %1　超调 %2 %　调节时间（±5%）%3　延迟 %4\n%5 个窗口，采样率 %6 Hz")
                              .arg(ms(r.riseMs), numberText(r.overshootPct, 1), ms(r.settleMs), ms(r.delayMs))
                              .arg(r.windows)
                              .arg(numberText(r.rateHz, 1)));
        stepPlot->xAxis->setRange(0, r.tMs.back());
        double top = 1.2;
        // The top is at least 1.2, or 0.1 above the highest point. The bottom is 0.05 below the
        // lower of 0 and the minimum. For example, a peak of 1.35 and a dip of -0.2 give the range
        // -0.25 to 1.45.
        for (double v : r.step) top = std::max(top, v + 0.1);
        stepPlot->yAxis->setRange(std::min(0.0, *std::min_element(r.step.begin(), r.step.end())) - 0.05, top);
    } else {
        stepInfo->setText(refusal);
    }
    stepPlot->replot();
    stepCsvButton->setEnabled(have);
    stepPngButton->setEnabled(have);
}

void TunePage::exportAsked(bool spectrum, bool png) {
    const QString base = spectrum ? QStringLiteral("SPECTRUM") : QStringLiteral("STEP");
    const QString ext = png ? QStringLiteral(".png") : QStringLiteral(".csv");
    // Suggests a name under the station's data folder, such as STEP(stamp).csv, with a filter of
    // that extension alone.
    QString path = askSaveName(station().dataPath(QStringLiteral("%1(%2)%3").arg(base, fileNameStamp(), ext)),
                               QStringLiteral("*%1 (*%1)").arg(ext));
    if (path.isEmpty()) return;
    // The extension is added when missing, compared without case: "out.PNG" is kept as typed, and
    // "out" becomes "out.png".
    if (!path.endsWith(ext, Qt::CaseInsensitive)) path += ext;
    if (png)
        exportPng(spectrum ? spectrumPlot : stepPlot, path);
    else if (spectrum)
        exportSpectrumCsv(path);
    else
        exportStepCsv(path);
}

namespace {
// replaceFile does the writing. A failure goes to the message hook with the localized reason, and
// a success is logged with the native path.
bool writeText(Station& st, const std::function<void(const QString&)>& message, const QString& path,
               const std::string& text) {
    std::string err;
    if (!replaceFile(path.toLocal8Bit().toStdString(), text, &err)) {
        message(QCoreApplication::translate("orq", "未能导出：") + localizedError(err));
        return false;
    }
    st.AddLog(QCoreApplication::translate("orq", "已导出到 %1").arg(QDir::toNativeSeparators(path)));
    return true;
}
}  // namespace

bool TunePage::exportSpectrumCsv(const QString& path) { return writeText(station(), message, path, spectrumCsv(spectra_)); }

bool TunePage::exportStepCsv(const QString& path) { return writeText(station(), message, path, stepCsv(step_)); }

bool TunePage::exportPng(QCustomPlot* plot, const QString& path) {
    // Written beside and renamed over: a failed write never cuts a file
    // that was there.
    QSaveFile file(path);
    // The picture is at least 800×500 whatever the on-screen size. For example, a 600×400 plot
    // exports at 800×500, and a 1200×400 plot at 1200×500.
    const QPixmap picture = plot->toPixmap(std::max(plot->width(), 800), std::max(plot->height(), 500));
    // The checks short-circuit, so commit renames the file over the target only after the PNG has
    // been fully written.
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        message(QCoreApplication::translate("orq", "未能导出：") + QDir::toNativeSeparators(path) + QStringLiteral("：") + file.errorString());
        return false;
    }
    station().AddLog(QCoreApplication::translate("orq", "已导出到 %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

}  // namespace orq
