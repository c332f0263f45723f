// orq-station: the ground station.
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLocale>

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "language.h"
#include "main_window.h"
#include "settings_files.h"
#include "startup.h"
#include "station.h"

namespace {

int g_signalFd[2] = {-1, -1};
void onSignal(int) {
    const char c = 1;
    (void)!write(g_signalFd[0], &c, 1);
}

}  // namespace

int main(int argc, char** argv) {
    // Help, the version and bad usage are answered before any window
    // system is needed.
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    orq::StartOptions opt;
    QString error;
    const int parsed = orq::parseStartOptions(args, &opt, &error);
    if (parsed < 0) {
        if (error == QLatin1String("--version"))
            std::printf("orq-station %s\n", ORQ_VERSION);
        else
            std::printf("usage: %s\n", orq::kStationUsage);
        return 0;
    }
    if (parsed != 0) {
        std::fprintf(stderr, "orq-station: %s\nusage: %s\n", error.toUtf8().constData(), orq::kStationUsage);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orq-station"));
    QApplication::setApplicationVersion(QStringLiteral(ORQ_VERSION));

    QFile qss(QStringLiteral(":/theme/dark.qss"));
    if (qss.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(qss.readAll()));

    orq::Station station;
    const QString choice = !opt.language.isEmpty()
                               ? opt.language
                               : orq::environmentLanguageChoice(
                                     orq::storedLanguageChoice(station.dataPath(QString::fromLatin1(orq::main_set::kFile))));
    orq::installLanguage(orq::resolveLanguage(choice, QLocale::system().uiLanguages()));
    orq::MainWindow w(station, !opt.fast);
    orq::StartActions actions(opt, station, w);
    // The page asked for is the first shown: a page never shown builds no
    // heavy parts (the 3-D scene).
    if (!opt.page.isEmpty()) w.showPage(opt.page);
    // Ctrl+C or a termination request closes the window properly: settings
    // are written and the simulated board of --demo is stopped.
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFd) == 0) {
        auto* n = new QSocketNotifier(g_signalFd[1], QSocketNotifier::Read, &app);
        QObject::connect(n, &QSocketNotifier::activated, &app, [&w] {
            char c;
            (void)!read(g_signalFd[1], &c, 1);
            w.close();
            QCoreApplication::quit();
        });
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    w.show();
    return app.exec();
}
