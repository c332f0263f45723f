// "飞控波形" on a station of its own, headless, through its real widgets:
// the chart view the waveform pages share, driven by decoded frames.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <qcustomplot.h>

#include "commands.h"
#include "flight_wave_page.h"
#include "frames.h"
#include "wave_settings_dialog.h"
#include "wave_view.h"
#include "fit_check.h"
#include "page_alone.h"
#include "senser_frame.h"

using namespace orq;
using namespace orq::test;

namespace {

Bytes status(int16_t roll) {
    const uint8_t p[12] = {static_cast<uint8_t>(roll >> 8), static_cast<uint8_t>(roll), 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    return buildReportFrame(fn::STATUS, p, sizeof p);
}
std::string readAll(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Flight : PageAlone<FlightWavePage> {
    WaveView& view() { return *page.view; }
    QCustomPlot& plot() { return *page.view->plot; }
    void settle() {
        view().redrawNow();
        plot().replot(QCustomPlot::rpImmediateRefresh);
    }
    // A drag across the chart from one point to another (chart pixels).
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(&plot(), Qt::LeftButton, {}, from);
        QTest::mouseMove(&plot(), (from + to) / 2);
        QTest::mouseMove(&plot(), to);
        QTest::mouseRelease(&plot(), Qt::LeftButton, {}, to);
    }
};

}  // namespace

TEST(FlightWave, ModesStageWhatTheFramesCarry) {
    Flight s;
    EXPECT_EQ(s.page.mode(), WaveMode::Off);  // "关" at start
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s.view().legendBox[i]->isChecked(), i < 3) << i;
    s.feed(senser(10));
    EXPECT_EQ(s.view().history.points(), 0u);  // off: nothing

    QTest::mouseClick(s.page.flightButton, Qt::LeftButton);
    EXPECT_EQ(s.page.mode(), WaveMode::Flight);
    EXPECT_EQ(s.view().titles()[9], "ROL");
    EXPECT_EQ(s.view().titles()[14], "GPS_LAT");
    // The first frame after a start takes x = 0 and is not plotted; STATUS
    // and SENSER then take turns on the x axis.
    for (int i = 0; i < 4; ++i) {
        s.feed(senser(static_cast<int16_t>(100 + i)));
        s.feed(status(static_cast<int16_t>(200 * i)));
    }
    const WaveCurve& acc = s.view().history.curve[0];
    const WaveCurve& rol = s.view().history.curve[9];
    ASSERT_EQ(acc.size(), 3u);
    ASSERT_EQ(rol.size(), 4u);
    EXPECT_EQ(acc.x(0), 2);
    EXPECT_EQ(acc.y(0), 101);
    EXPECT_EQ(rol.x(0), 1);
    EXPECT_EQ(rol.x(1), 3);
    EXPECT_FLOAT_EQ(rol.y(1), 2.0f);
    EXPECT_EQ(s.page.feed.WAVE_XCNT, 8);

    // User mode: the titles change, the points and the count go on.
    QTest::mouseClick(s.page.userButton, Qt::LeftButton);
    EXPECT_EQ(s.view().titles()[0], "Series1");
    QTest::mouseClick(s.page.offButton, Qt::LeftButton);
    EXPECT_EQ(s.view().titles()[0], "Series1");  // "关" leaves the titles
    s.feed(senser(5));
    EXPECT_EQ(acc.size(), 3u);
    EXPECT_EQ(s.page.feed.WAVE_XCNT, 8);

    // "清除缓存": every curve empty, the count at 0.
    s.station.clearBuffers();
    EXPECT_EQ(s.view().history.points(), 0u);
    EXPECT_EQ(s.page.feed.WAVE_XCNT, 0);
}

