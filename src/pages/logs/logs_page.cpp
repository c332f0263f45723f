/*
 * Lists the flight-log sessions found in the station's log folder in a sortable, filterable table,
 * and acts on the selected rows. refresh reads the folder on a background thread, one reading at a
 * time, and hands the result to showSessions. showSessions rebuilds every row, restores the
 * selection, moves the automatic date range and reapplies the filter. Replay, export, keep and
 * delete all start from selected(), which maps visible selected rows back to sessions_ through an
 * index stored in each row's id cell. The actions that change files end by calling refresh, and
 * every dialog goes through the askSaveName, confirm and message function members.
 */
#include "logs_page.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "background_work.h"
#include "errors.h"
#include "file_io.h"
#include "file_names.h"
#include "frames.h"
#include "ini_file.h"
#include "number_text.h"
#include "settings_files.h"
#include "station.h"

namespace orq {

// Registered in the "其他功能" group; its title and group are only marked for translation here.
ORQ_PAGE_ROW(logs) = {QT_TRANSLATE_NOOP("orq", "飞行记录"), QT_TRANSLATE_NOOP("orq", "其他功能"), "TabSheet_logs", nullptr, 95,
                      makePage<LogsPage>};

namespace {

// kIndexRole holds a row's position in sessions_ as it was when the row was filled, so the right
// session is found after the table re-sorts its rows. kSortRole holds the number each Item sorts
// by.
constexpr int kIndexRole = Qt::UserRole;
constexpr int kSortRole = Qt::UserRole + 1;

// Sorts by a number of its own, and by its text where the numbers agree
// (the link and port columns have none).
class Item : public QTableWidgetItem {
public:
    Item(const QString& text, double key) : QTableWidgetItem(text) { setData(kSortRole, key); }
    // The table sorts with this operator because every cell is an Item. Rows with equal keys, such
    // as the link and port cells whose key is always 0, fall back to comparing their text.
    bool operator<(const QTableWidgetItem& other) const override {
        const double a = data(kSortRole).toDouble(), b = other.data(kSortRole).toDouble();
        return a != b ? a < b : text() < other.text();
    }
};

// Rounds to whole seconds, then shows M:SS under an hour and H:MM:SS from an hour up. For example,
// 3725.4 s gives s = 3725 and the text 1:02:05, while 59.6 s rounds to 60 and gives 1:00.
QString duration(double seconds) {
    const qint64 s = std::llround(seconds);
    return s >= 3600 ? QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// NaN marks a value the summary never received, and it shows as a dash instead of a number.
QString optional(double v, int decimals) { return std::isnan(v) ? QStringLiteral("—") : numberText(v, decimals); }

// Switches to MiB from exactly 1 MiB up. For example, 2048 bytes gives 2.0 KiB and 3145728 bytes
// gives 3.0 MiB.
QString sizeText(uint64_t bytes) {
    return bytes >= (1u << 20) ? numberText(static_cast<double>(bytes) / (1 << 20), 1) + QStringLiteral(" MiB")
                               : numberText(static_cast<double>(bytes) / 1024, 1) + QStringLiteral(" KiB");
}

// The path is converted to native separators and the local 8-bit encoding. It is a plain string,
// so the background listing that captures it holds no reference to the Station.
std::string folderOf(const Station& st) { return QDir::toNativeSeparators(st.flightLogFolder()).toLocal8Bit().toStdString(); }

}  // namespace

LogsPage::LogsPage(Station& st, QWidget* parent) : Page(st, parent) {
    setObjectName(QStringLiteral("TForm_logs"));
    // The three dialogs are function members so they can be replaced; the defaults here are
    // parented to this page.
    askSaveName = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QString(), suggested, QStringLiteral("*.csv (*.csv)"));
    };
    // Cancel is the default button, so pressing Enter alone does not confirm a deletion.
    confirm = [this](const QString& question) {
        return QMessageBox::question(this, QCoreApplication::translate("orq", "飞行记录"), question,
                                     QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Yes;
    };
    message = [this](const QString& text) { QMessageBox::warning(this, QCoreApplication::translate("orq", "飞行记录"), text); };

    auto* v = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QCoreApplication::translate("orq", "日期"), this));
    fromDate = new QDateEdit(this);
    fromDate->setObjectName(QStringLiteral("dte_from"));
    toDate = new QDateEdit(this);
    toDate->setObjectName(QStringLiteral("dte_to"));
    for (QDateEdit* d : {fromDate, toDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    fromDate->setDate(QDate::currentDate());
    toDate->setDate(QDate::currentDate());
    // Remembering the dates set here lets showSessions tell a range it chose itself from one the
    // user picked.
    autoFrom_ = autoTo_ = QDate::currentDate();
    filters->addWidget(fromDate);
    filters->addWidget(new QLabel(QStringLiteral("—"), this));
    filters->addWidget(toDate);
    filterText = new QLineEdit(this);
    filterText->setObjectName(QStringLiteral("edt_filter"));
    filterText->setPlaceholderText(QCoreApplication::translate("orq", "筛选：记录名、端口、硬件……"));
    filterText->setClearButtonEnabled(true);
    filters->addWidget(filterText, 1);
    refreshButton = new QPushButton(QCoreApplication::translate("orq", "刷新"), this);
    refreshButton->setObjectName(QStringLiteral("btn_refresh"));
    filters->addWidget(refreshButton);
    v->addLayout(filters);

    table = new QTableWidget(0, kColumns, this);
    table->setObjectName(QStringLiteral("sessions"));
    QStringList headings;
    headings.resize(kColumns);
    headings[kId] = QCoreApplication::translate("orq", "记录");
    headings[kStart] = QCoreApplication::translate("orq", "开始时间");
    headings[kState] = QCoreApplication::translate("orq", "状态");
    headings[kDuration] = QCoreApplication::translate("orq", "时长");
    headings[kMaxAltitude] = QCoreApplication::translate("orq", "最高高度/m");
    headings[kMinVoltage] = QCoreApplication::translate("orq", "最低电压/V");
    headings[kMaxCurrent] = QCoreApplication::translate("orq", "最大电流/A");
    headings[kArmed] = QCoreApplication::translate("orq", "解锁时长");
    headings[kGps] = QCoreApplication::translate("orq", "GPS定位");
    headings[kFrames] = QCoreApplication::translate("orq", "帧数");
    headings[kBadBytes] = QCoreApplication::translate("orq", "坏字节");
    headings[kSumErrors] = QCoreApplication::translate("orq", "校验错误");
    headings[kLink] = QCoreApplication::translate("orq", "连接");
    headings[kPort] = QCoreApplication::translate("orq", "端口");
    headings[kHardware] = QCoreApplication::translate("orq", "硬件");
    headings[kSoftware] = QCoreApplication::translate("orq", "软件版本");
    headings[kSize] = QCoreApplication::translate("orq", "大小");
    table->setHorizontalHeaderLabels(headings);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Sorting is on from the start; showSessions switches it off while filling the table, so rows
    // do not move between setItem calls.
    table->setSortingEnabled(true);
    v->addWidget(table, 1);

    auto* buttons = new QHBoxLayout;
    replayButton = new QPushButton(QCoreApplication::translate("orq", "回放"), this);
    replayButton->setObjectName(QStringLiteral("btn_replay"));
    exportButton = new QPushButton(QCoreApplication::translate("orq", "导出CSV"), this);
    exportButton->setObjectName(QStringLiteral("btn_export"));
    // The export button opens a menu, and each of its actions tells exportSelected whether the
    // plain form is wanted.
    auto* forms = new QMenu(exportButton);
    forms->addAction(QCoreApplication::translate("orq", "地面站格式（EXCEL页的字段和触发）"), this, [this] { exportSelected(false); });
    forms->addAction(QCoreApplication::translate("orq", "纯CSV（数据工具读取，EXCEL页的字段和触发）"), this, [this] { exportSelected(true); });
    exportButton->setMenu(forms);
    keepButton = new QPushButton(QCoreApplication::translate("orq", "保留"), this);
    keepButton->setObjectName(QStringLiteral("btn_keep"));
    keepButton->setToolTip(QCoreApplication::translate("orq", "标为保留的记录不会因超出上限被删除；再按一次取消"));
    deleteButton = new QPushButton(QCoreApplication::translate("orq", "删除"), this);
    deleteButton->setObjectName(QStringLiteral("btn_delete"));
    folderButton = new QPushButton(QCoreApplication::translate("orq", "打开文件夹"), this);
    folderButton->setObjectName(QStringLiteral("btn_folder"));
    for (QPushButton* b : {replayButton, exportButton, keepButton, deleteButton, folderButton}) buttons->addWidget(b);
    buttons->addStretch(1);
    totals = new QLabel(this);
    totals->setObjectName(QStringLiteral("lbl_totals"));
    buttons->addWidget(totals);
    v->addLayout(buttons);

    connect(refreshButton, &QPushButton::clicked, this, &LogsPage::refresh);
    connect(replayButton, &QPushButton::clicked, this, &LogsPage::replaySelected);
    connect(keepButton, &QPushButton::clicked, this, &LogsPage::toggleKept);
    connect(deleteButton, &QPushButton::clicked, this, &LogsPage::deleteSelected);
    // The folder is created first, so the link can be opened even before any session has been
    // logged.
    connect(folderButton, &QPushButton::clicked, this, [this] {
        QDir().mkpath(station().flightLogFolder());
        station().OpenWebLink(QUrl::fromLocalFile(station().flightLogFolder()).toString());
    });
    connect(filterText, &QLineEdit::textChanged, this, &LogsPage::applyFilter);
    connect(fromDate, &QDateEdit::dateChanged, this, &LogsPage::applyFilter);
    connect(toDate, &QDateEdit::dateChanged, this, &LogsPage::applyFilter);
    // The four actions are enabled only while a row is selected, and they start out disabled just
    // below.
    connect(table, &QTableWidget::itemSelectionChanged, this, [this] {
        const bool any = !table->selectedItems().isEmpty();
        for (QPushButton* b : {replayButton, exportButton, keepButton, deleteButton}) b->setEnabled(any);
    });
    for (QPushButton* b : {replayButton, exportButton, keepButton, deleteButton}) b->setEnabled(false);
    // A change to the logs rereads the folder only while this page is the one seen; pageShown
    // rereads it anyway when the page comes back.
    connect(&st, &Station::flightLogsChanged, this, [this] {
        if (isCurrentPage()) refresh();
    });
    live_ = new QTimer(this);
    live_->setInterval(kLiveRefreshMs);
    // The timer runs only between pageShown and pageHidden. Each tick rereads the folder only
    // while a session is recording, so that session's figures grow in the table.
    connect(live_, &QTimer::timeout, this, [this] {
        if (!station().flightLogSession().isEmpty()) refresh();
    });
}

void LogsPage::pageShown() {
    refresh();
    live_->start();
}

void LogsPage::pageHidden() { live_->stop(); }

void LogsPage::refresh() {
    // One listing at a time; a change meanwhile lists again after it.
    if (listing_) {
        // again_ is a flag, not a count: any number of requests during one listing lead to a
        // single further listing.
        again_ = true;
        return;
    }
    listing_ = true;
    struct Listing {
        std::vector<LogSession> sessions;
        std::string error;
    };
    // The worker lambda captures only the folder path and touches no widget. The second lambda
    // receives the worker's Listing and updates the page.
    runInBackground<std::shared_ptr<Listing>>(
        this, QCoreApplication::translate("orq", "正在读取飞行记录……"),
        [dir = folderOf(station())] {
            auto l = std::make_shared<Listing>();
            listSessions(dir, true, &l->sessions, &l->error);
            return l;
        },
        [this](std::shared_ptr<Listing> l) {
            // listing_ is cleared before the repeat below, so the repeated refresh actually starts
            // instead of being folded into this one.
            listing_ = false;
            if (!l->error.empty()) totals->setText(localizedError(l->error));
            showSessions(std::move(l->sessions));
            if (again_) {
                again_ = false;
                refresh();
            }
            // listed is emitted after the rows are shown. When a repeat was pending, that repeat
            // has only been started at this point, not finished.
            emit listed();
        });
}

void LogsPage::showSessions(std::vector<LogSession> sessions) {
    // What the user selected stays selected across a new reading.
    QSet<QString> picked;
    // The selection is remembered by session id text rather than by row number, because the rows
    // are rebuilt and may come back in a different order.
    for (const QModelIndex& r : table->selectionModel()->selectedRows(kId)) picked.insert(r.data().toString());
    table->clearSelection();
    sessions_ = std::move(sessions);
    const QString current = station().flightLogSession();
    table->setSortingEnabled(false);
    table->setRowCount(static_cast<int>(sessions_.size()));
    uint64_t bytes = 0;
    for (size_t i = 0; i < sessions_.size(); ++i) {
        const LogSession& s = sessions_[i];
        const SessionSummary& m = s.summary;
        const int row = static_cast<int>(i);
        bytes += s.bytes;
        // startUs is in microseconds and QDateTime wants milliseconds, so 2500 µs becomes 2 ms.
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(m.startUs / 1000));
        // A negative hardware number means none was reported, and the cell then shows a dash.
        const char* hw = m.hardware >= 0 ? hardwareName(static_cast<uint8_t>(m.hardware)) : nullptr;
        // A session counts as recording either by its own flag or because its id matches the
        // station's current session. Otherwise, finished decides between "完整" and "中断".
        const QString state = s.recording || QString::fromStdString(s.id) == current ? QCoreApplication::translate("orq", "记录中")
                              : m.finished                              ? QCoreApplication::translate("orq", "完整")
                                                                        : QCoreApplication::translate("orq", "中断");
        // The id cell sorts by start time and carries the row's index into sessions_.
        auto* id = new Item(QString::fromStdString(s.id), static_cast<double>(m.startUs));
        id->setData(kIndexRole, row);
        table->setItem(row, kId, id);
        table->setItem(row, kStart, new Item(m.startUs ? start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("—"),
                                             static_cast<double>(m.startUs)));
        table->setItem(row, kDuration, new Item(duration(m.durationSeconds()), m.durationSeconds()));
        // With key 0, the link and port cells sort by their text alone, through Item's tie-break.
        table->setItem(row, kLink, new Item(QString::fromStdString(m.link), 0));
        table->setItem(row, kPort, new Item(QString::fromStdString(m.port), 0));
        table->setItem(row, kHardware, new Item(hw ? QCoreApplication::translate("orq", hw) : QStringLiteral("—"), m.hardware));
        table->setItem(row, kSoftware, new Item(m.softwareVersion >= 0 ? numberText(m.softwareVersion, 2) : QStringLiteral("—"),
                                                m.softwareVersion));
        table->setItem(row, kFrames, new Item(QString::number(m.frames), static_cast<double>(m.frames)));
        table->setItem(row, kBadBytes, new Item(QString::number(m.badBytes), static_cast<double>(m.badBytes)));
        table->setItem(row, kSumErrors, new Item(QString::number(m.sumErrors), static_cast<double>(m.sumErrors)));
        table->setItem(row, kArmed, new Item(duration(m.armedSeconds), m.armedSeconds));
        // Unknown values sort below every known one.
        auto key = [](double v) { return std::isnan(v) ? -1e300 : v; };
        // A NaN altitude is keyed as -1e300, so in ascending order the rows without a value come
        // first.
        table->setItem(row, kMaxAltitude, new Item(optional(m.maxAltitude, 2), key(m.maxAltitude)));
        table->setItem(row, kMinVoltage, new Item(optional(m.minVoltage, 2), key(m.minVoltage)));
        table->setItem(row, kMaxCurrent, new Item(optional(m.maxCurrent, 2), key(m.maxCurrent)));
        table->setItem(row, kGps, new Item(m.gpsFix ? QCoreApplication::translate("orq", "有") : QCoreApplication::translate("orq", "无"),
                                           m.gpsFix));
        table->setItem(row, kSize, new Item(sizeText(s.bytes), static_cast<double>(s.bytes)));
        // The State cell sorts by the kept flag (0 or 1) and then by its text, so kept sessions
        // group together.
        table->setItem(row, kState, new Item(s.kept ? state + QCoreApplication::translate("orq", "，保留") : state, s.kept));
    }
    // Turning sorting back on re-sorts the table by the header's current sort column before the
    // selection is restored.
    table->setSortingEnabled(true);
    // Rows are reselected after sorting by matching their ids; a session that has disappeared
    // simply stays unselected.
    for (int row = 0; row < table->rowCount(); ++row)
        if (picked.contains(table->item(row, kId)->text())) table->selectionModel()->select(
            table->model()->index(row, kId), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Dates the user has not picked follow the sessions: from the oldest to
    // today (or the newest, on a clock that went back).
    QDate oldest = QDate::currentDate(), newest = QDate::currentDate();
    // Both bounds start at today, so an empty folder leaves the range at today alone.
    for (const LogSession& x : sessions_) {
        const QDate d = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x.summary.startUs / 1000)).date();
        oldest = std::min(oldest, d);
        newest = std::max(newest, d);
    }
    {
        // Signals are blocked so that moving the dates does not run applyFilter twice; it runs
        // once at the end instead.
        const QSignalBlocker b1(fromDate), b2(toDate);
        // A date still equal to the one last set automatically follows the sessions, while a date
        // the user changed no longer matches and stays. For example, if the start was set to the
        // oldest session's day and the user then moved it back a week, the next listing leaves
        // that start where it is.
        if (fromDate->date() == autoFrom_) fromDate->setDate(autoFrom_ = oldest);
        if (toDate->date() == autoTo_) toDate->setDate(autoTo_ = newest);
    }
    totals->setText(QCoreApplication::translate("orq", "%1 个记录，共 %2").arg(sessions_.size()).arg(sizeText(bytes)));
    applyFilter();
}

