/*
 * Turns the command line into StartOptions and acts on them once the window has started.
 * parseStartOptions checks every argument before any window exists, so main can print usage and
 * exit early. StartActions is built with the options, the Station and the MainWindow, and waits
 * for the window's started signal, which follows the first show and the splash. run then does the
 * work in order: it launches the demo board, hands page options to the pages, sets widgets by
 * name, clicks buttons after a delay, and shows the page asked for. When a screenshot is asked
 * for, it writes the picture and ends the program.
 */
#include "startup.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

#include <QCheckBox>
#include <QComboBox>
#include <QAbstractSlider>
#include <QLineEdit>
#include <QSpinBox>

#include "main_window.h"
#include "page.h"
#include "record_channels.h"
#include "station.h"
#include "wave_feed.h"

namespace orq {

// Returns 0 when the options are valid. Returns 2 with *error set for a usage error. Returns -1
// for help or version, with *error holding "--version" or "--help" so the caller knows which to
// print.
int parseStartOptions(const QStringList& args, StartOptions* opt, QString* error) {
    // Only a first argument of exactly "-fast" skips the splash window; in
    // any other place it has no effect.
    opt->fast = args.size() > 1 && args[1] == QLatin1String("-fast");
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument by advancing i, so the main loop skips it. When none is left it
        // returns false and leaves *out untouched.
        auto value = [&](QString* out) {
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("-fast")) {
            continue;
        } else if (a == QLatin1String("--demo")) {
            opt->demo = true;
        } else if (a == QLatin1String("--screenshot")) {
            if (!value(&opt->screenshot)) return *error = QStringLiteral("--screenshot needs a file"), 2;
        } else if (a == QLatin1String("--page")) {
            if (!value(&opt->page)) return *error = QStringLiteral("--page needs a caption"), 2;
        } else if (a == QLatin1String("--after")) {
            bool ok = false;
            if (value(&v)) opt->afterMs = v.toInt(&ok);
            // ok stays false when the value is missing or not a number. For example, "--after abc"
            // fails here, and so does "--after -5".
            if (!ok || opt->afterMs < 0) return *error = QStringLiteral("--after needs milliseconds"), 2;
        } else if (a == QLatin1String("--click")) {
            if (!value(&v)) return *error = QStringLiteral("--click needs button names, e.g. btn_read_set"), 2;
            // Empty parts are dropped, so "a,,b" gives two names and "," gives none. No click then
            // happens.
            opt->click = v.split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (a == QLatin1String("--set")) {
            // Only the presence of '=' is checked, so "=5" passes with an empty name. run then
            // reports that nothing is called that.
            if (!value(&v) || !v.contains(QLatin1Char('=')))
                return *error = QStringLiteral("--set needs NAME=VALUE, e.g. cbb_writeevt=ACC-X"), 2;
            opt->set << v;
        } else if (a == QLatin1String("--wave")) {
            if (!value(&opt->wave) || (opt->wave != QLatin1String("fc") && opt->wave != QLatin1String("user")))
                return *error = QStringLiteral("--wave needs fc or user"), 2;
        } else if (a == QLatin1String("--timed")) {
            if (!value(&v)) return *error = QStringLiteral("--timed needs channels, e.g. Ang.rol,Ang.pit"), 2;
            opt->timed = v.split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& c : opt->timed) {
                // This i is a separate variable that shadows the loop index. A channel is accepted
                // only if its index lies between 1 and kTimedChannels - 1.
                const int i = channelIndex(c.toLatin1().constData());
                if (i <= 0 || i >= kTimedChannels) return *error = QStringLiteral("--timed: no channel ") + c, 2;
            }
            // The size is checked only after every name has been validated, so an unknown channel
            // is reported first.
            if (opt->timed.size() > WaveFeed::kCurves) return *error = QStringLiteral("--timed: at most 20 channels"), 2;
        } else if (a == QLatin1String("--language")) {
            if (!value(&opt->language) || (opt->language != QLatin1String("zh") && opt->language != QLatin1String("en")))
                return *error = QStringLiteral("--language needs zh or en"), 2;
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help") || a == QLatin1String("--version")) {
            *error = a == QLatin1String("--version") ? a : QStringLiteral("--help");
            // Parsing stops here, so arguments after help or version are never checked.
            return -1;
        } else {
            *error = QStringLiteral("unknown argument ") + a;
            return 2;
        }
    }
    // A screenshot is taken without waiting for the splash window.
    if (!opt->screenshot.isEmpty()) opt->fast = true;
    return 0;
}

StartActions::StartActions(const StartOptions& opt, Station& station, MainWindow& window)
    : opt_(opt), station_(station), window_(window) {
    // run is triggered only by the started signal, never directly, so the pages have read their
    // settings first.
    connect(&window, &MainWindow::started, this, &StartActions::run);
}

StartActions::~StartActions() {
    // The simulator is killed and given up to one second to exit.
    if (demoSim_) {
        demoSim_->kill();
        demoSim_->waitForFinished(1000);
    }
}

