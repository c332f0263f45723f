// orq-station: the ground station.
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QQuick3D>
#include <QSurfaceFormat>

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "main_window.h"
#include "scene3d.h"

namespace {

int g_signalFd[2] = {-1, -1};
void onSignal(int) {
    const char c = 1;
    (void)!write(g_signalFd[0], &c, 1);
}

int usage(const char* msg) {
    std::fprintf(stderr, "orq-station: %s\n", msg);
    std::fprintf(stderr, "usage: orq-station [-fast] [--demo] [--screenshot FILE [--page CAPTION] [--after MS]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orq-station"));
    QApplication::setApplicationVersion(QStringLiteral("4.06"));

    // The 3-D view asks for the surface format it renders best with; set
    // once, before any window exists.
    if (orq::Scene3DView::available()) QSurfaceFormat::setDefaultFormat(QQuick3D::idealSurfaceFormat());

    orq::StartOptions opt;
    const QStringList args = QApplication::arguments();
    // Only a first argument of exactly "-fast" skips the splash window.
    opt.fast = args.size() > 1 && args[1] == QLatin1String("-fast");
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("-fast") && i == 1) continue;
        if (a == QLatin1String("--demo")) {
            opt.demo = true;
        } else if (a == QLatin1String("--screenshot") && i + 1 < args.size()) {
            opt.screenshot = args[++i];
        } else if (a == QLatin1String("--page") && i + 1 < args.size()) {
            opt.page = args[++i];
        } else if (a == QLatin1String("--after") && i + 1 < args.size()) {
            bool ok = false;
            opt.afterMs = args[++i].toInt(&ok);
            if (!ok || opt.afterMs < 0) return usage("--after needs milliseconds");
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            usage("the ground station");
            return 0;
        } else if (a != QLatin1String("-fast")) {
            return usage(("unknown argument " + a.toStdString()).c_str());
        }
    }
    // A screenshot is taken without waiting for the splash window.
    if (!opt.screenshot.isEmpty()) opt.fast = true;

    QFile qss(QStringLiteral(":/theme/dark.qss"));
    if (qss.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(qss.readAll()));

    orq::MainWindow w(opt);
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
