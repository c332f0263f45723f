// orq-cam without the station: what it says and does when its camera is missing.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "cam_messages.h"
#include "page_alone.h"
#include "pipes.h"

using namespace orq;
using namespace orq::test;

namespace {

// Each test's pipes in a folder of its own, so tests run side by side.
struct PipeDir {
    QTemporaryDir dir;
    PipeDir() { qputenv("ORQ_PIPE_DIR", dir.path().toUtf8()); }
};

QByteArray bytes(const cam::Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())); }

}  // namespace

TEST(CamBridge, OrqCamWithoutACameraSaysSoAndKeepsServing) {
    PipeDir d;
    if (QFile::exists(QStringLiteral("/dev/video3"))) GTEST_SKIP() << "this machine has a camera 3";
    QProcess tool;
    tool.start(QStringLiteral(ORQ_CAM_BIN), {QStringLiteral("--no-window")});
    ASSERT_TRUE(tool.waitForStarted(3000));
    PipeSender sender(kCamCommandPipe);
    ASSERT_TRUE(waitFor(3000, [&] { return sender.sendAndWait(bytes(cam::cameraMessage(3, 640, 480)), 200); }));
    ASSERT_TRUE(waitFor(3000, [&] { return tool.readAllStandardError().contains("camera 3 (/dev/video3) cannot be opened"); }));
    // Still there for the next message: it quits when told.
    EXPECT_TRUE(sender.sendAndWait(bytes(cam::quitMessage()), 500));
    EXPECT_TRUE(tool.waitForFinished(3000));
    EXPECT_EQ(tool.exitCode(), 0);
}

// Messages it cannot act on are said and ignored; it keeps serving (before:
// orq-cam aborted).
TEST(CamBridge, OrqCamIgnoresMessagesItCannotActOn) {
    PipeDir d;
    QProcess tool;
    tool.start(QStringLiteral(ORQ_CAM_BIN), {QStringLiteral("--synthetic"), QStringLiteral("--no-window")});
    ASSERT_TRUE(tool.waitForStarted(3000));
    PipeSender sender(kCamCommandPipe);
    ASSERT_TRUE(waitFor(3000, [&] { return sender.sendAndWait(bytes(cam::cameraMessage(0, 0, 0)), 200); }));
    EXPECT_TRUE(sender.sendAndWait(bytes(cam::cameraMessage(0, 65535, 65535)), 500));
    QByteArray said;
    ASSERT_TRUE(waitFor(3000, [&] {
        said += tool.readAllStandardError();
        return said.contains("65535 x 65535");
    })) << said.toStdString();
    EXPECT_TRUE(said.contains("an image of 0 x 0 pixels")) << said.toStdString();
    EXPECT_EQ(tool.state(), QProcess::Running);
    EXPECT_TRUE(sender.sendAndWait(bytes(cam::quitMessage()), 500));
    EXPECT_TRUE(tool.waitForFinished(3000));
    EXPECT_EQ(tool.exitCode(), 0);
}