void LogsPage::applyFilter() {
    const QString text = filterText->text().trimmed();
    // Both bounds are in microseconds to match startUs. They run from the start of the first day
    // to the end of the last, in local time.
    const qint64 from = fromDate->date().startOfDay().toMSecsSinceEpoch() * 1000;
    const qint64 to = toDate->date().endOfDay().toMSecsSinceEpoch() * 1000;
    for (int row = 0; row < table->rowCount(); ++row) {
        // The start time is read from the start column's sort key, which holds startUs as a
        // double.
        const qint64 start = static_cast<qint64>(table->item(row, kStart)->data(kSortRole).toDouble());
        // An empty filter matches every row; otherwise a row matches when any column's text
        // contains the filter, ignoring case. The date range must hold in both cases.
        bool hit = text.isEmpty();
        for (int c = 0; c < kColumns && !hit; ++c) hit = table->item(row, c)->text().contains(text, Qt::CaseInsensitive);
        table->setRowHidden(row, !(hit && start >= from && start <= to));
    }
}

std::vector<LogSession> LogsPage::selected() const {
    std::vector<LogSession> out;
    for (const QModelIndex& r : table->selectionModel()->selectedRows(kId)) {
        // The stored index, not the visual row, picks the session, since sorting moves rows.
        // Indexes out of range are skipped, and hidden rows are left out even when they are
        // selected.
        const int i = r.data(kIndexRole).toInt();
        if (i >= 0 && i < static_cast<int>(sessions_.size()) && !table->isRowHidden(r.row())) out.push_back(sessions_[static_cast<size_t>(i)]);
    }
    return out;
}

