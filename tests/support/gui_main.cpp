/*
 * Runs the Google Test suite inside a QApplication, on the offscreen platform unless
 * QT_QPA_PLATFORM is already set, and sends file URLs opened through QDesktopServices to a slot
 * that drops them until the tests finish.
 */
#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <gtest/gtest.h>

// Documents the station opens go here instead of to the desktop's viewers.
class UrlSink : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl&) {}
};

int main(int argc, char** argv) {
    // The platform must be set before QApplication is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UrlSink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &sink, "open");
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    return result;
}

#include "gui_main.moc"
