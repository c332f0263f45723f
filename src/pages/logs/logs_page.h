// "飞行记录": the sessions the station logged by itself, with their
// summaries, sortable and filtered by date and text; for the selected ones
// replay, CSV export, "保留", delete and the folder.
#pragma once

#include <QDate>
#include <QTimer>

#include <functional>
#include <vector>

#include "log_folder.h"
#include "page.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orq {

class LogsPage : public Page {
    Q_OBJECT
public:
    // The table's columns.
    // The table's columns: what a flight was first, how it was received after.
    enum Column { kId, kStart, kState, kDuration, kMaxAltitude, kMinVoltage, kMaxCurrent, kArmed, kGps, kFrames,
                  kBadBytes, kSumErrors, kLink, kPort, kHardware, kSoftware, kSize, kColumns };

    explicit LogsPage(Station& station, QWidget* parent = nullptr);

    // Lists the folder again (in the background); `listed` when done.
    void refresh();
    // The sessions of the selected rows.
    std::vector<LogSession> selected() const;
    void replaySelected();
    // Plain: CSV for data tools; else the station's own form.
    void exportSelected(bool plain);
    void toggleKept();
    void deleteSelected();
    void applyFilter();

    QTableWidget* table = nullptr;
    QDateEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;
    QLineEdit* filterText = nullptr;
    QPushButton* refreshButton = nullptr;
    QPushButton* replayButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* keepButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* folderButton = nullptr;
    QLabel* totals = nullptr;

    // Dialogs, replaced by tests.
    std::function<QString(const QString& suggested)> askSaveName;
    std::function<bool(const QString& question)> confirm;
    std::function<void(const QString&)> message;

    const std::vector<LogSession>& sessions() const { return sessions_; }

    // While a session is being recorded and the page is seen, the table
    // is read again this often, so its figures grow with it.
    static constexpr int kLiveRefreshMs = 2000;

signals:
    void listed();
    void exported(bool ok);

protected:
    void pageShown() override;
    void pageHidden() override;

private:
    void showSessions(std::vector<LogSession> sessions);
    std::vector<LogSession> sessions_;
    bool listing_ = false, again_ = false;
    // The dates the filter was given by itself (the oldest session's, today):
    // followed as sessions come until the user picks others.
    QDate autoFrom_, autoTo_;
    QTimer* live_ = nullptr;
};

}  // namespace orq
