// The window and the program settings page, headless, driven through their
// real widgets.
#include <QApplication>
#include <QDir>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>

#include <thread>

#include "chrome.h"
#include "commands.h"
#include "dialogs.h"
#include "documents.h"
#include "frames.h"
#include "help_page.h"
#include "notice_window.h"
#include "page_table.h"
#include "settings_page.h"
#include "sim_process.h"
#include "startup.h"
#include "station_window.h"
#include "status_bar.h"
#include "status_page.h"
#include "instruments.h"
#include "title_bar.h"
#include "widgets.h"

using namespace orq;
using namespace orq::test;

namespace {

struct Window : StationWindow {
    ProgramSettingsPage& settings() { return *w->page<ProgramSettingsPage>(); }
    StatusBar& bar() { return *w->statusBar; }
    QString settingsText() const {
        QFile f(file("MainSet.INI"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
};

}  // namespace

TEST(MainWindow, FirstStartGivesTheDefaultsAndWritesThemAtClose) {
    Window s;
    ProgramSettingsPage& p = s.settings();
    EXPECT_EQ(p.linkKindText(), "COM");
    EXPECT_EQ(p.baudBox->currentText(), "1200");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.tcpIp[i]->value(), 255);
        EXPECT_EQ(p.udpIp[i]->value(), 255);
    }
    EXPECT_EQ(p.tcpPort->value(), 0);
    EXPECT_TRUE(p.sumCheckSwitch->isChecked());
    EXPECT_FALSE(p.mavlinkSwitch->isChecked());
    EXPECT_EQ(p.modelChoice->checkedId(), 0);
    EXPECT_EQ(s.w->activeCaption(), "飞控状态");
    EXPECT_TRUE(rx(*s.station).rec.DATA_ERROR);
    const QStringList lines = s.logLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "欢迎使用ORQzu地面站！");
    EXPECT_TRUE(lines[1].startsWith("ORQ官网："));
    EXPECT_TRUE(lines[2].startsWith("ORQ论坛："));
    EXPECT_TRUE(lines[3].startsWith("ORQQQ讨论群："));
    s.w->close();
    EXPECT_EQ(s.settingsText(),
              "[LINK]\r\nMode=0\r\n[COM_SET]\r\nCOM_Baud=0\r\n[TCP_SET]\r\nIP_1=255\r\nIP_2=255\r\nIP_3=255\r\nIP_4=255\r\n"
              "Port=0\r\n[UDP_SET]\r\nIP_1=255\r\nIP_2=255\r\nIP_3=255\r\nIP_4=255\r\nPort=0\r\n[Data_Check]\r\n"
              "Enable=1\r\n[MAVLINK]\r\nEnable=0\r\n[3D]\r\nModel=0\r\n[REPLAY]\r\nFile=\r\nSpeed=0\r\n[RECONNECT]\r\n"
              "Enable=1\r\n[LANGUAGE]\r\nLanguage=auto\r\n[FLIGHTLOG]\r\nEnable=1\r\nMaxSizeMiB=2048\r\nMaxAgeDays=0\r\n"
              "FloorMiB=512\r\n[MAVLINKOUT]\r\nEnable=0\r\nTarget=127.0.0.1:14550\r\nSysId=1\r\n");
}

