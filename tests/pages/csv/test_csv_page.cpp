// The EXCEL page on its real widgets: rows reach the file while recording,
// an exit ends the file, a failed start returns to idle, and `orq csv`
// writes the very same file for the same frames.
#include <QCheckBox>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QDir>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "csv_page.h"
#include "frames.h"
#include "sim_process.h"
#include "page_alone.h"
#include "senser_frame.h"

using namespace orq;
using namespace orq::test;

namespace {

std::string slurp(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int lines(const std::string& s) {
    int n = 0;
    for (size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", at + 2)) ++n;
    return n;
}

struct Excel : PageAlone<CsvPage> {
    QStringList messages;
    Excel() {
        page.message = [this](const QString& m) { messages << m; };
    }
    void tick(const char* name) {
        for (QCheckBox* c : page.column)
            if (c->text() == QLatin1String(name)) c->setChecked(true);
    }
    void begin() { QTest::mouseClick(page.beginButton, Qt::LeftButton); }
};

}  // namespace

TEST(CsvPage, RowsReachTheFileWhileRecording) {
    Excel e;
    EXPECT_TRUE(e.page.path->text().contains("/DATA(")) << e.page.path->text().toStdString();
    EXPECT_TRUE(e.page.path->text().endsWith(").csv"));
    const QString path = e.file("flight.csv");
    e.page.path->setText(path);
    e.tick("ACC_X");
    e.tick("Angle_YAW");
    e.page.trigger->setCurrentText("ACC-X");
    EXPECT_FALSE(e.page.rate->isEnabled());  // a rate only for Timer
    e.begin();
    EXPECT_EQ(e.page.beginButton->text(), "停止写入");
    EXPECT_FALSE(e.page.selection->isEnabled());
    EXPECT_FALSE(e.page.trigger->isEnabled());
    EXPECT_TRUE(e.page.recording());
    for (int i = 0; i < 100; ++i) e.feed(senser(static_cast<int16_t>(i)));
    // Within a second or so the rows are in the file, before any stop.
    ASSERT_TRUE(waitFor(2500, [&] { return lines(slurp(path)) == 3 + 100; })) << lines(slurp(path));
    e.begin();
    EXPECT_EQ(e.page.beginButton->text(), "开始写入");
    EXPECT_TRUE(e.page.selection->isEnabled());
    EXPECT_FALSE(e.page.recording());
    const std::string file = slurp(path);
    EXPECT_NE(file.find("\r\nACC_X,Angle_YAW,\r\n0,0,\r\n1,0,\r\n"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 9), "99,0,\r\n\r\n");
}

TEST(CsvPage, TheTimerTriggerAndATriggerThatNamesNothing) {
    Excel e;
    e.page.path->setText(e.file("timer.csv"));
    e.tick("USER_DATA1");
    e.page.rate->setValue(50);
    EXPECT_FALSE(e.station.promptDataWanted());
    e.begin();
    EXPECT_EQ(e.page.rowTimer.interval(), 19);
    // Rows sampled on a clock want the link's data as it comes.
    EXPECT_TRUE(e.station.promptDataWanted());
    waitTicks(e.station, 8);
    e.begin();
    EXPECT_FALSE(e.station.promptDataWanted());
    EXPECT_GE(lines(slurp(e.file("timer.csv"))), 3 + 1 + 8);
    // Typed text that is no item: recording runs, no row is written.
    e.page.path->setText(e.file("nothing.csv"));
    e.page.trigger->setEditText("ACC-Q");
    e.begin();
    EXPECT_FALSE(e.station.promptDataWanted());  // a frame trigger follows the frames
    e.feed(senser(1));
    waitTicks(e.station, 2);
    e.begin();
    EXPECT_EQ(lines(slurp(e.file("nothing.csv"))), 4);
}

TEST(CsvPage, AFailedStartReturnsToIdleAndTheNextPressTriesAgain) {
    Excel e;
    e.page.path->setText(e.file("no-such-folder/data.csv"));
    e.begin();
    ASSERT_EQ(e.messages.size(), 1);
    EXPECT_TRUE(e.messages[0].contains("no-such-folder")) << e.messages[0].toStdString();
    EXPECT_EQ(e.page.beginButton->text(), "开始写入");
    EXPECT_TRUE(e.page.selection->isEnabled());
    EXPECT_TRUE(e.page.trigger->isEnabled());
    EXPECT_FALSE(e.page.recording());
    EXPECT_FALSE(e.page.rowTimer.isActive());
    e.page.path->setText(e.file("data.csv"));
    e.begin();
    EXPECT_TRUE(e.page.recording());
    e.begin();
    EXPECT_EQ(lines(slurp(e.file("data.csv"))), 4);
}

TEST(CsvPage, ThePathDialogAddsTheExtensionAndCancelChangesNothing) {
    Excel e;
    const QString before = e.page.path->text();
    e.page.askSaveName = [](const QString& suggested) {
        EXPECT_TRUE(suggested.startsWith("DATA(")) << suggested.toStdString();
        return QString();
    };
    QTest::mouseClick(e.page.browse, Qt::LeftButton);
    EXPECT_EQ(e.page.path->text(), before);
    e.page.askSaveName = [&](const QString&) { return e.file("mine"); };
    QTest::mouseClick(e.page.browse, Qt::LeftButton);
    EXPECT_EQ(e.page.path->text(), e.file("mine.csv"));
    // A chosen name is kept when the page is shown again.
    e.page.setCurrentPage(false);
    e.page.setCurrentPage(true);
    EXPECT_EQ(e.page.path->text(), e.file("mine.csv"));
}

// The plain form is chosen on the page and written as `orq csv --plain`
// writes it; the file, the form, the columns, the trigger and the rate are
// kept in MainSet.INI for the next start.
TEST(CsvPage, TheChoicesAreKeptAndThePlainFormWritten) {
    DataDir dir;
    {
        Station st;
        CsvPage page(st);
        page.message = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        EXPECT_EQ(page.form->currentIndex(), 0);  // the station's own form by default
        page.form->setCurrentIndex(2);
        page.path->setText(dir.file("plain.csv"));
        for (QCheckBox* b : page.column)
            if (b->text() == "ACC_X") b->setChecked(true);
        page.trigger->setCurrentText("ACC-X");
        page.startRecording();
        EXPECT_FALSE(page.form->isEnabled());
        for (int i = 0; i < 3; ++i) {
            const Bytes f = senser(static_cast<int16_t>(i));
            rx(st).DATA_ANL(f.data(), f.size());
        }
        page.stopRecording();
        EXPECT_TRUE(page.form->isEnabled());
        EXPECT_EQ(slurp(dir.file("plain.csv")), "ACC_X\r\n0\r\n1\r\n2\r\n");
        for (QCheckBox* b : page.column)
            if (b->text() == "Angle_YAW") b->setChecked(true);
        page.rate->setValue(250);
        page.saveSettings();
    }
    EXPECT_TRUE(slurp(dir.file("MainSet.INI")).find("[EXCEL]") != std::string::npos);
    Station st;
    CsvPage again(st);
    EXPECT_EQ(again.form->currentIndex(), 2);
    EXPECT_EQ(again.path->text(), dir.file("plain.csv"));
    EXPECT_EQ(again.trigger->currentText(), "ACC-X");
    EXPECT_EQ(again.rate->value(), 250);
    QStringList ticked;
    for (QCheckBox* b : again.column)
        if (b->isChecked()) ticked << b->text();
    EXPECT_EQ(ticked, QStringList({"ACC_X", "Angle_YAW"}));
}

TEST(CsvPage, OrqCsvWritesTheSameFileForTheSameFrames) {
    // A capture of the simulator with its user frames.
    const std::string capture = std::string(ORQ_SOURCE_DIR) + "/resources/samples/sim-capture.bin";
    const std::string rx2set = std::string(ORQ_SOURCE_DIR) + "/resources/samples/RX2SET-sim.INI";
    std::ifstream in(capture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    const struct {
        const char* trigger;
        const char* fields;
    } cases[] = {{"Angle-PIT", "Angle_ROL,ACC_Z,USER_DATA1,USER_DATA3"}, {"User_Data2", "USER_DATA2,MAG_X"}};
    for (const auto& c : cases) {
        DataDir dir;
        QFile::copy(QString::fromStdString(rx2set), dir.file("RX2SET.INI"));
        // The page, as a user sets it up, fed the capture as a link would.
        Station st;
        IniFile ini;
        st.loadSettingsFile(ini, "RX2SET.INI");
        rx(st).user.load(ini);
        CsvPage page(st);
        page.message = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        page.path->setText(dir.file("page.csv"));
        for (const QString& f : QString::fromLatin1(c.fields).split(','))
            for (QCheckBox* b : page.column)
                if (b->text() == f) b->setChecked(true);
        page.trigger->setCurrentText(QString::fromLatin1(c.trigger));
        page.startRecording();
        for (size_t at = 0; at < bytes.size(); at += 4096)
            rx(st).DATA_ANL(reinterpret_cast<const uint8_t*>(bytes.data()) + at, std::min<size_t>(4096, bytes.size() - at));
        page.stopRecording();
        const std::string cli = dir.file("cli.csv").toStdString();
        const std::string cmd = orqBinary() + " csv --fields " + c.fields + " --trigger " + c.trigger + " --rx2set " +
                                rx2set + " --out " + cli + " " + capture;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const std::string fromPage = slurp(dir.file("page.csv"));
        EXPECT_GT(lines(fromPage), 10) << c.trigger;
        EXPECT_EQ(slurp(QString::fromStdString(cli)), fromPage) << c.trigger;
    }
}

// A login without a desktop folder records into the working folder, and the
// first recording of a fresh login works (before: it failed, the default
// being a Desktop that is not there); the name holds no space and no time
// zone (before: "CST", "UTC" from the long time format).
TEST(CsvPage, TheDefaultFileIsWhereTheLoginCanWrite) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    {
        Excel e;
        const QString path = e.page.path->text();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(e.file("x")).absolutePath()) << path.toStdString();
        const QString name = QFileInfo(path).fileName();
        EXPECT_FALSE(name.contains(' ')) << name.toStdString();
        EXPECT_TRUE(QRegularExpression("^DATA\\([^ ()]+-\\d\\d\\.\\d\\d\\.\\d\\d\\)\\.csv$").match(name).hasMatch())
            << name.toStdString();
        e.tick("ACC_X");
        e.begin();
        EXPECT_TRUE(e.page.recording()) << e.messages.join('|').toStdString();
        e.begin();
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    // With a desktop folder, recordings go there.
    QDir(home.path()).mkdir("Desktop");
    {
        Excel e;
        EXPECT_EQ(QFileInfo(e.page.path->text()).absolutePath(), home.path() + "/Desktop");
    }
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
