// The main window, headless, driven through its real widgets.
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

#include "chrome.h"
#include "dialogs.h"
#include "documents.h"
#include "main_window.h"
#include "sim_process.h"
#include "station_fixture.h"
#include "commands.h"
#include "frames.h"

using namespace orq;

namespace {

struct Station : test::Station {
    QString settingsText() const {
        QFile f(dir.path() + "/MainSet.INI");
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    QStringList logLines() const { return w->RzRichEdit_log->toPlainText().split('\n', Qt::SkipEmptyParts); }
};

bool waitFor(int ms, const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

// Clicks a radio button on its indicator, where a click selects it.
void clickRadio(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

}  // namespace

TEST(MainWindow, FirstStartGivesTheDefaultsAndWritesThemAtClose) {
    Station s;
    MainWindow& w = *s.w;
    EXPECT_EQ(w.linkModeText(), "COM");
    EXPECT_EQ(w.cbb_baud->currentText(), "1200");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.nbe_tcp_ip[i]->value(), 255);
        EXPECT_EQ(w.nbe_udp_ip[i]->value(), 255);
    }
    EXPECT_EQ(w.nbe_tcp_port->value(), 0);
    EXPECT_TRUE(w.sSlider_datasumcheck->isChecked());
    EXPECT_FALSE(w.sSlider_mavlink->isChecked());
    EXPECT_EQ(w.rgp_3dmx->checkedId(), 0);
    EXPECT_EQ(w.activeCaption(), "飞控状态");
    EXPECT_TRUE(w.rx.rec.DATA_ERROR);
    const QStringList lines = s.logLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "欢迎使用ORQzu地面站！");
    EXPECT_TRUE(lines[1].startsWith("ORQ官网："));
    EXPECT_TRUE(lines[2].startsWith("ORQ论坛："));
    EXPECT_TRUE(lines[3].startsWith("ORQQQ讨论群："));
    w.close();
    EXPECT_EQ(s.settingsText(),
              "[LINK]\r\nMode=0\r\n[COM_SET]\r\nCOM_Baud=0\r\n[TCP_SET]\r\nIP_1=255\r\nIP_2=255\r\nIP_3=255\r\nIP_4=255\r\n"
              "Port=0\r\n[UDP_SET]\r\nIP_1=255\r\nIP_2=255\r\nIP_3=255\r\nIP_4=255\r\nPort=0\r\n[Data_Check]\r\n"
              "Enable=1\r\n[MAVLINK]\r\nEnable=0\r\n[3D]\r\nModel=0\r\n");
}

TEST(MainWindow, ChangedSettingsSurviveARestart) {
    Station s;
    s.w->showPage("程序设置");
    clickRadio(s.w->rdg_linkmode->button(3));
    s.w->cbb_baud->setCurrentIndex(6);
    QTest::mouseClick(s.w->sSlider_mavlink, Qt::LeftButton);
    QTest::mouseClick(s.w->sSlider_datasumcheck, Qt::LeftButton);
    clickRadio(s.w->rgp_3dmx->button(1));
    EXPECT_FALSE(s.w->rx.sw.sumCheck);
    EXPECT_TRUE(s.w->rx.sw.mavlink);
    s.restart();
    EXPECT_EQ(s.w->linkModeText(), "USB_HID");
    EXPECT_EQ(s.w->cbb_baud->currentText(), "500000");
    EXPECT_TRUE(s.w->sSlider_mavlink->isChecked());
    EXPECT_FALSE(s.w->sSlider_datasumcheck->isChecked());
    EXPECT_FALSE(s.w->rx.sw.sumCheck);
    EXPECT_EQ(s.w->rgp_3dmx->checkedId(), 1);

    // A rate typed by hand is not kept; an index outside the list selects nothing.
    s.w->cbb_baud->setEditText("57600");
    s.w->close();
    EXPECT_TRUE(s.settingsText().contains("COM_Baud=-1\r\n"));
    QFile f(s.dir.path() + "/MainSet.INI");
    f.open(QIODevice::WriteOnly);
    f.write("[LINK]\r\nMode=7\r\n[COM_SET]\r\nCOM_Baud=-1\r\n[3D]\r\nModel=5\r\n[Other]\r\nKeep=1\r\n");
    f.close();
    s.restart();
    EXPECT_EQ(s.w->cbb_baud->currentText(), "");
    EXPECT_EQ(s.w->rdg_linkmode->checkedId(), -1);
    EXPECT_EQ(s.w->rgp_3dmx->checkedId(), -1);
    s.w->close();
    EXPECT_TRUE(s.settingsText().contains("[Other]\r\nKeep=1\r\n"));  // other sections survive
    EXPECT_TRUE(s.settingsText().contains("Mode=-1\r\n"));
}

