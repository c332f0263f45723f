/*
 * Draws a route on a flat local map centred on the route's first item. A position becomes metres
 * east and north of that item, divided by the metres-per-pixel scale mpp_ that the wheel changes.
 * toScreen and toPosition undo each other. paintEvent uses both to find which Web Mercator tiles
 * cover the widget and where they go, then draws a grid, the path through items that have
 * coordinates, and their markers. A left click turns the pixel back into a position and emits it;
 * the route is only read, through the pointer the window hands in.
 */
#include "map_view.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

#include "tiles.h"

namespace orq::gc {

namespace {
constexpr double kMetresPerDegreeLat = 110540;
constexpr double kMetresPerDegreeLon = 111320;  // at the equator
}  // namespace

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(360, 300);
    setMouseTracking(false);
}

void MapView::setRoute(const Route* r) {
    route_ = r;
    update();
}

void MapView::setTiles(TileCache* tiles) {
    tiles_ = tiles;
    if (tiles_) connect(tiles_, &TileCache::tileReady, this, qOverload<>(&QWidget::update));
    update();
}

QPointF MapView::toScreen(double lat, double lon) const {
    // With no route the origin is 0,0. East distance shrinks with the cosine of the origin's
    // latitude. Going north, 0.001° is 110.54 m, which at mpp_ 2 puts the point 55.27 px above the
    // centre.
    const double lat0 = route_ && !route_->empty() ? route_->front().lat : 0;
    const double lon0 = route_ && !route_->empty() ? route_->front().lon : 0;
    const double x = (lon - lon0) * std::cos(lat0 * M_PI / 180) * kMetresPerDegreeLon;
    const double y = (lat - lat0) * kMetresPerDegreeLat;
    return {width() / 2.0 + x / mpp_, height() / 2.0 - y / mpp_};
}

void MapView::toPosition(const QPointF& p, double* lat, double* lon) const {
    const double lat0 = route_ && !route_->empty() ? route_->front().lat : 0;
    const double lon0 = route_ && !route_->empty() ? route_->front().lon : 0;
    const double x = (p.x() - width() / 2.0) * mpp_, y = (height() / 2.0 - p.y()) * mpp_;
    *lat = lat0 + y / kMetresPerDegreeLat;
    *lon = lon0 + x / (std::cos(lat0 * M_PI / 180) * kMetresPerDegreeLon);
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0x1b, 0x1f, 0x27));
    const double lat0 = route_ && !route_->empty() ? route_->front().lat : 0;
    if (tiles_ && tiles_->enabled()) {
        // The zoom whose tiles come closest to this scale.
        const double full = 156543.03392 * std::cos(lat0 * M_PI / 180);
        const int z = std::clamp(static_cast<int>(std::lround(std::log2(full / mpp_))), 0, 19);
        double latA, lonA, latB, lonB;
        // The widget's top-left and bottom-right corners bound the tiles to draw. Tile y grows
        // southward like screen y, so both loops run upward from a to b.
        toPosition(QPointF(0, 0), &latA, &lonA);
        toPosition(QPointF(width(), height()), &latB, &lonB);
        const QPointF a = tileOf(latA, lonA, z), b = tileOf(latB, lonB, z);
        for (int ty = static_cast<int>(std::floor(a.y())); ty <= static_cast<int>(std::floor(b.y())); ++ty)
            for (int tx = static_cast<int>(std::floor(a.x())); tx <= static_cast<int>(std::floor(b.x())); ++tx) {
                // Tiles not yet at hand come back null and are skipped; tileReady repaints when
                // they arrive, and TileCache refuses numbers outside the zoom's range.
                const QImage img = tiles_->tile(z, tx, ty);
                if (img.isNull()) continue;
                const QPointF nw = positionOf(tx, ty, z), se = positionOf(tx + 1, ty + 1, z);
                p.drawImage(QRectF(toScreen(nw.y(), nw.x()), toScreen(se.y(), se.x())), img);
            }
    }
    // A grid of round metres: 1, 2 or 5 times a power of ten, 60..150 px apart.
    double step = 1;
    const double factors[3] = {2, 2.5, 2};  // 1, 2, 5, 10, 20, 50 ...
    // The factors 2, 2.5, 2 walk 1, 2, 5, 10, 20, 50 and on; at mpp_ 2 the loop stops at 200 m,
    // 100 px apart. No factor exceeds 2.5, so the spacing ends between 60 and 150 px.
    for (int k = 0; step / mpp_ < 60; ++k) step *= factors[k % 3];
    p.setPen(QPen(QColor(0x34, 0x3b, 0x48), 1));
    const QPointF c(width() / 2.0, height() / 2.0);
    const double px = step / mpp_;
    // Starting from the centre's remainder puts a grid line through the centre, which is home.
    for (double x = std::fmod(c.x(), px); x < width(); x += px) p.drawLine(QPointF(x, 0), QPointF(x, height()));
    for (double y = std::fmod(c.y(), px); y < height(); y += px) p.drawLine(QPointF(0, y), QPointF(width(), y));
    p.setPen(QColor(0x9a, 0xa4, 0xb5));
    p.drawText(8, height() - 8, QCoreApplication::translate("orq", "网格 %1 m").arg(step));
    if (!route_ || route_->empty()) return;
    // Items without a place (a gimbal command, a speed change) are in the
    // route and its table, not on the map.
    p.setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 2));
    // The line joins consecutive items that have coordinates, passing over those that do not.
    const Waypoint* last = nullptr;
    for (const Waypoint& w : *route_) {
        if (!frameHasCoordinates(w.frame)) continue;
        if (last) p.drawLine(toScreen(last->lat, last->lon), toScreen(w.lat, w.lon));
        last = &w;
    }
    for (size_t i = 0; i < route_->size(); ++i) {
        if (!frameHasCoordinates((*route_)[i].frame)) continue;
        const QPointF s = toScreen((*route_)[i].lat, (*route_)[i].lon);
        // Home gets its own colour and the label H, matching the table's row header; the others
        // show their route index, which counts skipped items too.
        p.setBrush(i == 0 ? QColor(0x1e, 0xe6, 0xa2) : QColor(0xe0, 0xa0, 0x30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(s, 9, 9);
        p.setPen(Qt::black);
        p.drawText(QRectF(s.x() - 9, s.y() - 9, 18, 18), Qt::AlignCenter, i == 0 ? QStringLiteral("H") : QString::number(i));
    }
}

void MapView::wheelEvent(QWheelEvent* e) {
    // 0.8 and 1.25 cancel out, so a notch in and a notch out return to the same scale; the clamp
    // keeps mpp_ within 0.05 to 5000.
    mpp_ = std::clamp(mpp_ * (e->angleDelta().y() > 0 ? 0.8 : 1.25), 0.05, 5000.0);
    update();
}

void MapView::mousePressEvent(QMouseEvent* e) {
    // Only the left button adds a point; the window appends it to the route.
    if (e->button() != Qt::LeftButton) return;
    double lat, lon;
    toPosition(e->position(), &lat, &lon);
    emit clicked(lat, lon);
}

}  // namespace orq::gc
