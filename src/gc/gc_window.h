// orq-gc's window: the waypoint table beside the map, opening and saving
// routes, sending the route to the station.
#pragma once

#include <QMainWindow>

#include "route.h"

class QTableWidget;

namespace orq::gc {

class MapView;
class TileCache;

class GcWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit GcWindow(QWidget* parent = nullptr);
    void setRoute(const Route& r);
    bool open(const QString& path, QString* error);
    bool save(const QString& path, QString* error) const;

private:
    void fillTable();
    void takeTable();
    void configureTiles();

    Route route_;
    QTableWidget* table_ = nullptr;
    MapView* map_ = nullptr;
    TileCache* tiles_ = nullptr;
    bool filling_ = false;
};

// The tile server address the user configured ("" when none).
QString configuredTileUrl();
QString tileCacheFolder();

}  // namespace orq::gc