TEST(FlightWave, FollowScrollAndPageWidthOnTheRealControls) {
    Flight s;
    s.page.setMode(WaveMode::Flight);
    for (int i = 0; i < 1601; ++i) s.feed(senser(static_cast<int16_t>(i)));
    EXPECT_EQ(s.page.feed.WAVE_XCNT, 1601);
    s.view().followStep();
    s.settle();
    EXPECT_EQ(s.view().shownMin(), 101);
    EXPECT_EQ(s.view().shownMax(), 1601);
    EXPECT_EQ(s.view().scroll->maximum(), 101);
    // Dragging the bar back a page stops following.
    for (int i = 0; i < 2000; ++i) s.feed(senser(static_cast<int16_t>(i)));
    s.view().followStep();
    s.view().scroll->setValue(0);  // as the user's drag does
    s.settle();
    EXPECT_FALSE(s.view().paging.follow);
    EXPECT_EQ(s.view().shownMin(), 0);
    s.feed(senser(1));
    s.view().followStep();
    s.settle();
    EXPECT_EQ(s.view().shownMin(), 0);
    // Not following is shown, and the End key (or the button, or the mode
    // chosen again) brings the newest page back.
    EXPECT_TRUE(s.view().followButton->isVisible());
    QTest::keyClick(&s.plot(), Qt::Key_End);
    s.settle();
    EXPECT_TRUE(s.view().paging.follow);
    EXPECT_FALSE(s.view().followButton->isVisible());
    EXPECT_EQ(s.view().shownMax(), 3602);
    s.view().scroll->setValue(0);
    s.settle();
    ASSERT_FALSE(s.view().paging.follow);
    QTest::mouseClick(s.page.flightButton, Qt::LeftButton);
    s.settle();
    EXPECT_TRUE(s.view().paging.follow);
    EXPECT_EQ(s.view().shownMax(), 3602);
    s.view().scroll->setValue(0);
    s.settle();
    QTest::mouseClick(s.view().followButton, Qt::LeftButton);
    EXPECT_TRUE(s.view().paging.follow);
    // The page width field, with Enter.
    s.view().pageWidth->clear();
    QTest::keyClicks(s.view().pageWidth, "3000");
    QTest::keyClick(s.view().pageWidth, Qt::Key_Return);
    s.settle();
    EXPECT_EQ(s.view().paging.pagenum, 3000);
    EXPECT_EQ(s.view().shownMax(), 3602);
    EXPECT_EQ(s.view().shownMin(), 602);
}

