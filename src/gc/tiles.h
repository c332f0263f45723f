// Map tiles for orq-gc, only from a tile server the user configured (an
// XYZ address such as "http://127.0.0.1:8080/{z}/{x}/{y}.png"; none by
// default, and then no host is contacted), kept in a disk cache so a tile
// is fetched once.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

class QNetworkAccessManager;

namespace orq::gc {

// Web Mercator tile of a position at zoom z, as a fractional tile number.
QPointF tileOf(double lat, double lon, int z);
// The position of a fractional tile number.
QPointF positionOf(double tx, double ty, int z);  // (lon, lat)

class TileCache : public QObject {
    Q_OBJECT
public:
    TileCache(const QString& urlTemplate, const QString& cacheDir, QObject* parent = nullptr);
    bool enabled() const { return !url_.isEmpty(); }
    // The tile if it is at hand (memory or disk); otherwise null, and a
    // fetch starts: tileReady() follows when it has come.
    QImage tile(int z, int x, int y);
    QString pathOf(int z, int x, int y) const;
    int fetches() const { return fetches_; }

signals:
    void tileReady(int z, int x, int y);
    void failed(const QString& why);

private:
    QString url_, dir_;
    QNetworkAccessManager* net_ = nullptr;
    QHash<QString, QImage> memory_;
    QSet<QString> pending_;
    int fetches_ = 0;
};

}  // namespace orq::gc
