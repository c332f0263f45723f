// orq-gc: the station's route planner. "--send FILE" hands a route file to
// the station and exits, for scripts: 0 once the station has taken it.
#include <QApplication>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "language.h"
#include "gc_window.h"
#include "route_sender.h"

int main(int argc, char** argv) {
    // Script mode takes exactly "--send FILE" or "--send FILE --wait S"; any other shape starting
    // with --send falls through to the usage text below.
    if ((argc == 3 || argc == 5) && std::strcmp(argv[1], "--send") == 0) {
        // No window is made in this mode.
        QCoreApplication app(argc, argv);
        int waitMs = 5000;
        if (argc == 5) {
            char* end = nullptr;
            const double s = std::strtod(argv[4], &end);
            // *end catches trailing text such as "5s". The negated range test also refuses NaN,
            // because every comparison with NaN is false. "2.5" gives 2500 ms.
            if (std::strcmp(argv[3], "--wait") != 0 || *end || !(s > 0 && s <= 600)) {
                std::fprintf(stderr, "orq-gc: --wait needs seconds, more than 0 and at most 600\n");
                return 2;
            }
            waitMs = static_cast<int>(s * 1000);
        }
        orq::gc::Route r;
        std::string error;
        // Exit 2 for a file that cannot be read or parsed, 1 when the station did not take the
        // route, and 0 once it did.
        if (!orq::gc::loadWpl(argv[2], &r, &error)) {
            std::fprintf(stderr, "orq-gc: %s\n", error.c_str());
            return 2;
        }
        orq::Reason why;
        if (!orq::gc::sendRoute(r, &why, waitMs)) {
            std::fprintf(stderr, "orq-gc: %s\n", why.english().toUtf8().constData());
            return 1;
        }
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("orq-gc %s\n", ORQ_VERSION);
        return 0;
    }
    // With no arguments, or a single path, the planner opens. Two or more arguments, or one
    // starting with '-', print the usage. Only a last argument of --help or -h counts as asked:
    // then the usage goes to stdout with exit 0, otherwise to stderr with exit 2.
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        const bool asked = std::strcmp(argv[argc - 1], "--help") == 0 || std::strcmp(argv[argc - 1], "-h") == 0;
        std::fprintf(asked ? stdout : stderr,
                     "usage: orq-gc [ROUTE.waypoints]\n"
                     "       orq-gc --send ROUTE.waypoints [--wait SECONDS]\n"
                     "       orq-gc --version\n"
                     "The station's route planner: waypoints on a map round home, read and written as\n"
                     "\"QGC WPL\" text files as mission planners write them.\n"
                     "  --send FILE   hand the route to the running station over its pipe and exit:\n"
                     "                0 once the station took it, 1 when it did not, 2 for a file\n"
                     "                it cannot use\n"
                     "  --wait S      how long --send waits for the station's answer (default 5 s)\n");
        return asked ? 0 : 2;
    }
    QApplication app(argc, argv);
    // Started from the station, it speaks the station's language.
    orq::installLanguage(orq::resolveLanguage(orq::environmentLanguageChoice(QStringLiteral("auto")),
                                              QLocale::system().uiLanguages()));
    // The window starts with home alone, so a file that fails to open is reported on stderr and
    // the window still shows.
    orq::gc::GcWindow w;
    if (argc == 2) {
        QString error;
        if (!w.open(QString::fromLocal8Bit(argv[1]), &error)) std::fprintf(stderr, "orq-gc: %s\n", error.toUtf8().constData());
    }
    w.show();
    return app.exec();
}