void LogsPage::replaySelected() {
    const std::vector<LogSession> s = selected();
    if (s.empty()) return;
    // Replay replaces the link settings, so a link that is already open has to be closed first.
    if (station().linkOpen()) {
        message(QCoreApplication::translate("orq", "回放前请先断开当前连接"));
        return;
    }
    // Only the first selected session is replayed. The link kind becomes REPLAY with that
    // session's capture file, and the settings are stored before toggleLink is called while no
    // link is open.
    LinkSettings ls = station().linkSettings();
    ls.kind = QStringLiteral("REPLAY");
    ls.replayFile = QString::fromLocal8Bit(s.front().capture.c_str());
    station().setLinkSettings(ls);
    QString error;
    if (!station().toggleLink(&error)) message(error);
}

void LogsPage::exportSelected(bool plain) {
    const std::vector<LogSession> s = selected();
    if (s.empty()) return;
    // The EXCEL page's columns and trigger, as it last saved them.
    IniFile ini;
    station().loadSettingsFile(ini, QString::fromLatin1(main_set::kFile));
    std::vector<int> columns;
    // Names that csvColumnIndex does not know are dropped; if the setting is empty or lists only
    // unknown names, every column is exported.
    for (const QString& name : QString::fromStdString(readSettingText(ini, main_set::kCsvColumns)).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int c = csvColumnIndex(name.trimmed().toStdString()); c >= 0) columns.push_back(c);
    if (columns.empty())
        for (int c = 0; c < orq::kCsvColumns; ++c) columns.push_back(c);
    int event = readSettingInteger(ini, main_set::kCsvTrigger);
    size_t events = 0;
    // csvEventItems is called here only for the number of trigger events it reports through its
    // argument.
    csvEventItems(&events);
    // A stored trigger at or below TIMER, or past the last event, is replaced by STATUS_FIRST.
    if (event <= csv_event::TIMER || event >= static_cast<int>(events)) {
        // A capture is played without a clock: a row per attitude report.
        event = csv_event::STATUS_FIRST;
        station().AddLog(QCoreApplication::translate("orq", "导出CSV：采集文件没有定时器，每个姿态帧（Angle-ROL）写一行"));
    }
    const int storedForm = readSettingInteger(ini, main_set::kCsvForm);
    // The station form is used unless the plain form was chosen. For the plain form, a stored form
    // of 2 selects PlainCrLf and any other value selects Plain.
    const CsvForm form = !plain ? CsvForm::Station : storedForm == 2 ? CsvForm::PlainCrLf : CsvForm::Plain;
    // Only the first selected session is exported.
    const LogSession session = s.front();
    // The suggested name is the session id plus .csv under the station's data path; an empty
    // answer ends the export without doing anything.
    QString path = askSaveName(station().dataPath(QString::fromStdString(session.id) + QStringLiteral(".csv")));
    if (path.isEmpty()) return;
    // .csv is added unless the name already ends with it in any letter case: flight.CSV stays as
    // it is, while flight becomes flight.csv.
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) path += QStringLiteral(".csv");
    struct Outcome {
        bool ok = false;
        uint64_t rows = 0;
        std::string error;
    };
    runInBackground<std::shared_ptr<Outcome>>(
        this, QCoreApplication::translate("orq", "正在导出CSV……"),
        [session, columns, event, form, user = station().userFrames(), out = path.toLocal8Bit().toStdString()] {
            auto o = std::make_shared<Outcome>();
            o->ok = exportCaptureCsv(session.capture, columns, event, form, user, out, &o->rows, &o->error);
            return o;
        },
        [this, path](std::shared_ptr<Outcome> o) {
            // A success is logged with its row count and a failure goes through message; exported
            // reports the outcome in both cases.
            if (o->ok)
                station().AddLog(QCoreApplication::translate("orq", "飞行记录已导出到 %1（%2 行）").arg(QDir::toNativeSeparators(path)).arg(o->rows));
            else
                message(QCoreApplication::translate("orq", "CSV未能导出：") + localizedError(o->error));
            emit exported(o->ok);
        });
}