TEST(MainWindow, ChangedSettingsSurviveARestart) {
    Window s;
    s.w->showPage("程序设置");
    clickRadio(s.settings().linkKind->button(3));
    s.settings().baudBox->setCurrentIndex(6);
    QTest::mouseClick(s.settings().mavlinkSwitch, Qt::LeftButton);
    QTest::mouseClick(s.settings().sumCheckSwitch, Qt::LeftButton);
    clickRadio(s.settings().modelChoice->button(1));
    EXPECT_FALSE(rx(*s.station).sw.sumCheck);
    EXPECT_TRUE(s.station->mavlinkHandOff());
    EXPECT_EQ(s.station->model3d(), 1);
    EXPECT_EQ(s.station->linkSettings().kind, "USB_HID");
    EXPECT_EQ(s.station->linkSettings().baud, "500000");
    s.restart();
    EXPECT_EQ(s.settings().linkKindText(), "USB_HID");
    EXPECT_EQ(s.settings().baudBox->currentText(), "500000");
    EXPECT_TRUE(s.settings().mavlinkSwitch->isChecked());
    EXPECT_FALSE(s.settings().sumCheckSwitch->isChecked());
    EXPECT_FALSE(rx(*s.station).sw.sumCheck);
    EXPECT_EQ(s.settings().modelChoice->checkedId(), 1);
    EXPECT_EQ(s.station->model3d(), 1);

    // The MAVLink output: its address and system id, and the switch, which
    // the status bar shows waiting for a link.
    auto* status = s.w->findChild<QLabel*>(QStringLiteral("lbl_mavlink_out"));
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->isVisible());
    s.settings().mavlinkOutTarget->setText(QStringLiteral("127.0.0.1:14999"));
    s.settings().mavlinkOutSysId->setValue(9);
    QTest::mouseClick(s.settings().mavlinkOutSwitch, Qt::LeftButton);
    EXPECT_TRUE(s.station->mavlinkOutSettings().enabled);
    EXPECT_EQ(s.station->mavlinkOutSettings().target, "127.0.0.1:14999");
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().contains("MAVLink")) << status->text().toStdString();
    s.restart();
    EXPECT_TRUE(s.settings().mavlinkOutSwitch->isChecked());
    EXPECT_EQ(s.settings().mavlinkOutTarget->text(), "127.0.0.1:14999");
    EXPECT_EQ(s.settings().mavlinkOutSysId->value(), 9);
    EXPECT_EQ(s.station->mavlinkOutSettings().sysid, 9);

    // A rate typed by hand is not kept; an index outside the list selects nothing.
    s.settings().baudBox->setEditText("57600");
    s.w->close();
    EXPECT_TRUE(s.settingsText().contains("COM_Baud=-1\r\n"));
    QFile f(s.file("MainSet.INI"));
    f.open(QIODevice::WriteOnly);
    f.write("[LINK]\r\nMode=7\r\n[COM_SET]\r\nCOM_Baud=-1\r\n[3D]\r\nModel=5\r\n[Other]\r\nKeep=1\r\n");
    f.close();
    s.restart();
    EXPECT_EQ(s.settings().baudBox->currentText(), "");
    EXPECT_EQ(s.settings().linkKind->checkedId(), -1);
    EXPECT_EQ(s.settings().modelChoice->checkedId(), -1);
    s.w->close();
    EXPECT_TRUE(s.settingsText().contains("[Other]\r\nKeep=1\r\n"));  // other sections survive
    EXPECT_TRUE(s.settingsText().contains("Mode=-1\r\n"));
}

