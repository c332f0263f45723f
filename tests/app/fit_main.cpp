// The window-fit tests run on a screen of 1366 x 768 pixels at 96 dpi (the
// offscreen platform, configured), with the station's own theme.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

// Documents the station opens go nowhere.
class UrlSink : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl&) {}
};

int main(int argc, char** argv) {
    const std::string config = QDir::tempPath().toStdString() + "/orq-fit-screen-" + std::to_string(getpid()) + ".json";
    std::ofstream(config) << R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, )"
                             R"("logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.c_str());
    QApplication app(argc, argv);
    QFile qss(QStringLiteral(ORQ_SOURCE_DIR "/resources/theme/dark.qss"));
    if (qss.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(qss.readAll()));
    UrlSink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &sink, "open");
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    std::remove(config.c_str());
    return result;
}

#include "fit_main.moc"
