// orq-station: the ground station.
#include <QApplication>
#include <QFile>
#include <QFontDatabase>

#include <cstdio>

#include "main_window.h"

namespace {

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
    w.show();
    return app.exec();
}
