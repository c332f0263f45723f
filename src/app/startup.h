// How the station starts: its command line, the simulated board of --demo
// and the screenshots of --screenshot.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace orq {

class MainWindow;
class Station;

struct StartOptions {
    bool fast = false;        // first argument "-fast": no splash window
    bool demo = false;        // start the simulated board and open its port
    QString screenshot;       // save a PNG of the window and quit
    QString page;             // caption of the page to show
    int afterMs = 3000;
    QString wave;             // "fc" or "user": the flight-controller waveform's mode at start
    QStringList timed;        // the timed waveform's channels, sampling from the start
    QStringList click;        // buttons (by object name) clicked a second after start
    QStringList set;          // "NAME=VALUE": a field, list, number or box (by object name) set at start
    QString language;         // "zh" or "en": overrides the settings and the system
};

inline constexpr const char* kStationUsage =
    "orq-station [-fast] [--demo] [--page CAPTION] [--screenshot FILE [--after MS]]\n"
    "            [--wave fc|user] [--timed CHANNEL,...] [--set NAME=VALUE]... [--click BUTTON,...]\n"
    "            [--language zh|en]\n"
    "       orq-station --help | --version";
// Reads the command line (arguments[0] is the program). Returns 0 to start,
// 2 for bad usage (with `error` set), -1 when only help or the version was
// asked for (`error` is then "--help" or "--version").
int parseStartOptions(const QStringList& arguments, StartOptions* opt, QString* error);

// What the options ask for once the window has started: the demo board, the
// page, the screenshot. The demo board is stopped when this goes away.
class StartActions : public QObject {
    Q_OBJECT
public:
    StartActions(const StartOptions& opt, Station& station, MainWindow& window);
    ~StartActions() override;

private:
    void run();
    void startDemo();
    void takeScreenshot();

    StartOptions opt_;
    Station& station_;
    MainWindow& window_;
    QProcess* demoSim_ = nullptr;
    QString demoPort_;
};

}  // namespace orq
