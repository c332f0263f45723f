// The flight log page on its real widgets: the sessions of the folder,
// sorted by a click, filtered; kept, deleted with a question, exported and
// replayed.
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "log_fixtures.h"
#include "logs_page.h"
#include "page_alone.h"
#include "sim_process.h"

using namespace orq;
using namespace orq::test;

namespace {

// One day in microseconds: 86400 s × 1,000,000.
constexpr uint64_t kDay = 86400000000ull;

// Three sessions, 3, 2 and 1 days old, with top altitudes 4.5, 12.25 and 7. The page's dialogs are
// replaced by lambdas that record each message and question, answer every question with `answer`,
// and return `saveAs` as the export name.
struct Logs : PageAlone<LogsPage> {
    std::vector<LogSession> s;
    QStringList messages, questions;
    bool answer = true;
    QString saveAs;
    Logs() {
        const std::string dir = station.flightLogFolder().toStdString();
        // Milliseconds × 1000, to match kDay's microseconds.
        const uint64_t now = static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch()) * 1000;
        s.push_back(fixtureSession(dir, now - 3 * kDay, 30, 4.5));
        s.push_back(fixtureSession(dir, now - 2 * kDay, 10, 12.25));
        s.push_back(fixtureSession(dir, now - 1 * kDay, 20, 7));
        page.message = [this](const QString& m) { messages << m; };
        page.confirm = [this](const QString& q) {
            questions << q;
            return answer;
        };
        page.askSaveName = [this](const QString&) { return saveAs; };
        relist();
    }
    void relist() {
        // The spy exists before the click, so a listed signal sent during the click is counted.
        // Otherwise the function waits up to 10 s for one.
        QSignalSpy listed(&page, &LogsPage::listed);
        QTest::mouseClick(page.refreshButton, Qt::LeftButton);
        ASSERT_TRUE(listed.count() > 0 || listed.wait(10000));
    }
    QString cell(int row, int column) const { return page.table->item(row, column)->text(); }
    int visibleRows() const {
        int n = 0;
        // Rows hidden by the text or date filter are not counted.
        for (int r = 0; r < page.table->rowCount(); ++r) n += !page.table->isRowHidden(r);
        return n;
    }
    void select(const std::string& id) {
        // Every row whose id matches is selected. With no match, nothing stays selected.
        page.table->clearSelection();
        for (int r = 0; r < page.table->rowCount(); ++r)
            if (cell(r, LogsPage::kId) == QString::fromStdString(id)) page.table->selectRow(r);
    }
};

TEST(LogsPage, TheSessionsSortByAClickAndFilterByTextAndDate) {
    Logs t;
    ASSERT_EQ(t.page.table->rowCount(), 3);
    EXPECT_EQ(t.page.totals->text().left(5), QStringLiteral("3 个记录"));
    // The biggest altitude, one click away (a second click for the top).
    QHeaderView* header = t.page.table->horizontalHeader();
    // Clicks 5 px into the column's header section at half its height.
    const int x = header->sectionViewportPosition(LogsPage::kMaxAltitude) + 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    const QString first = t.cell(0, LogsPage::kMaxAltitude);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    const QString top = t.cell(0, LogsPage::kMaxAltitude);
    // The direction of the first click is not assumed: exactly one of the two clicks puts 12.25 on
    // top, and the other one puts 4.50 there (shown with two decimals).
    EXPECT_TRUE((first == QStringLiteral("12.25")) != (top == QStringLiteral("12.25"))) << first.toStdString() << top.toStdString();
    EXPECT_TRUE(first == QStringLiteral("4.50") || top == QStringLiteral("4.50"));
    EXPECT_EQ(t.cell(0, LogsPage::kState), QStringLiteral("完整"));
    EXPECT_EQ(t.cell(0, LogsPage::kLink), QStringLiteral("COM"));

    QTest::keyClicks(t.page.filterText, QString::fromStdString(t.s[1].id));
    EXPECT_EQ(t.visibleRows(), 1);
    t.page.filterText->clear();
    EXPECT_EQ(t.visibleRows(), 3);
    // The dates follow the sessions, from the oldest to today.
    EXPECT_EQ(t.page.fromDate->date(), QDate::currentDate().addDays(-3));
    EXPECT_EQ(t.page.toDate->date(), QDate::currentDate());
    // From one day ago leaves only the newest session. Moving "to" before "from" then leaves none.
    t.page.fromDate->setDate(QDate::currentDate().addDays(-1));
    EXPECT_EQ(t.visibleRows(), 1);
    t.page.toDate->setDate(QDate::currentDate().addDays(-2));
    EXPECT_EQ(t.visibleRows(), 0);
    // Picked by the user, they stay as picked.
    t.relist();
    EXPECT_EQ(t.page.toDate->date(), QDate::currentDate().addDays(-2));
}

