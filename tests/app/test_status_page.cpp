// The status page: its refresh tick against a record filled by decoded
// frames, and the arithmetic of its instruments and 3-D view.
#include <QApplication>
#include <QEnterEvent>
#include <QMatrix4x4>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "commands.h"
#include "frames.h"
#include "main_window.h"
#include "status_logic.h"
#include "station_fixture.h"
#include "status_page.h"

using namespace orq;

namespace {

// Wraps a payload as a report frame for the given function code; the byte list is taken by value
// so callers can pass a brace list.
Bytes report(uint8_t fnCode, std::vector<uint8_t> p) { return buildReportFrame(fnCode, p.data(), p.size()); }
// Splits each value into two bytes, high byte first, keeping the low 16 bits: 1005 gives 0x03 0xED
// and -300 gives 0xFE 0xD4, so negative values reach the decoder as two's complement.
std::vector<uint8_t> be16(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int x : v) {
        out.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>(x & 0xFF));
    }
    return out;
}

// Adds a shortcut to the window's status page on top of the shared fixture; within this file the
// name hides the fixture's own Station.
struct Station : test::Station {
    StatusPage& page() { return *w->statusPage(); }
};

}  // namespace

TEST(StatusLogic, BarPercentagesRoundHalfToEven) {
    // Receiver values map 1000..2000 onto 0..100 in tenths: 1015 is 1.5 and 1025 is 2.5, and both
    // give 2; 999, 0 and 65535 fall outside the range and are clamped to 0 and 100.
    const std::pair<int, int> rc[] = {{999, 0}, {1000, 0}, {1005, 0}, {1015, 2}, {1025, 2}, {1500, 50}, {2000, 100}, {2001, 100}, {0, 0}, {65535, 100}};
    for (auto [v, p] : rc) EXPECT_EQ(receiverPercent(v), p) << v;
    // Motor values are a tenth of the input with no clamp, so 1200 gives 120 and -20 gives -2,
    // while 5 and 25 round to the even neighbours 0 and 2.
    const std::pair<int, int> moto[] = {{5, 0}, {15, 2}, {25, 2}, {1000, 100}, {1200, 120}, {-20, -2}};
    for (auto [v, p] : moto) EXPECT_EQ(motorPercent(v), p) << v;
}

TEST(StatusLogic, TextsAndGeometry) {
    EXPECT_EQ(flightModeText(0), "未知");
    EXPECT_EQ(flightModeText(1), "姿态");
    EXPECT_EQ(flightModeText(2), "定高");
    EXPECT_EQ(flightModeText(3), "定点");
    EXPECT_EQ(flightModeText(4), "未知");
    // The two parts are joined by character 13, a carriage return.
    EXPECT_EQ(gpsStatusText(3, 12), QString("STA:3") + QChar(13) + "SVN:12");
    EXPECT_EQ(fixShortText(0), "NO");
    EXPECT_EQ(fixShortText(3), "3D");
    EXPECT_EQ(fixStateText(3), "3D定位");
    // Each expected square has the smaller of width less 10 and height as its side and is centred:
    // 300 by 490 gives side 290 at x 5 and y (490-290)/2 = 100, and 500 by 300 gives side 300 at x
    // 100.
    EXPECT_EQ(indicatorGeometry(300, 490), QRect(5, 100, 290, 290));
    EXPECT_EQ(indicatorGeometry(500, 300), QRect(100, 0, 300, 300));
    EXPECT_EQ(indicatorGeometry(300, 491), QRect(5, 100, 290, 290));  // 100.5: halves round to even
    EXPECT_EQ(AttitudeIndicator::readout(3.14159), "3.14");
    EXPECT_EQ(AttitudeIndicator::readout(-0.5), "-0.50");
    // Whole pitch labels carry no decimals, while fractional ones keep theirs.
    EXPECT_EQ(AttitudeIndicator::pitchLabel(10), "10");
    EXPECT_EQ(AttitudeIndicator::pitchLabel(2.5), "2.5");
}

