// The status page on a station of its own: its refresh tick against a record
// filled by decoded frames, and the arithmetic of its instruments and 3-D
// view.
#include <QApplication>
#include <QButtonGroup>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMatrix4x4>
#include <QTest>
#include <gtest/gtest.h>

#include "commands.h"
#include "frames.h"
#include "instruments.h"
#include "number_text.h"
#include "scene3d.h"
#include "status_logic.h"
#include "status_page.h"
#include "widgets.h"
#include "page_alone.h"

using namespace orq;
using namespace orq::test;

namespace {

// Builds one report frame for the given function code. The payload vector is taken by value so
// that tests can pass a brace list inline.
Bytes report(uint8_t fnCode, std::vector<uint8_t> p) { return buildReportFrame(fnCode, p.data(), p.size()); }
// Writes each value as two bytes, high byte first, each masked to 8 bits, so negatives come out in
// two's complement: -1 gives FF FF and 4096 gives 10 00.
std::vector<uint8_t> be16(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int x : v) {
        out.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>(x & 0xFF));
    }
    return out;
}
// Big-endian four bytes: 500 gives 00 00 01 F4, and 123456 gives 00 01 E2 40.
std::vector<uint8_t> be32(int32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

using StatusAlone = PageAlone<StatusPage>;

}  // namespace

TEST(StatusLogic, BarPercentagesRoundHalfToEven) {
    // Receiver values map 1000..2000 onto 0..100 and clamp at both ends. Exact halves round to
    // even: 1005 gives 0.5, which becomes 0; 1015 gives 1.5, which becomes 2; 1025 gives 2.5,
    // which also becomes 2.
    const std::pair<int, int> rc[] = {{999, 0}, {1000, 0}, {1005, 0}, {1015, 2}, {1025, 2}, {1500, 50}, {2000, 100}, {2001, 100}, {0, 0}, {65535, 100}};
    for (auto [v, p] : rc) EXPECT_EQ(receiverPercent(v), p) << v;
    // Motor values are tenths with no clamp: 1200 shows 120 and -20 shows -2. The same
    // half-to-even rounding turns 5 into 0 and 25 into 2.
    const std::pair<int, int> moto[] = {{5, 0}, {15, 2}, {25, 2}, {1000, 100}, {1200, 120}, {-20, -2}};
    for (auto [v, p] : moto) EXPECT_EQ(motorPercent(v), p) << v;
}

TEST(StatusLogic, TextsAndGeometry) {
    EXPECT_EQ(flightModeText(0), "未知");
    EXPECT_EQ(flightModeText(1), "姿态");
    EXPECT_EQ(flightModeText(2), "定高");
    EXPECT_EQ(flightModeText(3), "定点");
    EXPECT_EQ(flightModeText(4), "未知");
    EXPECT_EQ(gpsStatusText(3, 12), QString("STA:3") + QChar(13) + "SVN:12");
    EXPECT_EQ(fixShortText(0), "NO");
    EXPECT_EQ(fixShortText(3), "3D");
    EXPECT_EQ(fixStateText(3), "3D定位");
    // The indicator is a centred square. In a 300×490 area the side is 290, placed 5 in from the
    // left and (490-290)/2 = 100 down. In a 500×300 area the side is the full height and the
    // square sits 100 in.
    EXPECT_EQ(indicatorGeometry(300, 490), QRect(5, 100, 290, 290));
    EXPECT_EQ(indicatorGeometry(500, 300), QRect(100, 0, 300, 300));
    EXPECT_EQ(indicatorGeometry(300, 491), QRect(5, 100, 290, 290));  // 100.5: halves round to even
    const QString dot = QLocale::system().decimalPoint();
    // Readouts always show two decimals with the system decimal point and no grouping.
    EXPECT_EQ(AttitudeIndicator::readout(3.14159), "3" + dot + "14");
    EXPECT_EQ(AttitudeIndicator::readout(-0.5), "-0" + dot + "50");
    EXPECT_EQ(AttitudeIndicator::readout(1234.5), "1234" + dot + "50");
    // Pitch labels drop trailing zeros, and -0.04 shows as plain 0 with no minus sign.
    EXPECT_EQ(AttitudeIndicator::pitchLabel(10), "10");
    EXPECT_EQ(AttitudeIndicator::pitchLabel(2.5), "2" + dot + "5");
    EXPECT_EQ(AttitudeIndicator::pitchLabel(-0.04), "0");
}

