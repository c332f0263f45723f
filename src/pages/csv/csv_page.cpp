/*
 * Runs the CSV recorder page. It has the save path with a browse button, the trigger and rate, the
 * start/stop button, the file form and one checkbox per column. Starting hands CsvSession the
 * native path, the ticked column indexes, the trigger index and the form. With the timer trigger,
 * rowTimer calls writeRow at the chosen rate; other rows come through the station trigger
 * subscribed in the constructor. watchFile runs on each station refresh tick: it flushes and,
 * after a write failure, stops the recording. Settings are read at construction, and saveSettings
 * writes them back only when they differ.
 */
#include "csv_page.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>

#include "file_names.h"
#include "frames.h"
#include "ini_file.h"
#include "settings_files.h"
#include "station.h"

namespace orq {

ORQ_PAGE_ROW(csv) = {"EXCEL", QT_TRANSLATE_NOOP("orq", "其他功能"), "TabSheet_excel", "HELP_EXCEL", 90, makePage<CsvPage>};

CsvPage::CsvPage(Station& st, QWidget* parent) : Page(st, parent), session_(st.record()) {
    setObjectName(QStringLiteral("TForm_excel"));
    // An empty return means the dialog was cancelled, and browse then leaves the path alone.
    askSaveName = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QString(), suggested, QStringLiteral("*.csv (*.csv)"));
    };
    message = [this](const QString& text) { QMessageBox::warning(this, QStringLiteral("EXCEL"), text); };

    auto* v = new QVBoxLayout(this);
    auto* save = new QGroupBox(QCoreApplication::translate("orq", "保存设置"), this);
    auto* sg = new QGridLayout(save);
    sg->addWidget(new QLabel(QCoreApplication::translate("orq", "保存位置"), save), 0, 0);
    path = new QLineEdit(save);
    path->setObjectName(QStringLiteral("edt_saveaddr"));
    sg->addWidget(path, 0, 1, 1, 4);
    browse = new QPushButton(QStringLiteral("..."), save);
    browse->setObjectName(QStringLiteral("btn_saveaddr"));
    sg->addWidget(browse, 0, 5);
    sg->addWidget(new QLabel(QCoreApplication::translate("orq", "写入触发源"), save), 1, 0);
    trigger = new QComboBox(save);
    trigger->setObjectName(QStringLiteral("cbb_writeevt"));
    // Typed text is not added to the list; triggerIndex matches the text exactly, so a name not in
    // the list gives -1.
    trigger->setEditable(true);
    trigger->setInsertPolicy(QComboBox::NoInsert);
    size_t n = 0;
    const char* const* items = csvEventItems(&n);
    for (size_t i = 0; i < n; ++i) trigger->addItem(QString::fromLatin1(items[i]));
    trigger->setCurrentIndex(0);
    sg->addWidget(trigger, 1, 1);
    sg->addWidget(new QLabel(QCoreApplication::translate("orq", "写入频率"), save), 1, 2);
    rate = new QSpinBox(save);
    rate->setObjectName(QStringLiteral("spe_writespeed"));
    // Rates run from 1 to 500 Hz; csvTimerInterval turns the value into the timer interval.
    rate->setRange(1, 500);
    rate->setValue(100);
    rate->setSuffix(QStringLiteral(" Hz"));
    sg->addWidget(rate, 1, 3);
    beginButton = new QPushButton(QCoreApplication::translate("orq", "开始写入"), save);
    beginButton->setObjectName(QStringLiteral("btn_begin"));
    sg->addWidget(beginButton, 1, 4, 1, 2);
    sg->addWidget(new QLabel(QCoreApplication::translate("orq", "文件格式"), save), 2, 0);
    form = new QComboBox(save);
    form->setObjectName(QStringLiteral("cbb_csv_format"));
    // Item order is cast straight to CsvForm in startRecording, so it must follow that enum.
    form->addItem(QCoreApplication::translate("orq", "地面站格式（标题行，每个值后有逗号，CR LF）"));
    form->addItem(QCoreApplication::translate("orq", "纯CSV（只有列名行，LF），供数据分析工具读取"));
    form->addItem(QCoreApplication::translate("orq", "纯CSV（只有列名行，CR LF），供数据分析工具读取"));
    sg->addWidget(form, 2, 1, 1, 3);
    sg->setColumnStretch(1, 1);
    v->addWidget(save);

    selection = new QGroupBox(QCoreApplication::translate("orq", "数据选择"), this);
    auto* cg = new QGridLayout(selection);
    for (int c = 0; c < kCsvColumns; ++c) {
        column[c] = new QCheckBox(QString::fromLatin1(csvColumnName(c)), selection);
        column[c]->setObjectName(QStringLiteral("chk_csv_") + QString::fromLatin1(csvColumnName(c)));
        // User data in two columns of ten, then sensors and angles in threes.
        const int row = c < 20 ? c % 10 : (c - 20) % 3;
        const int col = c < 20 ? c / 10 : 2 + (c - 20) / 3;
        cg->addWidget(column[c], row, col);
    }
    v->addWidget(selection);
    v->addStretch(1);

    connect(browse, &QPushButton::clicked, this, [this] {
        QString chosen = askSaveName(QFileInfo(defaultFileName()).fileName());
        if (chosen.isEmpty()) return;
        // A name without a .csv suffix (checked case-insensitively) gets one, so "a.CSV" is kept
        // and "a.txt" becomes "a.txt.csv".
        if (QFileInfo(chosen).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0) chosen += QStringLiteral(".csv");
        path->setText(chosen);
    });
    // The rate only matters for the timer trigger, so it is enabled only then.
    connect(trigger, &QComboBox::currentTextChanged, this, [this] { rate->setEnabled(triggerIndex() == csv_event::TIMER); });
    connect(beginButton, &QPushButton::clicked, this, [this] {
        if (recording())
            stopRecording();
        else
            startRecording();
    });
    loadSettings();
    rowTimer.setObjectName(QStringLiteral("tim_save"));
    rowTimer.setTimerType(Qt::PreciseTimer);
    connect(&rowTimer, &QTimer::timeout, this, [this] { session_.writeRow(); });
    // The session's trigger is subscribed for the page's lifetime and unsubscribed in the
    // destructor.
    st.subscribe(session_.trigger());
    connect(&st, &Station::refreshTick, this, &CsvPage::watchFile);
}

