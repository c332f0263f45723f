// The 3-D view in a real X server (Mesa's software OpenGL): it renders, and
// the model follows the attitude and the model choice.
#include <QApplication>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "commands.h"
#include "frames.h"
#include "record.h"
#include "scene3d.h"
#include "station.h"
#include "station_alone.h"
#include "status_page.h"

using namespace orq;
using namespace orq::test;

namespace {

double difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 1e9;
    double d = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            d += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return d;
}

// The scene as it now stands: once the frame it was asked for has been
// shown (if it had not been already), its picture, rendered anew.
QImage settle(Scene3DView* s) {
    static quint64 seen = 0;
    QElapsedTimer t;
    t.start();
    while (s->framesSwapped() <= seen && t.elapsed() < 1000) QTest::qWait(5);
    seen = s->framesSwapped();
    return s->grabScene();
}

}  // namespace

// The scene (an OpenGL context and, without graphics hardware, a software
// rasterizer: half the program's memory) exists only once its page has been
// shown, and then shows what was chosen before.
TEST(Scene3D, BuiltTheFirstTimeItIsShownWithWhatWasChosenBefore) {
    QTemporaryDir dir;
    qputenv("ORQ_DATA_DIR", dir.path().toUtf8());
    auto quickViews = [] {
        int n = 0;
        for (QWindow* w : QGuiApplication::allWindows()) n += qobject_cast<QQuickView*>(w) != nullptr;
        return n;
    };
    const int before = quickViews();
    Station station;
    StatusPage page(station);
    page.resize(1100, 650);
    station.setModel3d(1);
    EXPECT_TRUE(page.scene->active());
    EXPECT_EQ(quickViews(), before);
    page.show();
    page.setCurrentPage(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // A moment after the page (its first values go first).
    EXPECT_TRUE(waitFor(3000, [&] { return quickViews() == before + 1; }));
    const QImage second = settle(page.scene);
    ASSERT_FALSE(second.isNull());
    station.setModel3d(0);
    EXPECT_GT(difference(second, settle(page.scene)), 1000);
}

TEST(Scene3D, RendersAndFollowsTheAttitudeAndTheModelChoice) {
    QTemporaryDir dir;
    qputenv("ORQ_DATA_DIR", dir.path().toUtf8());
    Station station;
    StatusPage page(station);
    page.resize(1100, 650);
    page.show();
    page.setCurrentPage(true);
    FlightRecord& rec = rx(station).rec;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    Scene3DView* scene = page.scene;
    ASSERT_TRUE(waitFor(3000, [&] { return scene->framesSwapped() > 0; })) << scene->unavailableReason().toStdString();
    // The scene follows live data: a link that is open and frames arriving.
    link(station).Link_OK = true;
    auto attitude = [&](int16_t rol, int16_t pit) {
        const uint8_t p[12] = {uint8_t(rol >> 8), uint8_t(rol), uint8_t(pit >> 8), uint8_t(pit), 0, 0, 0, 0, 0, 0, 1, 0};
        const Bytes f = buildReportFrame(fn::STATUS, p, sizeof p);
        rx(station).DATA_ANL(f.data(), f.size());
        waitTicks(station, 2);  // the refresh sees the frame arrive
        page.refreshTick();
    };
    attitude(0, 0);
    ASSERT_TRUE(scene->active()) << scene->unavailableReason().toStdString();
    const QImage level = settle(scene);
    ASSERT_FALSE(level.isNull());
    // Something besides the background was drawn.
    int other = 0;
    const QRgb bg = level.pixel(2, 2);
    for (int y = 0; y < level.height(); y += 3)
        for (int x = 0; x < level.width(); x += 3) other += level.pixel(x, y) != bg;
    EXPECT_GT(other, 500);

    attitude(3500, -2000);
    EXPECT_EQ(rec.ANGLE_X, 35.0f);
    const QImage rolled = settle(scene);
    EXPECT_GT(difference(level, rolled), 1000);

    station.setModel3d(1);
    const QImage model2 = settle(scene);
    EXPECT_GT(difference(rolled, model2), 1000);

    // The camera rig turns with the pointer.
    scene->rig().press(0, 0);
    scene->rig().dragRight(40, 0);
    scene->applyRig();
    const QImage turned = settle(scene);
    EXPECT_GT(difference(model2, turned), 1000);

    // With the link closed nothing is live: the scene is not drawn again,
    // though ticks come and the record changes.
    link(station).Link_OK = false;
    for (int i = 0; i < 8; ++i) {
        rec.ANGLE_X = static_cast<float>(5 * i);
        page.refreshTick();
        waitTicks(station, 1);
    }
    // Nothing was rendered meanwhile.
    EXPECT_EQ(difference(turned, scene->grabScene()), 0);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