void StartActions::run() {
    // The demo board goes first, so its port is in the link settings before other options act.
    if (opt_.demo) startDemo();
    // The options that drive a page's controls go to the page that takes them.
    auto deliver = [this](const QString& name, const QString& value) {
        // The first page that accepts the option takes it. An option no page claims is reported on
        // stderr.
        for (Page* p : window_.pages())
            if (p->startOption(name, value)) return;
        std::fprintf(stderr, "orq-station: no page takes --%s\n", name.toUtf8().constData());
    };
    if (!opt_.wave.isEmpty()) deliver(QStringLiteral("wave"), opt_.wave);
    if (!opt_.timed.isEmpty()) deliver(QStringLiteral("timed"), opt_.timed.join(QLatin1Char(',')));
    for (const QString& nv : opt_.set) {
        // The name is the text before the first '='. The value is everything after it, so "a=b=c"
        // sets a to "b=c".
        const QString name = nv.section(QLatin1Char('='), 0, 0), value = nv.section(QLatin1Char('='), 1);
        QWidget* w = window_.findChild<QWidget*>(name);
        // findChild takes the first widget anywhere in the window with that name. A spin box is
        // matched before the general slider. A button counts only if it is checkable and is
        // checked only by "1". Non-numeric text gives 0 for the numeric kinds.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentText(value);
        else if (auto* line = qobject_cast<QLineEdit*>(w))
            line->setText(value);
        else if (auto* spin = qobject_cast<QSpinBox*>(w))
            spin->setValue(value.toInt());
        else if (auto* slider = qobject_cast<QAbstractSlider*>(w))
            slider->setValue(value.toInt());
        else if (auto* box = qobject_cast<QAbstractButton*>(w); box && box->isCheckable())
            box->setChecked(value == QLatin1String("1"));
        else if (auto* tabs = qobject_cast<QTabWidget*>(w))
            tabs->setCurrentIndex(value.toInt());
        else
            std::fprintf(stderr, "orq-station: nothing to set called \"%s\"\n", name.toUtf8().constData());
    }
    if (!opt_.click.isEmpty())
        // A second lets the demo board start answering.
        QTimer::singleShot(1000, this, [this] {
            for (const QString& name : opt_.click) {
                // "PARENT/NAME" picks one of two buttons of the same name.
                QObject* in = &window_;
                // A missing parent leaves in null, and the button is reported as not found.
                // Without '/', section(-1) is the whole name.
                if (name.contains(QLatin1Char('/'))) in = window_.findChild<QWidget*>(name.section(QLatin1Char('/'), 0, 0));
                auto* b = in ? in->findChild<QAbstractButton*>(name.section(QLatin1Char('/'), -1)) : nullptr;
                if (b) b->click();
                else std::fprintf(stderr, "orq-station: no button \"%s\"\n", name.toUtf8().constData());
            }
        });
    // With a screenshot pending, takeScreenshot shows the page instead, so an unknown page can end
    // the program with code 2.
    if (!opt_.page.isEmpty() && opt_.screenshot.isEmpty()) window_.showPage(opt_.page);
    if (!opt_.screenshot.isEmpty()) QTimer::singleShot(opt_.afterMs, this, [this] { takeScreenshot(); });
}

void StartActions::startDemo() {
    QString orq = qEnvironmentVariable("ORQ_BIN");
    if (orq.isEmpty()) {
        const QString dir = QCoreApplication::applicationDirPath();
        // Both candidates are tested, and the later one wins, so ../cli/orq is used over orq when
        // both exist. A bare "orq" is the last resort.
        for (const QString& c : {dir + QStringLiteral("/orq"), dir + QStringLiteral("/../cli/orq")})
            if (QFile::exists(c)) orq = c;
    }
    if (orq.isEmpty()) orq = QStringLiteral("orq");
    // Without a board there is rarely a camera: the camera tool shows its
    // synthetic scene unless told otherwise.
    if (qEnvironmentVariableIsEmpty("ORQ_CAM_ARGS")) qputenv("ORQ_CAM_ARGS", "--synthetic");
    demoSim_ = new QProcess(this);
    // The simulator's error output is discarded.
    demoSim_->setStandardErrorFile(QProcess::nullDevice());
    // The user frames too, so that the custom frame page has something to
    // decode; a tuned craft, so that the tuning analyses find its loop and
    // its vibration.
    QStringList args = {QStringLiteral("sim"), QStringLiteral("--pty"), QStringLiteral("--user-frames"),
                        QStringLiteral("--craft")};
    // Extra arguments are split on spaces with no quoting.
    args += qEnvironmentVariable("ORQ_DEMO_SIM_ARGS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    demoSim_->start(orq, args);
    // On failure the link settings are left unchanged.
    if (!demoSim_->waitForStarted(3000) || !demoSim_->waitForReadyRead(3000)) {
        station_.AddLog(QCoreApplication::translate("orq", "无法启动虚拟飞控：") + orq);
        return;
    }
    // The simulator's first output line is taken as the port name.
    demoPort_ = QString::fromUtf8(demoSim_->readLine()).trimmed();
    LinkSettings s = station_.linkSettings();
    s.kind = QStringLiteral("COM");
    s.port = demoPort_;
    s.baud = QStringLiteral("115200");
    station_.setLinkSettings(s);
    station_.AddLog(QCoreApplication::translate("orq", "演示模式：已连接内置虚拟飞控 ") + demoPort_);
    // The link is opened only if it is not already open.
    if (!station_.linkOpen()) station_.toggleLink(nullptr);
}

void StartActions::takeScreenshot() {
    if (!opt_.page.isEmpty() && !window_.showPage(opt_.page)) {
        std::fprintf(stderr, "orq-station: no page \"%s\"\n", opt_.page.toUtf8().constData());
        QCoreApplication::exit(2);
        return;
    }
    // The grab waits 400 ms after the page is shown. Closing the window runs its close handling,
    // which saves settings, and the exit code is 0 or 1 depending on whether the file was written.
    QTimer::singleShot(400, this, [this] {
        const QPixmap shot = window_.screenshot();
        const bool ok = shot.save(opt_.screenshot, "PNG");
        if (!ok) std::fprintf(stderr, "orq-station: cannot write %s\n", opt_.screenshot.toUtf8().constData());
        window_.close();
        QCoreApplication::exit(ok ? 0 : 1);
    });
}

}  // namespace orq