TEST(LogsPage, KeptDeletedWithAQuestionExportedAndReplayed) {
    Logs t;
    t.select(t.s[0].id);
    // Keeping writes a file beside the capture, with ".orqcap" replaced by ".keep".
    QTest::mouseClick(t.page.keepButton, Qt::LeftButton);
    ASSERT_TRUE(QSignalSpy(&t.page, &LogsPage::listed).wait(10000));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(t.s[0].capture).replace(QStringLiteral(".orqcap"), QStringLiteral(".keep"))));

    // Deleting asks, names what is kept; no keeps the files.
    t.select(t.s[0].id);
    // `confirm` now returns false, so the delete is refused after the question is asked.
    t.answer = false;
    QTest::mouseClick(t.page.deleteButton, Qt::LeftButton);
    ASSERT_EQ(t.questions.size(), 1);
    EXPECT_TRUE(t.questions[0].contains(QStringLiteral("其中 1 个标为保留"))) << t.questions[0].toStdString();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(t.s[0].capture)));
    t.answer = true;
    // The spy is created before the click so the re-listing after the delete is caught.
    QSignalSpy listed(&t.page, &LogsPage::listed);
    QTest::mouseClick(t.page.deleteButton, Qt::LeftButton);
    ASSERT_TRUE(listed.wait(10000));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(t.s[0].capture)));
    EXPECT_EQ(t.page.table->rowCount(), 2);

    // Export: the EXCEL page's fields and trigger, plain.
    t.saveAs = t.file("flight.csv");
    t.select(t.s[1].id);
    QSignalSpy exported(&t.page, &LogsPage::exported);
    // Triggers the export menu's second action directly, with no popup. The file name comes from
    // `saveAs`.
    t.page.exportButton->menu()->actions().at(1)->trigger();
    ASSERT_TRUE(exported.wait(10000));
    // The first signal argument tells whether the export succeeded. On failure, the recorded
    // messages are printed.
    EXPECT_TRUE(exported.at(0).at(0).toBool()) << t.messages.join('\n').toStdString();
    QFile csv(t.saveAs);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray all = csv.readAll();
    EXPECT_EQ(all.count('\n'), 12);  // the heading and the 11 attitude reports
    EXPECT_TRUE(all.startsWith("USER_DATA1,")) << all.left(60).toStdString();

    // Replay opens the replay link on the session.
    QTest::mouseClick(t.page.replayButton, Qt::LeftButton);
    EXPECT_EQ(t.station.linkSettings().kind, QStringLiteral("REPLAY"));
    EXPECT_EQ(t.station.linkSettings().replayFile.toStdString(), t.s[1].capture);
    EXPECT_TRUE(t.station.linkOpen());
    // The replayed record carries the session's 12.25 altitude.
    ASSERT_TRUE(waitFor(5000, [&] { return t.station.record().ALT_USE == 12.25f; }));
    // A second replay while a link is open is refused with the reason.
    QTest::mouseClick(t.page.replayButton, Qt::LeftButton);
    ASSERT_FALSE(t.messages.isEmpty());
    EXPECT_EQ(t.messages.last(), QStringLiteral("回放前请先断开当前连接"));
}

TEST(LogsPage, ASessionBeingRecordedGrowsInTheTableAndTheSelectionStays) {
    Logs t;
    t.select(t.s[1].id);
    SimProcess sim({});
    ASSERT_TRUE(sim.ok());
    LinkSettings ls;
    ls.port = QString::fromStdString(sim.path());
    ASSERT_TRUE(link(t.station).open(ls));
    // Opening the link to the simulator starts a log session. Its id is empty until then.
    ASSERT_TRUE(waitFor(5000, [&] { return !t.station.flightLogSession().isEmpty(); }));
    const QString id = t.station.flightLogSession();
    // Returns the frame count of the row for the current id in state "记录中", or -1 while no such
    // row is listed.
    auto framesOfCurrent = [&]() -> qint64 {
        for (int r = 0; r < t.page.table->rowCount(); ++r)
            if (t.cell(r, LogsPage::kId) == id && t.cell(r, LogsPage::kState) == QStringLiteral("记录中"))
                return t.cell(r, LogsPage::kFrames).toLongLong();
        return -1;
    };
    // Read again by itself while the session runs: its frames grow.
    qint64 first = -1;
    // The page has to re-read the sessions itself; each wait allows three live-refresh periods
    // plus 3 s. `first` is captured inside the lambda.
    ASSERT_TRUE(waitFor(3 * LogsPage::kLiveRefreshMs + 3000, [&] { return (first = framesOfCurrent()) > 0; }));
    ASSERT_TRUE(waitFor(3 * LogsPage::kLiveRefreshMs + 3000, [&] { return framesOfCurrent() > first; }))
        << first << " " << framesOfCurrent() << " " << t.page.table->rowCount();
    // What the user selected is still selected.
    const std::vector<LogSession> picked = t.page.selected();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].id, t.s[1].id);
}

}  // namespace
