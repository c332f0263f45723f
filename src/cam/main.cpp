// orq-cam: the station's camera tool. Started by the station's CAM page; it
// can also be started by hand before or after the station.
#include <QApplication>
#include <QLocale>

#include <cstdio>
#include <cstring>

#include "language.h"
#include "cam_tool.h"

int main(int argc, char** argv) {
    orq::cam::ToolOptions opt;
    // Arguments are handled before QApplication is created, so --version and --help work without a
    // display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--synthetic") == 0) {
            opt.synthetic = true;
        } else if (std::strcmp(argv[i], "--no-window") == 0) {
            opt.window = false;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("orq-cam %s\n", ORQ_VERSION);
            return 0;
        } else {
            // An unknown argument prints the usage to stderr and exits with 2; --help or -h prints
            // it to stdout and exits with 0.
            const bool asked = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
            std::fprintf(asked ? stdout : stderr,
                         "usage: orq-cam [--synthetic] [--no-window]\n"
                         "       orq-cam --version\n"
                         "The station's camera tool: tracks two coloured targets in the camera's image and\n"
                         "reports their centres to the station's CAM page, which sets it up, over a local pipe.\n"
                         "  --synthetic  a generated scene (two discs on known paths) instead of a camera\n"
                         "  --no-window  track and report without showing the image\n");
            return asked ? 0 : 2;
        }
    }
    QApplication app(argc, argv);
    // Started from the station, it speaks the station's language.
    orq::installLanguage(orq::resolveLanguage(orq::environmentLanguageChoice(QStringLiteral("auto")),
                                              QLocale::system().uiLanguages()));
    orq::cam::CamTool tool(opt);
    QString error;
    // A failed start, such as another copy already serving the command pipe, ends the process with
    // status 1.
    if (!tool.start(&error)) {
        std::fprintf(stderr, "orq-cam: %s\n", error.toUtf8().constData());
        return 1;
    }
    // From here everything runs on the event loop: the frame timer, the pipe connections and the
    // command that quits.
    return app.exec();
}