TEST(StatusLogic, ModelPivotTurnsYawThenPitchThenRoll) {
    // With roll 10, pitch 20 and yaw 30, as the status test feeds them, roll lands on y, pitch on
    // x with its sign flipped, and yaw on z.
    const PivotAngles p = pivotFor(10, 20, 30);
    EXPECT_FLOAT_EQ(p.x, -20);
    EXPECT_FLOAT_EQ(p.y, 10);
    EXPECT_FLOAT_EQ(p.z, 30);
    // The same turns as matrices, in the same order, give the same rotation.
    QMatrix4x4 m;
    // Rz(30)·Rx(-20)·Ry(10) applied to a vector turns it about y first, or equivalently about z
    // first and then about the body's own turned axes.
    m.rotate(30, 0, 0, 1);
    m.rotate(-20, 1, 0, 0);
    m.rotate(10, 0, 1, 0);
    for (const QVector3D v : {QVector3D(1, 0, 0), QVector3D(0, 1, 0), QVector3D(0, 0, 1), QVector3D(1, 2, 3)}) {
        const QVector3D a = p.q.rotatedVector(v), b = m.map(v);
        EXPECT_NEAR(a.x(), b.x(), 1e-5);
        EXPECT_NEAR(a.y(), b.y(), 1e-5);
        EXPECT_NEAR(a.z(), b.z(), 1e-5);
    }
    // Another order is another attitude.
    const QQuaternion rollFirst = QQuaternion::fromAxisAndAngle(0, 1, 0, 10) * QQuaternion::fromAxisAndAngle(1, 0, 0, -20) *
                                  QQuaternion::fromAxisAndAngle(0, 0, 1, 30);
    // The reversed product moves the x unit vector elsewhere by more than 0.01.
    EXPECT_GT((rollFirst.rotatedVector({1, 0, 0}) - p.q.rotatedVector({1, 0, 0})).length(), 0.01f);
}

TEST(StatusLogic, CameraDragAndWheel) {
    CameraRig rig;
    // The camera starts at z -2, x 25 and height -18.4472, the values these sums begin from.
    rig.press(100, 100);
    // A drag of +30 across and -10 down adds 30 to z and -10 to x.
    rig.dragRight(130, 90);
    EXPECT_FLOAT_EQ(rig.camerazZ, -2 + 30);
    EXPECT_FLOAT_EQ(rig.cameraxX, 25 - 10);
    // Moving from (130, 90) to (125, 95) is -5 and +5, so z becomes 23 and x becomes 20.
    rig.dragRight(125, 95);  // from the last position, not from the press
    EXPECT_FLOAT_EQ(rig.camerazZ, 23);
    EXPECT_FLOAT_EQ(rig.cameraxX, 20);
    // Each 120 wheel units move the height by 0.4, so -240 goes 0.8 back down, landing 0.4 below
    // the start.
    rig.wheel(120);
    EXPECT_NEAR(rig.camera1Y, -18.4472f + 0.4f, 1e-5);
    rig.wheel(-240);
    EXPECT_NEAR(rig.camera1Y, -18.4472f - 0.4f, 1e-5);
}

