// The flight-controller settings page on its real widgets, against the
// simulated board on a pseudo-terminal or an in-memory HID device.
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

#include "commands.h"
#include "frames.h"
#include "pid_settings_page.h"
#include "sim_device.h"
#include "sim_process.h"
#include "page_alone.h"

using namespace orq;
using namespace orq::test;

namespace {

using PidPage = PageAlone<PidSettingsPage>;

bool openSim(Station& st, const SimProcess& sim) {
    LinkSettings s;
    s.port = QString::fromStdString(sim.path());
    return link(st).open(s);
}

PidValues simDefaults() {
    uint16_t raw[54];
    sim::SimDevice::defaultPid(raw);
    PidValues v;
    for (int g = 0; g < 18; ++g)
        for (int t = 0; t < 3; ++t) v[static_cast<size_t>(g)][static_cast<size_t>(t)] = raw[g * 3 + t];
    return v;
}

// Types a value into a field as a user does.
void type(QSpinBox* s, int value) {
    s->selectAll();
    QTest::keyClicks(s, QString::number(value));
    QTest::keyClick(s, Qt::Key_Enter);
}

void type(QLineEdit* e, const QString& text) {
    e->selectAll();
    QTest::keyClicks(e, text);
}

std::string readAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(PidSettingsPage, ReadFillsTheFieldsAndAWriteOfChangedGroupsReadsBack) {
    PidPage p;
    SimProcess sim({});
    ASSERT_TRUE(openSim(p.station, sim));
    for (int g = 0; g < 18; ++g)
        for (int t = 0; t < 3; ++t) ASSERT_EQ(p.page.value[g][t]->value(), 65535);

    QTest::mouseClick(p.page.readButton, Qt::LeftButton);
    const PidValues board = simDefaults();
    ASSERT_TRUE(waitFor(3000, [&] { return p.page.values() == board; }));

    type(p.page.value[4][0], 4321);   // group 5, PID frame 2
    type(p.page.value[16][2], 0);     // group 17, PID frame 6
    PidValues wanted = board;
    wanted[4][0] = 4321;
    wanted[16][2] = 0;
    ASSERT_EQ(p.page.values(), wanted);
    QStringList log;
    QObject::connect(&p.station, &Station::logLine, [&](const QString& l) { log << l; });
    QTest::mouseClick(p.page.writeButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor(8000, [&] { return log.contains("PID数据帧6发送成功！"); })) << log.join('|').toStdString();
    EXPECT_EQ(log.first(), "发送PID数据帧1....");

    // The fields are cleared, then filled again from the board.
    PidValues zero{};
    p.page.setValues(zero);
    QTest::mouseClick(p.page.readButton, Qt::LeftButton);
    EXPECT_TRUE(waitFor(3000, [&] { return p.page.values() == wanted; }));
}

TEST(PidSettingsPage, ButtonsPutTheirCommandBytesOnTheWire) {
    PidPage p;
    QStringList log;
    QObject::connect(&p.station, &Station::logLine, [&](const QString& l) { log << l; });
    // With the link closed a calibration is not sent, and that is said.
    QTest::mouseClick(p.page.calButton[0], Qt::LeftButton);
    ASSERT_TRUE(waitFor(1000, [&] { return !log.isEmpty(); }));
    EXPECT_EQ(log.last(), "未发送“陀螺仪校准”命令：连接未打开");
    FakeHidPort* hid = openFakeHid(p.station);
    ASSERT_TRUE(hid);
    const struct {
        QPushButton* button;
        Bytes frame;
    } cases[] = {
        {p.page.calButton[0], buildCmd1(0x02)}, {p.page.calButton[1], buildCmd1(0x01)},
        {p.page.calButton[2], buildCmd1(0x04)}, {p.page.calButton[3], buildCmd1(0x05)},
        {p.page.resetButton, buildCmd2(0xA1)},  {p.page.readButton, buildCmd2(0x01)},
    };
    p.page.confirm = [](const QString&) { return true; };
    for (const auto& c : cases) {
        hid->written.clear();
        QTest::mouseClick(c.button, Qt::LeftButton);
        // The reset is followed by a read of what the board now holds.
        ASSERT_EQ(hid->written.size(), c.button == p.page.resetButton ? 2u : 1u) << c.button->text().toStdString();
        const auto& r = hid->written[0];
        EXPECT_EQ(Bytes(r.begin() + 2, r.begin() + 2 + static_cast<long>(c.frame.size())), c.frame)
            << c.button->text().toStdString();
    }
    // Each press said what went to the board.
    ASSERT_TRUE(waitFor(1000, [&] { return log.contains("已发送读取PID命令"); })) << log.join('|').toStdString();
    for (const char* said : {"已发送“陀螺仪校准”命令", "已发送“加速度校准”命令", "已发送“罗盘校准”命令", "已发送“气压计校准”命令",
                             "已发送恢复默认PID命令"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(said))) << said;
    // Nothing to write without a board: a press with every field empty
    // sends no PID frame.
    hid->written.clear();
    QTest::mouseClick(p.page.writeButton, Qt::LeftButton);
    waitTicks(p.station, 2);
    EXPECT_TRUE(hid->written.empty());
}

TEST(PidSettingsPage, PidFilesRoundTripAndAMalformedOneChangesNothing) {
    PidPage p;
    PidValues v = simDefaults();
    v[7] = {0, 0, 0};
    p.page.setValues(v);
    type(p.page.name[7], "Alt hold");
    const QString path = p.file("gains.txt");
    p.page.askSaveName = [&] { return path; };
    QStringList log;
    QObject::connect(&p.station, &Station::logLine, [&](const QString& l) { log << l; });
    QTest::mouseClick(p.page.saveFileButton, Qt::LeftButton);
    EXPECT_TRUE(waitFor(1000, [&] { return !log.filter("已保存到 " + path).isEmpty(); })) << log.join('|').toStdString();
    const std::string text = readAll(path);
    EXPECT_NE(text.find("# name: Alt hold\n8 0 0 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n1 1500 20 300\n"), std::string::npos) << text;

    p.page.setValues(PidValues{});
    type(p.page.name[7], "x");
    p.page.askOpenName = [&] { return path; };
    QTest::mouseClick(p.page.loadFileButton, Qt::LeftButton);
    EXPECT_EQ(p.page.values(), v);
    EXPECT_EQ(p.page.name[7]->text(), "Alt hold");
    EXPECT_TRUE(waitFor(1000, [&] { return !log.filter("已从 " + path + " 载入").isEmpty(); })) << log.join('|').toStdString();

    const QString bad = p.file("bad.txt");
    std::ofstream(bad.toStdString()) << "1 10 20 30\n# comment\n2 10 70000 30\n";
    p.page.askOpenName = [&] { return bad; };
    const QString shown = messageShownBy([&] { QTest::mouseClick(p.page.loadFileButton, Qt::LeftButton); });
    // Said in the window's language, the line named.
    EXPECT_TRUE(shown.contains("第 3 行")) << shown.toStdString();
    EXPECT_EQ(p.page.values(), v);
}

// The board's values are reset only after a question that says what is
// lost, and the fields then show what the board holds (before: one click
// reset them, and the fields kept showing the old values).
TEST(PidSettingsPage, RestoringTheDefaultsAsksFirstAndShowsWhatTheBoardHolds) {
    PidPage p;
    SimProcess sim({"--baud", "500000"});
    ASSERT_TRUE(openSim(p.station, sim));
    // The board holds tuned values, and so do the fields.
    PidValues tuned = simDefaults();
    tuned[0] = {111, 222, 333};
    p.page.setValues(tuned);
    QTest::mouseClick(p.page.writeButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor(5000, [&] {
        p.station.SendCommand2(cmd2::READ_PID);
        return waitFor(200, [&] { return p.station.reportedPid()[0] == std::array<int32_t, 3>{111, 222, 333}; });
    }));
    QString asked;
    p.page.confirm = [&](const QString& text) {
        asked = text;
        return false;
    };
    QTest::mouseClick(p.page.resetButton, Qt::LeftButton);
    EXPECT_TRUE(asked.contains("18组PID")) << asked.toStdString();
    waitTicks(p.station, 4);
    EXPECT_EQ(p.page.values(), tuned);  // cancelled: nothing was sent
    p.page.confirm = [](const QString&) { return true; };
    QTest::mouseClick(p.page.resetButton, Qt::LeftButton);
    EXPECT_TRUE(waitFor(3000, [&] { return p.page.values() == simDefaults(); }));
}