TEST(FlightWave, DrawnAgainOnlyWhenNewPointsChangeThePicture) {
    Flight s;
    s.page.setMode(WaveMode::Flight);
    QSignalSpy replots(&s.plot(), &QCustomPlot::afterReplot);
    auto step = [&] {
        replots.clear();
        s.view().followStep();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return replots.size() > 0;
    };
    for (int i = 0; i < 5000; ++i) s.feed(senser(static_cast<int16_t>(i)));
    EXPECT_TRUE(step());
    // Nothing new (no link, a quiet board): nothing drawn.
    EXPECT_FALSE(step());
    EXPECT_FALSE(step());
    // New points on the followed page are drawn.
    s.feed(senser(7));
    EXPECT_TRUE(step());
    EXPECT_EQ(s.view().shownMax(), 5001);
    // Paged back by the user, points far past the page change nothing on it.
    s.view().scroll->setValue(0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    for (int i = 0; i < 50; ++i) s.feed(senser(static_cast<int16_t>(i)));
    EXPECT_FALSE(step());
    EXPECT_EQ(s.view().shownMin(), 0);
    // Shown whole, every new point is.
    s.view().toggleShowAll();
    QCoreApplication::processEvents();
    s.feed(senser(3));
    EXPECT_TRUE(step());
}

TEST(FlightWave, ZoomUndoShowAllLegendMarksAndReadOut) {
    Flight s;
    s.page.setMode(WaveMode::Flight);
    for (int i = 0; i < 3000; ++i) s.feed(senser(static_cast<int16_t>(i % 500)));
    s.view().followStep();
    s.settle();
    const double min = s.view().shownMin(), max = s.view().shownMax();
    const QRect area = s.plot().axisRect()->rect();
    // A rectangle to the right zooms into it...
    s.drag(area.topLeft() + QPoint(100, 20), area.topLeft() + QPoint(300, 200));
    s.settle();
    EXPECT_TRUE(s.view().paging.zoomed());
    EXPECT_GT(s.view().shownMin(), min);
    EXPECT_LT(s.view().shownMax() - s.view().shownMin(), max - min);
    // ...one to the left undoes it: a page of the old width, ending at the
    // newest point (x 2999; the count is at 3000).
    s.drag(area.topLeft() + QPoint(300, 50), area.topLeft() + QPoint(100, 150));
    s.settle();
    EXPECT_FALSE(s.view().paging.zoomed());
    EXPECT_EQ(s.view().shownMax() - s.view().shownMin(), max - min);
    EXPECT_EQ(s.view().shownMax(), 2999);

    // "全显" twice: every point, then the newest page again.
    QTest::mouseClick(s.view().showAllButton, Qt::LeftButton);
    s.settle();
    EXPECT_EQ(s.view().shownMin(), 1);
    EXPECT_EQ(s.view().shownMax(), 2999);
    QTest::mouseClick(s.view().showAllButton, Qt::LeftButton);
    s.settle();
    EXPECT_EQ(s.view().shownMin(), 1499);
    EXPECT_EQ(s.view().shownMax(), 2999);

    // A double-click hides and shows the legend; "数值显示" lists the values.
    QTest::mouseDClick(&s.plot(), Qt::LeftButton, {}, area.center());
    EXPECT_FALSE(s.view().legendVisible());
    QTest::mouseDClick(&s.plot(), Qt::LeftButton, {}, area.center());
    EXPECT_TRUE(s.view().legendVisible());
    QTest::mouseClick(s.view().valuesButton, Qt::LeftButton);
    // The value whole; the title shortened where the column is narrow, whole
    // in the tooltip; the window keeps its width.
    EXPECT_TRUE(s.view().legendBox[0]->toolTip().startsWith("ACC_X  499")) << s.view().legendBox[0]->toolTip().toStdString();
    EXPECT_TRUE(s.view().legendBox[0]->text().contains("  499")) << s.view().legendBox[0]->text().toStdString();
    EXPECT_TRUE(misfits(&s.page).isEmpty()) << misfits(&s.page).join('\n').toStdString();

    // Ctrl+click on a curve labels its points; again takes them off.
    const WaveCurve& acc = s.view().history.curve[0];
    const size_t k = acc.size() - 100;
    const QPoint on(static_cast<int>(s.plot().xAxis->coordToPixel(static_cast<double>(acc.x(k)))),
                    static_cast<int>(s.plot().yAxis->coordToPixel(acc.y(k))));
    QTest::mouseClick(&s.plot(), Qt::LeftButton, Qt::ControlModifier, on);
    EXPECT_TRUE(s.view().marked(0));
    QTest::mouseClick(&s.plot(), Qt::LeftButton, Qt::ControlModifier, on);
    EXPECT_FALSE(s.view().marked(0));

    // The pointer read-out, and 0 when the pointer leaves.
    QTest::mouseMove(&s.plot(), area.center());
    EXPECT_NE(s.view().valX->text(), QLocale::system().toString(0.0, 'f', 2));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&s.plot(), &leave);
    EXPECT_EQ(s.view().valX->text(), "0" + QLocale::system().decimalPoint() + "00");

    // The read-out says "0.00" before the pointer ever entered too.
    Flight fresh;
    EXPECT_EQ(fresh.view().valX->text(), "0" + QLocale::system().decimalPoint() + "00");

    // Full screen, the screen's size (no window manager here), and back.
    QTest::mouseClick(s.view().fullButton, Qt::LeftButton);
    EXPECT_TRUE(s.view().fullScreen());
    EXPECT_EQ(s.plot().window()->size(), s.plot().window()->screen()->geometry().size());
    s.view().setFullScreen(false);
    EXPECT_FALSE(s.view().fullScreen());
    EXPECT_EQ(s.plot().parentWidget()->parentWidget(), &s.view());
}