CsvPage::~CsvPage() { station().unsubscribe(session_.trigger()); }

QString CsvPage::defaultFileName() const {
    // A login without a desktop folder records into the working folder.
    QString folder = desktopOr(station().PROGRAM_DATA_FILE);
    // A slash is added only when missing, so the folder never ends up with two.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + QStringLiteral("DATA(") + fileNameStamp() + QStringLiteral(").csv");
}

void CsvPage::pageShown() {
    // A fresh name each time, unless the user chose one: a new recording
    // does not replace the last one by accident.
    if (recording()) return;
    // The path is replaced only when it is empty or still the last default name, so a name the
    // user typed or browsed to stays.
    if (path->text().isEmpty() || path->text() == lastDefault_) {
        lastDefault_ = defaultFileName();
        path->setText(lastDefault_);
    }
}

// Returns -1 when the edited text matches no list entry.
int CsvPage::triggerIndex() const { return trigger->findText(trigger->currentText(), Qt::MatchExactly); }

void CsvPage::setIdle(bool idle) {
    beginButton->setText(idle ? QCoreApplication::translate("orq", "开始写入") : QCoreApplication::translate("orq", "停止写入"));
    selection->setEnabled(idle);
    trigger->setEnabled(idle);
    // The rate stays disabled while recording, and when idle it follows the trigger choice.
    rate->setEnabled(idle && triggerIndex() == csv_event::TIMER);
    form->setEnabled(idle);
    path->setEnabled(idle);
    browse->setEnabled(idle);
}

void CsvPage::startRecording() {
    // An empty path gets a default name before the session opens the file.
    if (path->text().isEmpty()) pageShown();
    setIdle(false);
    std::vector<int> columns;
    for (int c = 0; c < kCsvColumns; ++c)
        if (column[c]->isChecked()) columns.push_back(c);
    std::string error;
    // The path is converted to native separators and the local 8-bit encoding before it reaches
    // the session.
    if (!session_.start(QDir::toNativeSeparators(path->text()).toLocal8Bit().toStdString(), columns, triggerIndex(), &error,
                        static_cast<CsvForm>(form->currentIndex()))) {
        // Nothing is recorded; the next press tries again.
        setIdle(true);
        message(QCoreApplication::translate("orq", "无法开始记录：%1").arg(QString::fromLocal8Bit(error.c_str())));
        return;
    }
    station().AddLog(QCoreApplication::translate("orq", "CSV记录开始：%1").arg(path->text()));
    // Only a timer-triggered session gets the row timer; the wantPromptData call is undone with
    // false in stopRecording and watchFile.
    if (session_.timerTriggered()) {
        rowTimer.start(csvTimerInterval(rate->value()));
        station().wantPromptData(this, true);
    }
}