void LogsPage::toggleKept() {
    const std::vector<LogSession> s = selected();
    if (s.empty()) return;
    // All kept already: the press takes the mark away; else it keeps them all.
    bool all = true;
    // For example, with two sessions selected and only one kept, all is false and both become
    // kept; a second press, with both now kept, removes the mark from both.
    for (const LogSession& x : s) all = all && x.kept;
    std::string err;
    for (const LogSession& x : s)
        if (!setKept(x, !all, &err)) {
            message(localizedError(err));
            break;
        }
    refresh();
}

void LogsPage::deleteSelected() {
    std::vector<LogSession> s = selected();
    const std::string current = station().flightLogSession().toStdString();
    const size_t before = s.size();
    // Sessions that are recording, whether by their own flag or by matching the station's current
    // id, are removed from the selection before anything is asked.
    s.erase(std::remove_if(s.begin(), s.end(), [&](const LogSession& x) { return x.recording || x.id == current; }),
            s.end());
    // The warning comes before the confirmation; if only recording sessions were selected, nothing
    // more happens.
    if (s.size() < before) message(QCoreApplication::translate("orq", "正在记录的记录不能删除；结束连接后再删除"));
    if (s.empty()) return;
    int kept = 0;
    // Adding each bool counts the kept sessions, so the question can say how many of the ones
    // being deleted carry the mark.
    for (const LogSession& x : s) kept += x.kept;
    QString question = QCoreApplication::translate("orq", "删除 %1 个飞行记录？删除后无法恢复。").arg(s.size());
    if (kept) question += QCoreApplication::translate("orq", "其中 %1 个标为保留。").arg(kept);
    if (!confirm(question)) return;
    std::string err;
    for (const LogSession& x : s)
        if (!removeSession(x, &err)) {
            message(localizedError(err));
            break;
        }
    refresh();
}

}  // namespace orq