TEST(StatusLogic, CaptionSwingsThirtyToSixtyInFiveSecondsAndBack) {
    // The expectations trace one ten-second cycle: up from 30 to 60 over the first 5000 ms, then
    // down again over the next 5000 ms.
    EXPECT_NEAR(captionSwingAngle(0), 30, 1e-9);
    EXPECT_NEAR(captionSwingAngle(2500), 45, 1e-9);
    EXPECT_NEAR(captionSwingAngle(5000), 60, 1e-9);
    EXPECT_NEAR(captionSwingAngle(7500), 45, 1e-9);
    EXPECT_NEAR(captionSwingAngle(10000), 30, 1e-9);
    EXPECT_LT(captionSwingAngle(1000), captionSwingAngle(4000));  // rising on the way there
    EXPECT_GT(captionSwingAngle(6000), captionSwingAngle(9000));  // falling on the way back
}

// The scene keeps to about a tenth of a core: a fast renderer draws at
// every tick, a slow one every few ticks, and the stride comes back down
// once frames get cheap again, without flickering at the edge.
TEST(StatusLogic, TheSceneIsRenderedLessOftenWhereRenderingIsSlow) {
    // Each case gives a steady render cost in ms and the stride expected once a hundred renders
    // have set it. With a 50 ms tick and about a tenth of a core, each tick's share is about 5 ms.
    // The stride is the fewest ticks whose shares cover the cost: 7 needs 2, 12 needs 3, 19 needs
    // 4. At 80 the stride still stays at 4.
    struct Case {
        double ms;
        int stride;
    } cases[] = {{0.5, 1}, {4.9, 1}, {7, 2}, {12, 3}, {19, 4}, {80, 4}};
    for (const Case& c : cases) {
        RenderPacer p(50);
        for (int i = 0; i < 100; ++i) p.rendered(c.ms);
        EXPECT_EQ(p.stride(), c.stride) << c.ms;
        int due = 0;
        // Over 40 ticks the pacer renders on 40/stride of them: 40, 20, 13 and 10.
        for (qint64 t = 1; t <= 40; ++t) due += p.due(t) ? 1 : 0;
        EXPECT_EQ(due, 40 / c.stride) << c.ms;
    }
    RenderPacer p(50);
    p.rendered(0);  // nothing rendered yet: no verdict
    EXPECT_EQ(p.stride(), 1);
    for (int i = 0; i < 100; ++i) p.rendered(9);
    EXPECT_EQ(p.stride(), 2);
    // Hysteresis: 4.5 ms would fit a stride of 1, but it lies too close to the limit to step down.
    // Only 2 ms brings the stride back to 1.
    for (int i = 0; i < 100; ++i) p.rendered(4.5);  // fits in one tick's share, but only just
    EXPECT_EQ(p.stride(), 2);
    for (int i = 0; i < 100; ++i) p.rendered(2);
    EXPECT_EQ(p.stride(), 1);
}

TEST(StatusLogic, ModelPivotTurnsYawThenPitchThenRoll) {
    // The second argument is negated and becomes the x angle, the first becomes y and the third
    // becomes z.
    const PivotAngles p = pivotFor(10, 20, 30);
    EXPECT_FLOAT_EQ(p.x, -20);
    EXPECT_FLOAT_EQ(p.y, 10);
    EXPECT_FLOAT_EQ(p.z, 30);
    // The same turns as matrices, in the same order, give the same rotation.
    QMatrix4x4 m;
    // Successive QMatrix4x4::rotate calls post-multiply. A vector is therefore turned about y
    // first, then about x, then about z, and the quaternion must match that.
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
    // Reversing the order moves the unit x vector by more than 0.01, so the order is tested and
    // not only the angles.
    EXPECT_GT((rollFirst.rotatedVector({1, 0, 0}) - p.q.rotatedVector({1, 0, 0})).length(), 0.01f);
}