// The network fields, the replay and the reconnect switch reach the link
// settings at once and MainSet.INI at close, in their sections.
TEST(MainWindow, LinkFieldsReplayAndReconnectSurviveARestart) {
    Window s;
    s.w->showPage("程序设置");
    clickRadio(s.settings().linkKind->button(4));
    const int tcp[4] = {192, 168, 4, 1}, udp[4] = {127, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        s.settings().tcpIp[i]->setValue(tcp[i]);
        s.settings().udpIp[i]->setValue(udp[i]);
    }
    s.settings().tcpPort->setValue(5760);
    s.settings().udpPort->setValue(14550);
    s.settings().replayFile->setText(s.file("flight.orqcap"));
    s.settings().replaySpeed->setCurrentIndex(3);
    QTest::mouseClick(s.settings().reconnectSwitch, Qt::LeftButton);
    const LinkSettings& l = s.station->linkSettings();
    EXPECT_EQ(l.kind, "REPLAY");
    EXPECT_EQ(l.tcpHost, "192.168.4.1");
    EXPECT_EQ(l.tcpPort, 5760);
    EXPECT_EQ(l.udpHost, "127.0.0.1");
    EXPECT_EQ(l.udpPort, 14550);
    EXPECT_EQ(l.replayFile, s.file("flight.orqcap"));
    EXPECT_EQ(l.replaySpeed, 3);
    EXPECT_FALSE(s.station->autoReconnect());
    s.w->close();
    const QString ini = s.settingsText();
    EXPECT_TRUE(ini.startsWith("[LINK]\r\nMode=4\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("[TCP_SET]\r\nIP_1=192\r\nIP_2=168\r\nIP_3=4\r\nIP_4=1\r\nPort=5760\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("[REPLAY]\r\nFile=" + s.file("flight.orqcap") + "\r\nSpeed=3\r\n[RECONNECT]\r\nEnable=0\r\n"));
    s.restart();
    EXPECT_EQ(s.settings().linkKindText(), "REPLAY");
    EXPECT_EQ(s.station->linkSettings().tcpHost, "192.168.4.1");
    EXPECT_EQ(s.station->linkSettings().udpPort, 14550);
    EXPECT_EQ(s.settings().replayFile->text(), s.file("flight.orqcap"));
    EXPECT_EQ(s.settings().replaySpeed->currentIndex(), 3);
    EXPECT_FALSE(s.settings().reconnectSwitch->isChecked());
    EXPECT_FALSE(s.station->autoReconnect());
}

TEST(MainWindow, MavlinkSwitchFollowsItsRefreshWhenThePageIsShown) {
    // The file turns the switch on (and with it the hand-off to the
    // parser), but only the user's flip starts the refresh; showing the page
    // shows the refresh's state, and the hand-off ends with it.
    Window s;
    s.w->close();
    QFile f(s.file("MainSet.INI"));
    f.open(QIODevice::WriteOnly);
    f.write("[MAVLINK]\r\nEnable=1\r\n");
    f.close();
    s.restart();
    EXPECT_TRUE(s.settings().mavlinkSwitch->isChecked());
    EXPECT_TRUE(s.station->mavlinkHandOff());
    EXPECT_FALSE(s.station->mavlinkRefresh());
    s.w->showPage("程序设置");
    EXPECT_FALSE(s.settings().mavlinkSwitch->isChecked());
    EXPECT_FALSE(s.station->mavlinkHandOff());
    // Flips by the user start and stop what the switches stand for.
    QTest::mouseClick(s.settings().flightControlSwitch, Qt::LeftButton);
    QTest::mouseClick(s.settings().visionSwitch, Qt::LeftButton);
    EXPECT_TRUE(s.station->flightControl());
    EXPECT_TRUE(s.station->visionControl());
    s.station->setVisionControl(false);  // as the vision page's own switch would
    s.w->showPage("飞控状态");
    s.w->showPage("程序设置");
    EXPECT_FALSE(s.settings().visionSwitch->isChecked());
    EXPECT_TRUE(s.settings().flightControlSwitch->isChecked());
}

TEST(MainWindow, LinkButtonExplainsABadTcpPortAndABadRate) {
    Window s;
    clickRadio(s.settings().linkKind->button(1));
    const int ip[4] = {127, 0, 0, 1};
    for (int i = 0; i < 4; ++i) s.settings().tcpIp[i]->setValue(ip[i]);
    s.settings().tcpPort->setValue(0);
    const QString port = messageShownBy([&] { QTest::mouseClick(s.bar().linkButton, Qt::LeftButton); });
    EXPECT_TRUE(port.contains("端口 0 无效")) << port.toStdString();
    EXPECT_FALSE(link(*s.station).Link_OK);
    EXPECT_EQ(s.bar().linkButton->text(), "打开连接");
    EXPECT_EQ(s.bar().linkType->text(), "COM:#\nBAUD:#");

    clickRadio(s.settings().linkKind->button(0));
    s.settings().portBox->setEditText("/dev/null");
    s.settings().baudBox->setEditText("fast");
    const QString shown = messageShownBy([&] { QTest::mouseClick(s.bar().linkButton, Qt::LeftButton); });
    EXPECT_TRUE(shown.contains("“fast”")) << shown.toStdString();
    EXPECT_FALSE(link(*s.station).Link_OK);
    EXPECT_EQ(s.logLines().size(), 4) << s.logLines().join("|").toStdString();  // nothing logged
}

TEST(MainWindow, SimulatedBoardCountsUpAndItsLossClosesTheLinkQuietly) {
    Window s;
    // Under a name of its own, as an adapter under /dev/serial/by-id: the
    // station waits for it to come back.
    SimProcess sim({"--pty-link", s.file("board").toStdString()});
    ASSERT_TRUE(sim.ok());
    s.settings().portBox->setEditText(QString::fromStdString(sim.path()));
    s.settings().baudBox->setCurrentIndex(4);
    QTest::mouseClick(s.bar().linkButton, Qt::LeftButton);
    ASSERT_TRUE(link(*s.station).Link_OK);
    EXPECT_EQ(s.bar().linkButton->text(), "断开连接");
    EXPECT_FALSE(s.settings().linkGroup->isEnabled());
    EXPECT_EQ(s.bar().linkType->text(), QString::fromStdString("COM:" + sim.path() + "\nBAUD:115200"));
    // Within a second of the refresh's rhythm (20 ticks of 50 ms), counted in
    // ticks so that a loaded machine's late timers do not count against it.
    const qint64 opened = s.station->refreshTicks();
    EXPECT_TRUE(waitFor(5000, [&] {
        return s.bar().linkState->image() == GlyphLabel::LinkGood && rx(*s.station).RX_BYTE_CNT > 0;
    }));
    EXPECT_LE(s.station->refreshTicks() - opened, 20);
    EXPECT_TRUE(s.bar().traffic->text().startsWith("RX:"));
    EXPECT_NE(s.bar().traffic->text(), "RX:0\nTX:0");
    EXPECT_TRUE(waitFor(1000, [&] { return s.bar().dataError->image() == GlyphLabel::DataOk; }));

    const int lines = s.logLines().size();
    sim.kill();
    EXPECT_TRUE(waitFor(2000, [&] { return !link(*s.station).Link_OK; }));
    EXPECT_EQ(s.bar().linkButton->text(), "打开连接");
    EXPECT_TRUE(s.settings().linkGroup->isEnabled());
    // One line says the station waits for the port to come back.
    ASSERT_EQ(s.logLines().size(), lines + 1);
    EXPECT_TRUE(s.logLines().last().contains(QString::fromStdString(sim.path())));
    EXPECT_TRUE(s.station->waitingForDevice());
    const qint64 lost = s.station->refreshTicks();
    EXPECT_TRUE(waitFor(5000, [&] { return s.bar().linkState->image() == GlyphLabel::LinkBad; }));
    EXPECT_LE(s.station->refreshTicks() - lost, 21);

    // "清除缓存" restarts the counters and empties the log.
    QTest::mouseClick(s.bar().clearButton, Qt::LeftButton);
    EXPECT_TRUE(waitFor(2000, [&] { return s.bar().traffic->text() == "RX:0\nTX:0"; }));
    EXPECT_TRUE(s.w->log->toPlainText().isEmpty());
}

TEST(MainWindow, LogLinesFromAWorkerThreadKeepTheirOrder) {
    Window s;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) s.station->AddLog(QString("w%1").arg(i));
        done = true;
    });
    // The window drains the queue while the worker still adds to it.
    while (!done) QCoreApplication::processEvents();
    worker.join();
    s.station->AddLog("end");
    // Lines from the worker are queued to the window's thread; "end", from
    // the window's own, must still come after them.
    ASSERT_TRUE(waitFor(2000, [&] { return s.logLines().size() == 4 + 201; }));
    const QStringList lines = s.logLines();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(lines[4 + i], QString("w%1").arg(i));
    EXPECT_EQ(lines.last(), "end");
}