TEST(StatusPage, RefreshTickShowsTheDecodedRecord) {
    Station s;
    ASSERT_EQ(s.w->activeCaption(), "飞控状态");
    // 1000, 2000, 3000 and 500 become roll 10.0, pitch 20.0, yaw 30.0 and altitude 5.0 in
    // hundredths; the last two bytes are mode 2 and armed 1.
    s.feed(report(fn::STATUS, {0x03, 0xE8, 0x07, 0xD0, 0x0B, 0xB8, 0x00, 0x00, 0x01, 0xF4, 2, 1}));
    // 1234 and 1750 give 23 and 75, as 23.4 rounds down.
    s.feed(report(fn::RCDATA, be16({1005, 1015, 1500, 2001, 999, 1000, 2000, 1025, 1234, 1750})));
    s.feed(report(fn::MOTO, be16({5, 15, 1000, 1200, 0, 25, 500, 999})));
    s.feed(report(fn::SENSER, be16({-1, 2, 4096, 7, 8, 9, 300, -300, -400})));
    // 500 and 100 become barometric 5.00 and ultrasonic 1.00.
    s.feed(report(fn::SENSER2, {0x00, 0x00, 0x01, 0xF4, 0x00, 0x64}));
    s.feed(report(fn::POWER, be16({1110, 250})));
    // Latitude and longitude are in units of 1e-7 degrees (123456789 gives 12.3456789); altitude
    // 500, heading 3000 and speed 23 are in tenths.
    s.feed(report(fn::GPSDATA, {3, 12, 0x07, 0x5B, 0xCD, 0x15, 0x43, 0xE9, 0x87, 0x40, 0x01, 0xF4, 0x0B, 0xB8, 0x00, 0x17}));
    StatusPage& p = s.page();
    // Runs the refresh tick by hand so no timer wait is needed.
    p.tim_uiTimer();
    // Expectations use the system decimal point so they hold in any locale.
    const QString dot = QLocale::system().decimalPoint();
    EXPECT_EQ(p.RzLabel_flymodel->text(), "定高");
    EXPECT_EQ(p.RzLabel_armed->text(), "解锁");
    EXPECT_EQ(p.RzLabel_fast_rol->text(), "10" + dot + "0");
    EXPECT_EQ(p.RzLabel_fast_pit->text(), "20" + dot + "0");
    EXPECT_EQ(p.RzLabel_fast_yaw->text(), "30" + dot + "0");
    EXPECT_EQ(p.RzLabel_fast_alt->text(), "5" + dot + "0");
    EXPECT_FLOAT_EQ(p.pivot.x, -20);
    EXPECT_FLOAT_EQ(p.pivot.y, 10);
    EXPECT_FLOAT_EQ(p.pivot.z, 30);
    EXPECT_DOUBLE_EQ(p.indicator->roll(), 10);
    EXPECT_DOUBLE_EQ(p.altitude->position(), 5);
    EXPECT_EQ(p.indicator->skyColor(), QApplication::palette().color(QPalette::Highlight));
    const int rcWant[10] = {0, 2, 50, 100, 0, 0, 100, 2, 23, 75};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p.rcBar[i]->percent(), rcWant[i]) << i;
    EXPECT_EQ(p.rcValue[0]->text(), "1005");
    const int motoWant[8] = {0, 2, 100, 120, 0, 2, 50, 100};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.motoBar[i]->percent(), motoWant[i]) << i;
    EXPECT_EQ(p.motoValue[3]->text(), "1200");
    EXPECT_EQ(p.sensor[0]->text(), "-1");
    EXPECT_EQ(p.sensor[8]->text(), "-400");
    EXPECT_EQ(p.altBar->text(), "5" + dot + "00");
    EXPECT_EQ(p.altCsb->text(), "1" + dot + "00");
    EXPECT_EQ(p.voltage->text(), "11" + dot + "10");
    EXPECT_EQ(p.current->text(), "2" + dot + "50");
    // Nothing fed sets speed, so it shows its zero.
    EXPECT_EQ(p.speed[0]->text(), "0" + dot + "00");
    // Fourteen decimals expose the double's own rounding in the longitude.
    EXPECT_EQ(p.gpsLat->text(), "12" + dot + "34567890000000");
    EXPECT_EQ(p.gpsLng->text(), "113" + dot + "93779840000001");
    EXPECT_EQ(p.gpsAlt->text(), "50" + dot + "00");
    EXPECT_EQ(p.gpsYaw->text(), "300" + dot + "00");
    EXPECT_EQ(p.gpsSpd->text(), "2" + dot + "30");
    EXPECT_EQ(p.gpsSvn->text(), "12");
    EXPECT_EQ(p.gpsFix->text(), "3D定位");
    EXPECT_EQ(p.lbl_gps_state->text(), "3D");
    EXPECT_EQ(s.w->RzLabel_sta_gps->text(), "STA:3\nSVN:12");

    // An all-zero status gives mode 0, disarmed and a fixed sky colour in place of the palette
    // one.
    s.feed(report(fn::STATUS, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    p.tim_uiTimer();
    EXPECT_EQ(p.RzLabel_flymodel->text(), "未知");
    EXPECT_EQ(p.RzLabel_armed->text(), "锁定");
    EXPECT_EQ(p.indicator->skyColor(), QColor(0xB4, 0x80, 0xFF));
}

TEST(StatusPage, NothingIsRefreshedWhileThePageIsHidden) {
    Station s;
    StatusPage& p = s.page();
    QTest::qWait(120);
    EXPECT_TRUE(p.refreshing());
    // Switching pages must stop the refresh timer within a few milliseconds.
    s.w->showPage("程序设置");
    QTest::qWait(20);
    EXPECT_FALSE(p.refreshing());
    const QString gps = s.w->RzLabel_sta_gps->text();
    const QString roll = p.RzLabel_fast_rol->text();
    s.feed(report(fn::STATUS, {0x03, 0xE8, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    s.feed(report(fn::GPSDATA, {3, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QTest::qWait(150);
    // The labels read before the feed must stay unchanged until the page is shown again.
    p.tim_uiTimer();  // a stray tick with another page active does nothing
    EXPECT_EQ(p.RzLabel_fast_rol->text(), roll);
    EXPECT_EQ(s.w->RzLabel_sta_gps->text(), gps);
    s.w->showPage("飞控状态");
    EXPECT_TRUE(p.refreshing());
    QElapsedTimer t;
    t.start();
    while (s.w->RzLabel_sta_gps->text() != "STA:3\nSVN:9" && t.elapsed() < 3000) QTest::qWait(10);
    EXPECT_EQ(s.w->RzLabel_sta_gps->text(), "STA:3\nSVN:9");
}

TEST(StatusPage, CalibrationShortcutsAndBlinking) {
    Station s;
    FakeHidPort* hid = s.openFakeHid();
    ASSERT_NE(hid, nullptr);
    StatusPage& p = s.page();
    const uint8_t want[3] = {cmd1::ACC_CAL, cmd1::GYRO_CAL, cmd1::MAG_CAL};
    for (int i = 0; i < 3; ++i) {
        QTest::mouseDClick(p.calCaption[i], Qt::LeftButton);
        ASSERT_EQ(hid->written.size(), static_cast<size_t>(i + 1));
        const Bytes frame = buildCmd1(want[i]);
        // Each written HID report carries two leading bytes and then the six bytes of the
        // calibration command.
        EXPECT_EQ(Bytes(hid->written[i].begin() + 2, hid->written[i].begin() + 8), frame);
    }
    // Entering a caption starts its blinking and leaving stops it.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(p.calCaption[0], &enter);
    EXPECT_TRUE(p.calCaption[0]->blinking());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(p.calCaption[0], &leave);
    EXPECT_FALSE(p.calCaption[0]->blinking());
}

TEST(StatusPage, WithoutOpenGlThePageSaysWhyTheModelIsMissing) {
    Station s;
    Scene3DView* scene = s.page().scene;
    // In a test run without OpenGL the view stays inactive and shows a labelled reason in place of
    // the model.
    EXPECT_FALSE(scene->active());
    EXPECT_FALSE(scene->unavailableReason().isEmpty());
    auto* msg = scene->findChild<QLabel*>("scene3d_unavailable");
    ASSERT_NE(msg, nullptr);
    EXPECT_TRUE(msg->isVisible());
    // The 3-D model choice is harmless without a view.
    QTest::mouseClick(s.w->rgp_3dmx->button(1), Qt::LeftButton, {}, QPoint(6, s.w->rgp_3dmx->button(1)->height() / 2));
}