TEST(StatusLogic, CameraDragAndWheel) {
    CameraRig rig;
    rig.press(100, 100);
    // A drag adds its x movement to camerazZ, which starts at -2, and its y movement to cameraxX,
    // which starts at 25. From (100,100) to (130,90) that gives -2+30 = 28 and 25-10 = 15.
    rig.dragRight(130, 90);
    EXPECT_FLOAT_EQ(rig.camerazZ, -2 + 30);
    EXPECT_FLOAT_EQ(rig.cameraxX, 25 - 10);
    rig.dragRight(125, 95);  // from the last position, not from the press
    EXPECT_FLOAT_EQ(rig.camerazZ, 23);
    EXPECT_FLOAT_EQ(rig.cameraxX, 20);
    // Each wheel step of 120 moves camera1Y by 0.4 from its start of -18.4472. So +120 and then
    // -240 leave it 0.4 below the start.
    rig.wheel(120);
    EXPECT_NEAR(rig.camera1Y, -18.4472f + 0.4f, 1e-5);
    rig.wheel(-240);
    EXPECT_NEAR(rig.camera1Y, -18.4472f - 0.4f, 1e-5);
}

TEST(StatusPage, RefreshTickShowsTheDecodedRecord) {
    StatusAlone s;
    // Roll, pitch and yaw are sent in hundredths of a degree (1000 is 10.0), followed by altitude
    // in hundredths (500 is 5.0). Then come flight mode 2 and armed flag 1.
    std::vector<uint8_t> status = be16({1000, 2000, 3000});
    for (uint8_t b : be32(500)) status.push_back(b);
    status.push_back(2);
    status.push_back(1);
    s.feed(report(fn::STATUS, status));
    s.feed(report(fn::RCDATA, be16({1005, 1015, 1500, 2001, 999, 1000, 2000, 1025, 1234, 1750})));
    s.feed(report(fn::MOTO, be16({5, 15, 1000, 1200, 0, 25, 500, 999})));
    s.feed(report(fn::SENSER, be16({-1, 2, 4096, 7, 8, 9, 300, -300, -400})));
    s.feed(report(fn::SENSER2, {0x00, 0x00, 0x01, 0xF4, 0x00, 0x64}));
    s.feed(report(fn::POWER, be16({1110, 250})));
    s.feed(report(fn::GPSDATA, {3, 12, 0x07, 0x5B, 0xCD, 0x15, 0x43, 0xE9, 0x87, 0x40, 0x01, 0xF4, 0x0B, 0xB8, 0x00, 0x17}));
    StatusPage& p = s.page;
    p.refreshTick();
    const QString dot = QLocale::system().decimalPoint();
    EXPECT_EQ(p.flightMode->text(), "定高");
    EXPECT_EQ(p.armed->text(), "解锁");
    EXPECT_EQ(p.rollValue->text(), "10" + dot + "0");
    EXPECT_EQ(p.pitchValue->text(), "20" + dot + "0");
    EXPECT_EQ(p.yawValue->text(), "30" + dot + "0");
    EXPECT_EQ(p.altitudeValue->text(), "5" + dot + "0");
    EXPECT_FLOAT_EQ(p.pivot.x, -20);
    EXPECT_FLOAT_EQ(p.pivot.y, 10);
    EXPECT_FLOAT_EQ(p.pivot.z, 30);
    EXPECT_DOUBLE_EQ(p.indicator->roll(), 10);
    EXPECT_DOUBLE_EQ(p.altitude->position(), 5);
    // While armed, the sky takes the palette's highlight colour. The zero status below switches it
    // to a fixed colour.
    EXPECT_EQ(p.indicator->skyColor(), QApplication::palette().color(QPalette::Highlight));
    // Value 1234 gives 23.4, which becomes 23, and 1750 gives 75. Motor value 999 gives 99.9,
    // which rounds to 100.
    const int rcWant[10] = {0, 2, 50, 100, 0, 0, 100, 2, 23, 75};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p.rcBar[i]->percent(), rcWant[i]) << i;
    EXPECT_EQ(p.rcValue[0]->text(), "1005");
    const int motoWant[8] = {0, 2, 100, 120, 0, 2, 50, 100};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.motoBar[i]->percent(), motoWant[i]) << i;
    EXPECT_EQ(p.motoValue[3]->text(), "1200");
    EXPECT_EQ(p.sensor[0]->text(), "-1");
    EXPECT_EQ(p.sensor[8]->text(), "-400");
    // The second sensor frame carries a 32-bit and a 16-bit value in hundredths: 500 shows 5.00
    // and 100 shows 1.00. Power 1110 shows 11.10.
    EXPECT_EQ(p.altBar->text(), "5" + dot + "00");
    EXPECT_EQ(p.altCsb->text(), "1" + dot + "00");
    EXPECT_EQ(p.voltage->text(), "11" + dot + "10");
    EXPECT_EQ(p.current->text(), "2" + dot + "50");
    EXPECT_EQ(p.speed[0]->text(), "0" + dot + "00");
    EXPECT_EQ(p.gpsLat->text(), "12" + dot + "3456789");
    EXPECT_EQ(p.gpsLng->text(), "113" + dot + "9377984");
    EXPECT_EQ(p.gpsAlt->text(), "50" + dot + "00");
    EXPECT_EQ(p.gpsYaw->text(), "300" + dot + "00");
    EXPECT_EQ(p.gpsSpd->text(), "2" + dot + "30");
    EXPECT_EQ(p.gpsSvn->text(), "12");
    EXPECT_EQ(p.gpsFix->text(), "3D定位");
    EXPECT_EQ(p.gpsState->text(), "3D");
    EXPECT_EQ(s.station.gpsStatusText(), QString("STA:3") + QChar(13) + "SVN:12");

    // An all-zero status gives mode 0, which is unknown, and a locked state.
    s.feed(report(fn::STATUS, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    p.refreshTick();
    EXPECT_EQ(p.flightMode->text(), "未知");
    EXPECT_EQ(p.armed->text(), "锁定");
    EXPECT_EQ(p.indicator->skyColor(), QColor(0xB4, 0x80, 0xFF));
}

TEST(StatusPage, NumbersOfAThousandAndMoreHaveNoGroupSeparator) {
    StatusAlone s;
    std::vector<uint8_t> status = be16({0, 0, 0});
    // The value 123456 is also in hundredths.
    for (uint8_t b : be32(123456)) status.push_back(b);  // 1234.56
    status.push_back(1);
    status.push_back(0);
    s.feed(report(fn::STATUS, status));
    std::vector<uint8_t> senser2 = be32(123456);
    senser2.push_back(0xFF);
    senser2.push_back(0xFF);
    s.feed(report(fn::SENSER2, senser2));
    s.page.refreshTick();
    const QString dot = QLocale::system().decimalPoint();
    // Altitude shows one decimal, and 1234.56 rounds to 1234.6 with no group separator.
    EXPECT_EQ(s.page.altitudeValue->text(), "1234" + dot + "6");
    EXPECT_EQ(s.page.altBar->text(), "1234" + dot + "56");
    // The 16-bit field FFFF is read unsigned, as 65535, which gives 655.35 and not -0.01.
    EXPECT_EQ(s.page.altCsb->text(), "655" + dot + "35");
}

TEST(StatusPage, CalibrationShortcutsAndBlinking) {
    StatusAlone s;
    FakeHidPort* hid = openFakeHid(s.station);
    ASSERT_NE(hid, nullptr);
    StatusPage& p = s.page;
    // In caption order the expected commands are accelerometer, gyroscope, then magnetometer.
    const uint8_t want[3] = {cmd1::ACC_CAL, cmd1::GYRO_CAL, cmd1::MAG_CAL};
    for (int i = 0; i < 3; ++i) {
        QTest::mouseDClick(p.calCaption[i], Qt::LeftButton);
        ASSERT_EQ(hid->written.size(), static_cast<size_t>(i + 1));
        const Bytes frame = buildCmd1(want[i]);
        // Each written report holds two bytes ahead of the six-byte command frame, so the
        // comparison starts at offset 2.
        EXPECT_EQ(Bytes(hid->written[i].begin() + 2, hid->written[i].begin() + 8), frame);
    }
    // The pointer entering a caption starts its blinking, and leaving it stops it.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(p.calCaption[0], &enter);
    EXPECT_TRUE(p.calCaption[0]->blinking());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(p.calCaption[0], &leave);
    EXPECT_FALSE(p.calCaption[0]->blinking());
}

TEST(StatusPage, WithoutOpenGlThePageSaysWhyTheModelIsMissing) {
    StatusAlone s;
    Scene3DView* scene = s.page.scene;
    // In this test run the scene never becomes active. It gives a non-empty reason and keeps the
    // label named scene3d_unavailable visible.
    EXPECT_FALSE(scene->active());
    EXPECT_FALSE(scene->unavailableReason().isEmpty());
    auto* msg = scene->findChild<QLabel*>("scene3d_unavailable");
    ASSERT_NE(msg, nullptr);
    EXPECT_TRUE(msg->isVisible());
    // The 3-D model choice is harmless without a view.
    s.station.setModel3d(1);
    s.station.setModel3d(0);
}