TEST(MainWindow, LinkButtonWithTcpOpensNothingAndABadRateIsExplained) {
    Station s;
    clickRadio(s.w->rdg_linkmode->button(1));
    QTest::mouseClick(s.w->btn_link, Qt::LeftButton);
    EXPECT_FALSE(s.w->link.Link_OK);
    EXPECT_EQ(s.w->btn_link->text(), "打开连接");
    EXPECT_EQ(s.w->RzLabel_linktype->text(), "COM:#\nBAUD:#");

    clickRadio(s.w->rdg_linkmode->button(0));
    s.w->nrDeviceBox_com->setEditText("/dev/null");
    s.w->cbb_baud->setEditText("fast");
    QString shown;
    QTimer::singleShot(100, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    QTest::mouseClick(s.w->btn_link, Qt::LeftButton);
    EXPECT_TRUE(shown.contains("“fast”")) << shown.toStdString();
    EXPECT_FALSE(s.w->link.Link_OK);
    EXPECT_EQ(s.logLines().size(), 4) << s.logLines().join("|").toStdString();  // nothing logged
}

TEST(MainWindow, SimulatedBoardCountsUpAndItsLossClosesTheLinkQuietly) {
    Station s;
    test::SimProcess sim({});
    ASSERT_TRUE(sim.ok());
    s.w->nrDeviceBox_com->setEditText(QString::fromStdString(sim.path()));
    s.w->cbb_baud->setCurrentIndex(4);
    QTest::mouseClick(s.w->btn_link, Qt::LeftButton);
    ASSERT_TRUE(s.w->link.Link_OK);
    EXPECT_EQ(s.w->btn_link->text(), "断开连接");
    EXPECT_FALSE(s.w->gpb_linkset->isEnabled());
    EXPECT_EQ(s.w->RzLabel_linktype->text(), QString::fromStdString("COM:" + sim.path() + "\nBAUD:115200"));
    // Within a second of the refresh's rhythm (20 ticks of 50 ms), counted in
    // ticks so that a loaded machine's late timers do not count against it.
    const qint64 opened = s.w->refreshTicks();
    EXPECT_TRUE(waitFor(5000, [&] {
        return s.w->RzGlyphStatus_sta_link->image() == GlyphLabel::LinkGood && s.w->rx.RX_BYTE_CNT > 0;
    }));
    EXPECT_LE(s.w->refreshTicks() - opened, 20);
    EXPECT_TRUE(s.w->RzLabel_rxtx->text().startsWith("RX:"));
    EXPECT_NE(s.w->RzLabel_rxtx->text(), "RX:0\nTX:0");
    EXPECT_TRUE(waitFor(1000, [&] { return s.w->RzGlyphStatus_dataerror->image() == GlyphLabel::DataOk; }));

    const int lines = s.logLines().size();
    sim.kill();
    EXPECT_TRUE(waitFor(2000, [&] { return !s.w->link.Link_OK; }));
    EXPECT_EQ(s.w->btn_link->text(), "打开连接");
    EXPECT_TRUE(s.w->gpb_linkset->isEnabled());
    EXPECT_EQ(s.logLines().size(), lines);
    const qint64 lost = s.w->refreshTicks();
    EXPECT_TRUE(waitFor(5000, [&] { return s.w->RzGlyphStatus_sta_link->image() == GlyphLabel::LinkBad; }));
    EXPECT_LE(s.w->refreshTicks() - lost, 21);

    // "清除缓存" restarts the counters.
    QTest::mouseClick(s.w->btn_clear, Qt::LeftButton);
    EXPECT_TRUE(waitFor(2000, [&] { return s.w->RzLabel_rxtx->text() == "RX:0\nTX:0"; }));
    EXPECT_TRUE(s.w->RzRichEdit_log->toPlainText().isEmpty());
}

TEST(MainWindow, LogLinesFromAWorkerThreadKeepTheirOrder) {
    Station s;
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) s.w->AddLog(QString("w%1").arg(i));
    });
    for (int i = 0; i < 50; ++i) QTest::qWait(1);
    worker.join();
    s.w->AddLog("end");
    QTest::qWait(20);
    const QStringList lines = s.logLines();
    ASSERT_EQ(lines.size(), 4 + 201);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(lines[4 + i], QString("w%1").arg(i));
    EXPECT_EQ(lines.last(), "end");
}

