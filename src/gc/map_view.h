// The route on a map: a metric grid round home, map tiles under it when a
// tile server is configured; the wheel zooms, a click adds a waypoint.
#pragma once

#include <QWidget>

#include "route.h"

namespace orq::gc {

class TileCache;

class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent = nullptr);
    void setRoute(const Route* r);
    void setTiles(TileCache* tiles);
    // Screen point of a position, and back.
    QPointF toScreen(double lat, double lon) const;
    void toPosition(const QPointF& p, double* lat, double* lon) const;

signals:
    void clicked(double lat, double lon);

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    const Route* route_ = nullptr;
    TileCache* tiles_ = nullptr;
    double mpp_ = 2.0;  // metres per pixel
};

}  // namespace orq::gc