// The hold is five seconds in the window; here it is one, and the gaps are
// counted in the station's refresh ticks.
TEST(MainWindow, BannerHoldsEachLineFiveSecondsThenScrollsAgain) {
    Window s;
    constexpr int kHoldMs = 1000;
    s.w->titleBar->setHoldMs(kHoldMs);
    Banner* b = s.w->titleBar->banner;
    s.station->AddLog("welcome");
    EXPECT_TRUE(waitFor(kHoldMs + 2000, [&] { return b->scrolling(); }));  // the welcome lines' hold ends
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    s.station->AddLog("first");
    ASSERT_TRUE(waitFor(500, [&] { return b->text() == "first"; }));
    EXPECT_FALSE(b->scrolling());
    waitTicks(*s.station, kHoldMs / Station::kRefreshMs / 2);  // half the hold
    EXPECT_EQ(b->text(), "first");
    EXPECT_FALSE(b->scrolling());
    s.station->AddLog("");  // an empty line empties the banner, and restarts the hold
    QElapsedTimer held;
    held.start();
    // Past the end of the first line's hold the banner stays still and empty,
    // until a whole hold after the empty line.
    bool stillUntilScrolling = true;
    EXPECT_TRUE(waitFor(kHoldMs + 2000, [&] {
        if (!b->scrolling() && b->text() != "") stillUntilScrolling = false;
        return b->scrolling();
    }));
    EXPECT_TRUE(stillUntilScrolling);
    EXPECT_GE(held.elapsed(), kHoldMs - 10);
    // Half a hold of ticks spans one interval less than half a hold.
    EXPECT_GE(sinceFirst.elapsed(), kHoldMs * 3 / 2 - Station::kRefreshMs - 10);
    EXPECT_NE(b->text(), "");
}

