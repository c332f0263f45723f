// The bottom status bar: route planning, the log panel's hot spot, the armed
// and voltage glyphs, the GPS label, "清除缓存", the error glyph, the traffic
// counters, the link glyph, the link-type label, the link button and help.
// The 50 ms refresh brings it up to date from the flight data record.
#pragma once

#include <QWidget>

#include "link_status.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace orq {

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
    QLabel* traffic = nullptr;
    GlyphLabel* linkState = nullptr;
    QLabel* linkType = nullptr;
    QPushButton* linkButton = nullptr;
    QToolButton* helpButton = nullptr;

    // The battery glyph's caption: two decimals, then "V".
    static QString voltageCaption(float volts);

signals:
    void logToggleRequested();
    void helpRequested();

private:
    void onLinkButton();
    void showLinkState();

    Station& station_;
    LinkCheck linkCheck_;
};

}  // namespace orq