TEST(FlightWave, SettingsDialogAppliesOnlyWhatIsValid) {
    Flight s;
    QString warned;
    bool stayedOpen = false;
    QTimer::singleShot(100, [&] {
        auto* d = qobject_cast<WaveSettingsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->zoom[3]->setValue(7);
        d->lineWidth->setEditText("abc");
        warned = messageShownBy([&] { QTest::mouseClick(d->okButton, Qt::LeftButton); });
        stayedOpen = d->isVisible();
        QTest::mouseClick(d->defaultsButton, Qt::LeftButton);
        d->pickColor = [](const QColor&) { return QColor(255, 0, 0); };
        QTest::mouseClick(d->colorButton[1], Qt::LeftButton);
        QTest::mouseClick(d->okButton, Qt::LeftButton);
    });
    QTest::mouseClick(s.view().settingsButton, Qt::LeftButton);
    EXPECT_TRUE(warned.contains("LineWith")) << warned.toStdString();
    EXPECT_TRUE(stayedOpen);
    // "默认" then OK: page width 1000, all points drawn, factors 1.
    EXPECT_EQ(s.view().paging.pagenum, 1000);
    EXPECT_TRUE(s.view().settings.drawAllPoints);
    EXPECT_EQ(s.view().settings.zoom[3], 1.0f);
    EXPECT_EQ(s.view().settings.color[1], 0x000000FFu);
    EXPECT_EQ(s.page.feed.WAVE_ZOOM[3], 1.0f);
}

TEST(FlightWave, ChartFilesExportsAndSettingsFile) {
    Flight s;
    s.page.setMode(WaveMode::Flight);
    for (int i = 0; i < 900; ++i) s.feed(senser(static_cast<int16_t>(i)));
    const QString chart = s.file("test");
    s.view().askSaveName = [&](const QString&, const QString& filter, const QString& suggested) {
        EXPECT_EQ(filter, "*.tee");
        EXPECT_TRUE(suggested.startsWith("WAVE(") && suggested.endsWith(").tee")) << suggested.toStdString();
        return chart;
    };
    // Files are written and read off the window's thread; each press says
    // what it did.
    QSignalSpy said(&s.view(), &WaveView::said);
    QTest::mouseClick(s.view().saveButton, Qt::LeftButton);
    ASSERT_TRUE(said.wait(5000));
    ASSERT_TRUE(QFile::exists(chart + ".tee"));  // the extension is added
    EXPECT_TRUE(said.last().at(0).toString().contains("test.tee")) << said.last().at(0).toString().toStdString();

    s.station.clearBuffers();
    s.view().askOpenName = [&](const QString&, const QString&) { return chart; };
    QTest::mouseClick(s.view().readButton, Qt::LeftButton);
    ASSERT_TRUE(said.wait(5000));
    EXPECT_EQ(s.view().history.curve[0].size(), 899u);
    EXPECT_EQ(s.page.feed.WAVE_XCNT, 899);  // new points go on after the loaded ones
    EXPECT_EQ(s.view().paging.scrollMax, 0);

    // A broken file is refused and the chart stays.
    std::ofstream(s.file("bad.tee").toStdString()) << "ORQCHART";
    s.view().askOpenName = [&](const QString&, const QString&) { return s.file("bad.tee"); };
    QString shown;
    s.view().message = [&](const QString& m) { shown = m; };
    QTest::mouseClick(s.view().readButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor(5000, [&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.contains("bad.tee")) << shown.toStdString();
    EXPECT_EQ(s.view().history.curve[0].size(), 899u);

    // The points as a table and the chart as a picture.
    s.view().askSaveName = [&](const QString&, const QString&, const QString&) { return s.file("wave"); };
    s.view().csvAction->trigger();
    ASSERT_TRUE(said.wait(5000));
    const std::string csv = readAll(s.file("wave.csv"));
    EXPECT_EQ(csv.substr(0, 41), "x,ACC_X,ACC_Y,ACC_Z,GYRO_X,GYRO_Y,GYRO_Z,");
    EXPECT_NE(csv.find("\r\n1,1,0,0,0,0,0,0,0,0,,,,,,,,,,,\r\n"), std::string::npos) << csv.substr(0, 300);
    s.view().pngAction->trigger();
    EXPECT_EQ(readAll(s.file("wave.png")).substr(1, 3), "PNG");

    // At close the zoom is undone and the settings written.
    s.view().legendBox[5]->setChecked(true);
    s.page.saveSettings();
    const std::string ini = readAll(s.file("WAVESET.INI"));
    EXPECT_NE(ini.find("[波形设置5]\r\nVisable=1\r\n"), std::string::npos);
    EXPECT_NE(ini.find("WAVE_PAGENUM=1500\r\n"), std::string::npos);
}