TEST(MainWindow, HelpButtonOpensTheDocumentOfTheActivePage) {
    Window s;
    QStringList opened;
    bool opens = true;
    StationInternals::setOpener(*s.station, [&](const QUrl& url) {
        opened << url.toLocalFile();
        return opens;
    });
    struct Case {
        const char* page;
        const char* file;
    };
    for (const Case& c : {Case{"飞控波形", "HELP-数据波形.pdf"}, Case{"定时波形", "HELP-定时波形.pdf"},
                          Case{"基本收发", "HELP-基本收码.pdf"}, Case{"EXCEL", "HELP-EXCEL.pdf"},
                          Case{"飞控状态", "HELP-飞控状态.pdf"}}) {
        ASSERT_TRUE(s.w->showPage(c.page));
        QTest::mouseClick(s.bar().helpButton, Qt::LeftButton);
        QFile f(s.file(QString::fromUtf8(c.file)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        EXPECT_TRUE(f.read(5) == "%PDF-") << c.file;
        ASSERT_FALSE(opened.isEmpty());
        EXPECT_EQ(opened.last(), f.fileName());
    }
    // Where no program opens a PDF, the user learns where the file is.
    opens = false;
    const QString said = messageShownBy([&] { QTest::mouseClick(s.bar().helpButton, Qt::LeftButton); });
    EXPECT_TRUE(said.contains(opened.last())) << said.toStdString();
    const int before = QDir(s.dir.path()).entryList(QDir::Files).size();
    for (const char* page : {"程序设置", "MavLink"}) {
        s.w->showPage(page);
        QTest::mouseClick(s.bar().helpButton, Qt::LeftButton);
    }
    EXPECT_EQ(QDir(s.dir.path()).entryList(QDir::Files).size(), before);
    // Every document of the catalogue is carried by the program.
    int n = 0;
    const DocumentResource* docs = documentCatalogue(&n);
    for (int i = 0; i < n; ++i) EXPECT_TRUE(QFile::exists(documentResourcePath(docs[i].name))) << docs[i].name;
    QFile dt(documentResourcePath("ORQ_DT_C"));
    dt.open(QIODevice::ReadOnly);
    EXPECT_TRUE(dt.readAll().contains("#include \"ORQ_DT.h\""));
}

TEST(MainWindow, PagesComeFromTheTableInTabOrder) {
    Window s;
    QStringList top, wave, other;
    for (int i = 0; i < s.w->tabs->count(); ++i) top << s.w->tabs->tabText(i);
    EXPECT_EQ(top, QStringList({"基本收发", "高级收码", "数据波形", "飞控状态", "飞控设置", "飞行控制", "固件升级",
                                "其他功能", "程序设置"}));
    auto* waveTabs = s.w->findChild<QTabWidget*>("RzPageControl_wave");
    auto* otherTabs = s.w->findChild<QTabWidget*>("RzPageControl_otherfun");
    ASSERT_TRUE(waveTabs && otherTabs);
    for (int i = 0; i < waveTabs->count(); ++i) wave << waveTabs->tabText(i);
    for (int i = 0; i < otherTabs->count(); ++i) other << otherTabs->tabText(i);
    EXPECT_EQ(wave, QStringList({"飞控波形", "定时波形", "调参分析"}));
    EXPECT_EQ(other, QStringList({"EXCEL", "飞行记录", "二维波形", "MavLink", "CAM", "硬件测试", "帮助信息"}));
    // The nested page controls show their first page at start.
    EXPECT_EQ(waveTabs->currentIndex(), 0);
    EXPECT_EQ(otherTabs->currentIndex(), 0);
    // Exactly one page is the current one, and it follows the tabs.
    s.w->showPage("定时波形");
    int current = 0;
    for (const PageRow* row : registeredPages()) current += s.w->page(QString::fromUtf8(row->caption))->isCurrentPage();
    EXPECT_EQ(current, 1);
    EXPECT_TRUE(s.w->page("定时波形")->isCurrentPage());
    s.w->tabs->setCurrentIndex(0);
    EXPECT_TRUE(s.w->page("基本收发")->isCurrentPage());
    EXPECT_FALSE(s.w->page("定时波形")->isCurrentPage());
}

TEST(MainWindow, ResizeBandsOfTheRim) {
    struct Case {
        int x, y, side;
    };
    for (const Case& c : {Case{8, 8, 4}, Case{0, 0, 4}, Case{4, 300, 1}, Case{4, 695, 7}, Case{500, 3, 3},
                          Case{500, 695, 6}, Case{1145, 2, 5}, Case{1146, 300, 2}, Case{1150, 700, 8},
                          Case{500, 300, 0}, Case{9, 9, 0}})
        EXPECT_EQ(resizeSideAt(c.x, c.y, 1150, 700), c.side) << c.x << "," << c.y;
}

TEST(MainWindow, HidIdentificationAtStartOnShowAndSearch) {
    const HidDeviceInfo board{"/dev/hidraw0", 0x0483, 0xA004, "Zerava"}, other{"/dev/hidraw1", 0x1234, 0x5678, "mouse"};
    std::vector<HidDeviceInfo> bus = {other, board, other};
    Window s;
    ProgramSettingsPage& p = s.settings();
    p.hidEnumerator = [&] { return bus; };
    p.refreshHidDevices();
    p.identifyHidDevice();
    EXPECT_EQ(p.hidVid->text(), "1234");
    p.hidBox->setCurrentIndex(1);
    s.w->showPage("程序设置");  // showing the page identifies the selected device
    EXPECT_EQ(p.hidVid->text(), "0483");
    EXPECT_EQ(p.hidName->text(), "ORQZerava飞控");
    EXPECT_EQ(s.station->linkSettings().hidPath, "/dev/hidraw0");
    EXPECT_EQ(s.station->linkSettings().hidPid, "A004");
    bus = {board, other, other};
    p.hidBox->setCurrentIndex(1);
    QTest::mouseClick(p.hidSearch, Qt::LeftButton);  // tries the third, then the first
    EXPECT_EQ(p.hidBox->currentIndex(), 0);
    EXPECT_EQ(p.hidVid->text(), "0483");
    EXPECT_EQ(p.hidPid->text(), "A004");
    EXPECT_EQ(p.hidName->text(), "ORQZerava飞控");
}

TEST(MainWindow, PortListIsFilledAtStartAndFollowsAdapters) {
    Window s;
    ProgramSettingsPage& p = s.settings();
    QStringList system = {"/dev/ttyUSB0"};
    ports(*s.station).enumerate = [&] { return system; };
    p.portBox->setEditText("");  // nothing chosen yet
    ports(*s.station).rescan();
    EXPECT_EQ(p.portBox->count(), 1);
    EXPECT_EQ(p.portBox->currentText(), "/dev/ttyUSB0");
    // An adapter plugged in later appears without opening the list; the
    // chosen port stays chosen.
    system = {"/dev/ttyACM0", "/dev/ttyUSB0"};
    ports(*s.station).rescan();
    EXPECT_EQ(p.portBox->count(), 2);
    EXPECT_EQ(p.portBox->currentText(), "/dev/ttyUSB0");
    // A typed path (a pseudo-terminal is never listed) survives a rescan.
    p.portBox->setEditText("/dev/pts/7");
    system = {"/dev/ttyACM0"};
    ports(*s.station).rescan();
    EXPECT_EQ(p.portBox->currentText(), "/dev/pts/7");
    EXPECT_EQ(s.station->linkSettings().port, "/dev/pts/7");
}

TEST(MainWindow, SplashNoticeAndHelpPage) {
    QString opened;
    SplashWindow splash([&](const QString& a) { opened = a; });
    splash.show();
    splash.finishAnimations();
    EXPECT_DOUBLE_EQ(splash.layerRotation(), 0);
    EXPECT_DOUBLE_EQ(splash.titleX(), 90);
    EXPECT_DOUBLE_EQ(splash.enterOpacity(), 1);
    QTest::mouseClick(&splash, Qt::LeftButton, {}, splash.textRect(0).center().toPoint());
    EXPECT_EQ(opened, address::kSite);
    QTest::mouseClick(&splash, Qt::LeftButton, {}, splash.textRect(3).center().toPoint());
    EXPECT_EQ(splash.result(), QDialog::Accepted);

    Window s;
    s.w->showPage("程序设置");
    auto* notice = s.w->findChild<QPushButton*>("btn_attention");
    ASSERT_NE(notice, nullptr);
    QTest::mouseClick(notice, Qt::LeftButton);
    QTest::mouseClick(notice, Qt::LeftButton);
    EXPECT_EQ(s.w->findChildren<NoticeWindow*>().size(), 2);  // a new one per click, none modal
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    s.w->showPage("帮助信息");
    auto* open = s.w->findChild<QPushButton*>("btn_open_example");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(messageShownBy([&] { QTest::mouseClick(open, Qt::LeftButton); }),
              "示例代码仅供参考，具体使用还请参考协议和对应下位机程序！");
    // The site link of the station leads to its own help page.
    s.w->showPage("飞控状态");
    s.station->OpenWebLink(address::kSite);
    EXPECT_EQ(s.w->activeSubCaption(), "帮助信息");
}

TEST(MainWindow, ReadDeviceInfoAndTheLogPanelHotSpot) {
    Window s;
    FakeHidPort* hid = openFakeHid(*s.station);
    ASSERT_NE(hid, nullptr);
    s.w->showPage("程序设置");
    QTest::mouseClick(s.settings().readInfoButton, Qt::LeftButton);
    ASSERT_EQ(hid->written.size(), 2u);  // two identical version requests
    const Bytes want = buildCmd2(cmd2::READ_VERSION);
    for (const auto& r : hid->written) EXPECT_EQ(Bytes(r.begin() + 2, r.begin() + 2 + static_cast<long>(want.size())), want);
    // The answer fills the device information labels.
    const uint8_t ver[9] = {4, 0x00, 0x64, 0x00, 0xD2, 0x01, 0x90, 0x00, 0x69};
    s.feed(buildReportFrame(fn::VER, ver, sizeof ver));
    const QString dot = QLocale::system().decimalPoint();
    EXPECT_EQ(s.settings().hardwareName->text(), "硬件名称：ORQZerava飞控");
    EXPECT_EQ(s.settings().hardwareVersion->text(), "硬件版本：V1" + dot + "00");
    EXPECT_EQ(s.settings().softwareVersion->text(), "软件版本：V2" + dot + "10");
    EXPECT_EQ(s.settings().protocolVersion->text(), "软件协议版本：V4" + dot + "00");

    EXPECT_FALSE(s.w->logPanelOpen());  // starts collapsed
    QTest::mouseClick(s.bar().logToggle, Qt::LeftButton);
    EXPECT_TRUE(s.w->logPanelOpen());
    QTest::mouseClick(s.bar().logToggle, Qt::LeftButton);
    EXPECT_FALSE(s.w->logPanelOpen());
}

TEST(MainWindow, StatusBarVoltageCaption) {
    const QString dot = QLocale::system().decimalPoint();
    EXPECT_EQ(StatusBar::voltageCaption(0), "0" + dot + "00V");
    EXPECT_EQ(StatusBar::voltageCaption(11.1f), "11" + dot + "10V");  // POWER 1110 on the wire
    EXPECT_EQ(StatusBar::voltageCaption(1234.5f), "1234" + dot + "50V");  // never a group separator
}

TEST(MainWindow, CommandLine) {
    struct Case {
        QStringList args;
        int result;
        bool fast, demo;
    };
    const QString prog = "orq-station";
    for (const Case& c : {Case{{prog}, 0, false, false}, Case{{prog, "-fast"}, 0, true, false},
                          Case{{prog, "--demo", "-fast"}, 0, false, true},  // second place: no effect
                          Case{{prog, "-fast", "--demo"}, 0, true, true}, Case{{prog, "--bogus"}, 2, false, false},
                          Case{{prog, "--after"}, 2, false, false}, Case{{prog, "--after", "x"}, 2, false, false},
                          Case{{prog, "--help"}, -1, false, false}, Case{{prog, "--version"}, -1, false, false},
                          Case{{prog, "--language", "en"}, 0, false, false}, Case{{prog, "--language", "fr"}, 2, false, false},
                          Case{{prog, "--language"}, 2, false, false}}) {
        StartOptions o;
        QString err;
        EXPECT_EQ(parseStartOptions(c.args, &o, &err), c.result) << c.args.join(' ').toStdString();
        if (c.result == 0) {
            EXPECT_EQ(o.fast, c.fast) << c.args.join(' ').toStdString();
            EXPECT_EQ(o.demo, c.demo);
        }
    }
    StartOptions o;
    QString err;
    ASSERT_EQ(parseStartOptions({prog, "--screenshot", "s.png", "--page", "飞控状态", "--after", "500"}, &o, &err), 0);
    EXPECT_TRUE(o.fast);  // a screenshot does not wait for the splash
    EXPECT_EQ(o.page, "飞控状态");
    EXPECT_EQ(o.afterMs, 500);
}

TEST(MainWindow, ReadOutsDimWhileTheRecordIsNotLive) {
    Window s;
    StatusPage* page = s.w->page<StatusPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(waitFor(1000, [&] { return page->stale(); }));  // no link: nothing is live
    EXPECT_TRUE(page->rollValue->property("stale").toBool());
    EXPECT_TRUE(page->indicator->dimmed());
    SimProcess sim({});
    s.settings().portBox->setEditText(QString::fromStdString(sim.path()));
    s.settings().baudBox->setCurrentIndex(4);
    QTest::mouseClick(s.bar().linkButton, Qt::LeftButton);
    ASSERT_TRUE(link(*s.station).Link_OK);
    // Live, and showing a roll of the board's (its first frames may say 0.0).
    EXPECT_TRUE(waitFor(3000, [&] {
        return !page->stale() && !s.bar().voltage->dimmed() && page->rollValue->text() != "0.0";
    }));
    EXPECT_FALSE(page->sensor[0]->property("stale").toBool());
    EXPECT_FALSE(page->indicator->dimmed());
    EXPECT_FALSE(s.bar().voltage->dimmed());
    // The board goes away: the last values stay, greyed.
    sim.kill();
    EXPECT_TRUE(waitFor(3000, [&] { return page->stale() && s.bar().voltage->dimmed(); }));
    const QString roll = page->rollValue->text();
    waitTicks(*s.station, 3);
    EXPECT_EQ(page->rollValue->text(), roll);
    EXPECT_NE(roll, "0.0");
    EXPECT_TRUE(page->sensor[0]->property("stale").toBool());
    EXPECT_TRUE(s.bar().voltage->dimmed());
    EXPECT_TRUE(s.bar().armed->dimmed());
}

// Said in the log once, and in a message box before the window goes:
// before, only a log line said it while the window disappeared.
TEST(MainWindow, SettingsThatCannotBeSavedAreSaidOnceInTheLogAndBeforeTheWindowCloses) {
    Window s;
    QDir(s.dir.path()).mkdir("MainSet.INI");  // a folder where the file should go
    const QString box = messageShownBy([&] { s.w->close(); });
    EXPECT_TRUE(box.contains("以下设置未能保存")) << box.toStdString();
    EXPECT_TRUE(box.contains(s.file("MainSet.INI"))) << box.toStdString();
    EXPECT_TRUE(box.contains("这是一个文件夹")) << box.toStdString();
    EXPECT_EQ(messageShownBy([&] { s.w->close(); }), "");  // a second attempt says nothing new
    QStringList said;
    for (const QString& l : s.logLines())
        if (l.startsWith("无法保存设置文件")) said << l;
    ASSERT_EQ(said.size(), 1) << s.logLines().join("|").toStdString();
    EXPECT_TRUE(said[0].contains(s.file("MainSet.INI"))) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains("这是一个文件夹")) << said[0].toStdString();
}

TEST(MainWindow, ASettingsFileTooLargeIsRefusedAndTheDefaultsUsed) {
    Window s;
    s.w->close();
    {
        QFile f(s.file("MainSet.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[COM_SET]\r\nCOM_Baud=6\r\n");
        const QByteArray filler(1 << 20, '\n');
        for (int i = 0; i < 2; ++i) f.write(filler);
    }
    s.restart();
    EXPECT_EQ(s.settings().baudBox->currentText(), "1200");  // the default, not the file's 6
    int said = 0;
    for (const QString& l : s.logLines()) said += l.contains("设置文件未能读取") && l.contains("超过 1 MiB");
    EXPECT_EQ(said, 1) << s.logLines().join("|").toStdString();
    // A binary file in place of RX2SET.INI, which two pages read: said once
    // (before, not at all).
    s.w->close();
    {
        QFile f(s.file("RX2SET.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16).repeated(100));
    }
    s.restart();
    said = 0;
    for (const QString& l : s.logLines()) said += l.contains(s.file("RX2SET.INI")) && l.contains("不是文本文件");
    EXPECT_EQ(said, 1) << s.logLines().join("|").toStdString();
}