void CsvPage::stopRecording() {
    // The timer stops before the session does, so no row is written after the file is closed.
    rowTimer.stop();
    station().wantPromptData(this, false);
    std::string error;
    const bool ok = session_.stop(&error);
    setIdle(true);
    if (!ok) {
        message(QCoreApplication::translate("orq", "写入CSV文件出错：%1").arg(QString::fromLocal8Bit(error.c_str())));
        return;
    }
    // The log line reports the rows written and the number of frame trigger events.
    station().AddLog(QCoreApplication::translate("orq", "CSV记录结束：%1 行（帧触发 %2 次）").arg(session_.rows()).arg(session_.frameEvents()));
}

void CsvPage::watchFile() {
    if (!session_.recording()) return;
    session_.flushIfDue();
    if (!session_.failed()) return;
    // The disk is full or the file went away: what was written stays.
    rowTimer.stop();
    station().wantPromptData(this, false);
    std::string ignored;
    // The stop error is dropped; the message reports the session's recorded failure instead.
    session_.stop(&ignored);
    setIdle(true);
    message(QCoreApplication::translate("orq", "写入CSV文件出错，记录已停止，此前写入的数据保留在文件中：%1")
                .arg(QString::fromLocal8Bit(session_.failure().c_str())));
}

QString CsvPage::tickedColumns() const {
    QStringList names;
    for (int c = 0; c < kCsvColumns; ++c)
        if (column[c]->isChecked()) names << QString::fromLatin1(csvColumnName(c));
    // Names are joined with commas, the same form loadSettings splits.
    return names.join(QLatin1Char(','));
}

void CsvPage::loadSettings() {
    IniFile ini;
    station().loadSettingsFile(ini, QString::fromLatin1(main_set::kFile));
    // A stored form outside the list is clamped to the first or last entry.
    form->setCurrentIndex(std::clamp(readSettingInteger(ini, main_set::kCsvForm), 0, form->count() - 1));
    const QString chosen = QString::fromStdString(readSettingText(ini, main_set::kCsvPath));
    if (!chosen.isEmpty()) path->setText(chosen);
    const QStringList ticked = QString::fromStdString(readSettingText(ini, main_set::kCsvColumns)).split(QLatin1Char(','));
    // A column is ticked exactly when its name appears among the stored names.
    for (int c = 0; c < kCsvColumns; ++c) column[c]->setChecked(ticked.contains(QString::fromLatin1(csvColumnName(c))));
    const int event = readSettingInteger(ini, main_set::kCsvTrigger);
    // A trigger index out of range leaves the current choice in place.
    if (event >= 0 && event < trigger->count()) trigger->setCurrentIndex(event);
    // QSpinBox clamps the stored rate into 1..500.
    rate->setValue(readSettingInteger(ini, main_set::kCsvRate));
}

void CsvPage::saveSettings() {
    // MainSet.INI is the program settings page's too: only these keys
    // change, and only when they did. A default name is not kept: the next
    // start makes a fresh one.
    const QString chosen = path->text() == lastDefault_ ? QString() : path->text();
    // A trigger text that matches no entry is saved as index 0.
    const int event = std::max(triggerIndex(), 0);
    IniFile ini;
    station().loadSettingsFile(ini, QString::fromLatin1(main_set::kFile));
    // If all five stored values already match the page, the file is not rewritten.
    if (readSettingInteger(ini, main_set::kCsvForm) == form->currentIndex() &&
        QString::fromStdString(readSettingText(ini, main_set::kCsvPath)) == chosen &&
        QString::fromStdString(readSettingText(ini, main_set::kCsvColumns)) == tickedColumns() &&
        readSettingInteger(ini, main_set::kCsvTrigger) == event && readSettingInteger(ini, main_set::kCsvRate) == rate->value())
        return;
    writeSetting(ini, main_set::kCsvForm, form->currentIndex());
    writeSettingText(ini, main_set::kCsvPath, chosen.toStdString());
    writeSettingText(ini, main_set::kCsvColumns, tickedColumns().toStdString());
    writeSetting(ini, main_set::kCsvTrigger, event);
    writeSetting(ini, main_set::kCsvRate, rate->value());
    station().saveSettingsFile(ini, QString::fromLatin1(main_set::kFile));
}

void CsvPage::closing() {
    // Closing while recording ends the recording as the stop button would, including its log line
    // or error message.
    if (recording()) stopRecording();
}

}  // namespace orq
