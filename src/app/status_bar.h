// The bottom status bar: route planning, the log panel's hot spot, the armed
// and voltage glyphs, the GPS label, "清除缓存", the error glyph, the traffic
// counters, the capture's record button, the replay controls, the link
// glyph, the link-type label, the link button and help.
// The 50 ms refresh brings it up to date from the flight data record.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

namespace orq {

class CounterLines;
class GlyphLabel;
class Station;

class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(Station& station, QWidget* parent = nullptr);

    void refreshTick();

    QPushButton* routeButton = nullptr;
    QToolButton* logToggle = nullptr;
    GlyphLabel* armed = nullptr;
    GlyphLabel* voltage = nullptr;
    QLabel* gps = nullptr;
    QPushButton* clearButton = nullptr;
    GlyphLabel* dataError = nullptr;
    CounterLines* traffic = nullptr;
    GlyphLabel* linkState = nullptr;
    QLabel* linkType = nullptr;
    QPushButton* linkButton = nullptr;
    QToolButton* helpButton = nullptr;
    // Capture: the record button and, while it records, the file's size.
    QPushButton* recordButton = nullptr;
    QLabel* recordState = nullptr;
    QLabel* mavlinkState = nullptr;  // the MAVLink output and the ground stations heard
    // Shown while a replay plays: pause, position, speed.
    QWidget* replayBar = nullptr;
    QPushButton* replayPause = nullptr;
    QSlider* replaySlider = nullptr;
    QLabel* replayTime = nullptr;
    QComboBox* replaySpeed = nullptr;

    // The battery glyph's caption: two decimals, then "V".
    static QString voltageCaption(float volts);

signals:
    void logToggleRequested();
    void helpRequested();

private:
    void onLinkButton();
    void showLinkState();
    void onRecordButton();
    void showCapture();
    void showReplay();
    void showMavlinkOut();

    Station& station_;
};

}  // namespace orq
