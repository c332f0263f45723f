// orq-gc: the station's route planner. "--send FILE" hands a route file to
// the station and exits, for scripts.
#include <QApplication>
#include <QLocale>

#include <cstdio>
#include <cstring>

#include "language.h"
#include "gc_window.h"
#include "route_sender.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--send") == 0) {
        QCoreApplication app(argc, argv);
        orq::gc::Route r;
        std::string error;
        if (!orq::gc::loadWpl(argv[2], &r, &error)) {
            std::fprintf(stderr, "orq-gc: %s\n", error.c_str());
            return 2;
        }
        QString why;
        if (!orq::gc::sendRoute(r, &why)) {
            std::fprintf(stderr, "orq-gc: %s\n", why.toUtf8().constData());
            return 1;
        }
        return 0;
    }
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: orq-gc [ROUTE.waypoints]\n       orq-gc --send ROUTE.waypoints\n");
        return std::strcmp(argv[argc - 1], "--help") == 0 ? 0 : 2;
    }
    QApplication app(argc, argv);
    // Started from the station, it speaks the station's language.
    orq::installLanguage(orq::resolveLanguage(orq::environmentLanguageChoice(QStringLiteral("auto")),
                                              QLocale::system().uiLanguages()));
    orq::gc::GcWindow w;
    if (argc == 2) {
        QString error;
        if (!w.open(QString::fromLocal8Bit(argv[1]), &error)) std::fprintf(stderr, "orq-gc: %s\n", error.toUtf8().constData());
    }
    w.show();
    return app.exec();
}