TEST(MainWindow, BannerHoldsEachLineFiveSecondsThenScrollsAgain) {
    Station s;
    Banner* b = s.w->RzMarqueeStatus1;
    QTest::qWait(5300);  // the welcome lines' hold ends
    EXPECT_TRUE(b->scrolling());
    s.w->AddLog("first");
    QTest::qWait(50);
    EXPECT_EQ(b->text(), "first");
    EXPECT_FALSE(b->scrolling());
    QTest::qWait(2000);
    s.w->AddLog("");  // an empty line empties the banner, and restarts the hold
    QElapsedTimer held;
    held.start();
    QTest::qWait(3500);  // past the end of the first line's hold
    EXPECT_EQ(b->text(), "");
    EXPECT_FALSE(b->scrolling());
    EXPECT_TRUE(waitFor(4000, [&] { return b->scrolling(); }));
    EXPECT_GE(held.elapsed(), 4990);
    EXPECT_NE(b->text(), "");
}

TEST(MainWindow, HelpButtonOpensTheDocumentOfTheActivePage) {
    Station s;
    struct Case {
        const char* page;
        const char* file;
    };
    for (const Case& c : {Case{"飞控波形", "HELP-数据波形.pdf"}, Case{"定时波形", "HELP-定时波形.pdf"},
                          Case{"基本收发", "HELP-基本收码.pdf"}, Case{"EXCEL", "HELP-EXCEL.pdf"},
                          Case{"飞控状态", "HELP-飞控状态.pdf"}}) {
        ASSERT_TRUE(s.w->showPage(c.page));
        QTest::mouseClick(s.w->RzToolButton_help, Qt::LeftButton);
        QFile f(s.dir.path() + "/" + QString::fromUtf8(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        EXPECT_TRUE(f.read(5) == "%PDF-") << c.file;
    }
    const int before = QDir(s.dir.path()).entryList(QDir::Files).size();
    for (const char* page : {"程序设置", "MavLink"}) {
        s.w->showPage(page);
        QTest::mouseClick(s.w->RzToolButton_help, Qt::LeftButton);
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

TEST(MainWindow, ResizeBandsOfTheRim) {
    struct Case {
        int x, y, side;
    };
    for (const Case& c : {Case{8, 8, 4}, Case{0, 0, 4}, Case{4, 300, 1}, Case{4, 695, 7}, Case{500, 3, 3},
                          Case{500, 695, 6}, Case{1145, 2, 5}, Case{1146, 300, 2}, Case{1150, 700, 8},
                          Case{500, 300, 0}, Case{9, 9, 0}})
        EXPECT_EQ(resizeSideAt(c.x, c.y, 1150, 700), c.side) << c.x << "," << c.y;
}

TEST(MainWindow, HidIdentificationOnShowAndSearch) {
    Station s;
    const HidDeviceInfo board{"/dev/hidraw0", 0x0483, 0xA004, "Zerava"}, other{"/dev/hidraw1", 0x1234, 0x5678, "mouse"};
    std::vector<HidDeviceInfo> bus = {board, other, other};
    s.w->hidEnumerator = [&] { return bus; };
    s.w->setHidDevicesForTest(bus);
    s.w->nrDeviceBox_hid->setCurrentIndex(1);
    s.w->showPage("程序设置");  // showing the page identifies the selected device
    EXPECT_EQ(s.w->edt_hid_vid->text(), "1234");
    EXPECT_EQ(s.w->lbl_hid_hwname->text(), "未知");
    QTest::mouseClick(s.w->btn_hid_scan, Qt::LeftButton);  // tries the third, then the first
    EXPECT_EQ(s.w->nrDeviceBox_hid->currentIndex(), 0);
    EXPECT_EQ(s.w->edt_hid_vid->text(), "0483");
    EXPECT_EQ(s.w->edt_hid_pid->text(), "A004");
    EXPECT_EQ(s.w->lbl_hid_hwname->text(), "ORQZerava飞控");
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

    Station s;
    s.w->showPage("程序设置");
    QPushButton* notice = nullptr;
    for (auto* b : s.w->findChildren<QPushButton*>())
        if (b->text() == "特别提醒") notice = b;
    ASSERT_NE(notice, nullptr);
    QTest::mouseClick(notice, Qt::LeftButton);
    QTest::mouseClick(notice, Qt::LeftButton);
    EXPECT_EQ(s.w->findChildren<NoticeWindow*>().size(), 2);  // a new one per click, none modal
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    s.w->showPage("帮助信息");
    auto* open = s.w->findChild<QPushButton*>("btn_open_example");
    ASSERT_NE(open, nullptr);
    QString shown;
    QTimer::singleShot(100, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(shown, "示例代码仅供参考，具体使用还请参考协议和对应下位机程序！");
    // The site link of the station leads to its own help page.
    s.w->showPage("飞控状态");
    s.w->OpenWebLink(address::kSite);
    EXPECT_EQ(s.w->activeSubCaption(), "帮助信息");
}

TEST(MainWindow, ReadDeviceInfoAndTheLogPanelHotSpot) {
    Station s;
    FakeHidPort* hid = s.openFakeHid();
    ASSERT_NE(hid, nullptr);
    s.w->showPage("程序设置");
    QTest::mouseClick(s.w->btn_readinfo, Qt::LeftButton);
    ASSERT_EQ(hid->written.size(), 2u);  // two identical version requests
    const Bytes want = buildCmd2(cmd2::READ_VERSION);
    for (const auto& r : hid->written) EXPECT_EQ(Bytes(r.begin() + 2, r.begin() + 2 + static_cast<long>(want.size())), want);
    // The answer fills the device information labels.
    const uint8_t ver[9] = {4, 0x00, 0x64, 0x00, 0xD2, 0x01, 0x90, 0x00, 0x69};
    const Bytes report = buildReportFrame(fn::VER, ver, sizeof ver);
    s.feed(report);
    EXPECT_EQ(s.w->lbl_hw_type->text(), "硬件名称：ORQZerava飞控");
    EXPECT_EQ(s.w->lbl_hw_ver->text(), "硬件版本：V1.00");
    EXPECT_EQ(s.w->lbl_sw_ver->text(), "软件版本：V2.10");
    EXPECT_EQ(s.w->lbl_pt_ver->text(), "软件协议版本：V4.00");

    EXPECT_FALSE(s.w->logPanelOpen());  // starts collapsed
    QTest::mouseClick(s.w->findChild<QToolButton*>("btn_log"), Qt::LeftButton);
    EXPECT_TRUE(s.w->logPanelOpen());
    QTest::mouseClick(s.w->findChild<QToolButton*>("btn_log"), Qt::LeftButton);
    EXPECT_FALSE(s.w->logPanelOpen());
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
                          Case{{prog, "--help"}, -1, false, false}}) {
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
