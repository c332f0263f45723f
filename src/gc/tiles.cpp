/*
 * Converts between positions and Web Mercator tile numbers, and serves tile images from memory,
 * then disk, then the configured server. A tile not at hand starts one asynchronous fetch per
 * z/x/y. When the fetch succeeds, the image is stored on disk and in memory and tileReady is
 * emitted, so the caller's next tile() call finds it.
 */
#include "tiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointF>
#include <QSaveFile>

#include <cmath>

namespace orq::gc {

QPointF tileOf(double lat, double lon, int z) {
    const double n = std::ldexp(1.0, z);
    const double r = lat * M_PI / 180;
    // At z 1, lat 0 and lon 0 give n 2 and tile (1, 1), the corner shared by all four tiles.
    return {(lon + 180) / 360 * n, (1 - std::asinh(std::tan(r)) / M_PI) / 2 * n};
}

QPointF positionOf(double tx, double ty, int z) {
    const double n = std::ldexp(1.0, z);
    const double lon = tx / n * 360 - 180;
    const double lat = std::atan(std::sinh(M_PI * (1 - 2 * ty / n))) * 180 / M_PI;
    return {lon, lat};
}

TileCache::TileCache(const QString& urlTemplate, const QString& cacheDir, QObject* parent)
    : QObject(parent), url_(urlTemplate.trimmed()), dir_(cacheDir) {}

QString TileCache::pathOf(int z, int x, int y) const {
    return QStringLiteral("%1/%2/%3/%4.png").arg(dir_).arg(z).arg(x).arg(y);
}

QImage TileCache::tile(int z, int x, int y) {
    const int n = 1 << z;
    // Zoom must be 0..22 and x, y within 0..2^z−1. Anything else, or an empty address, gives a
    // null image without a fetch.
    if (!enabled() || z < 0 || z > 22 || x < 0 || y < 0 || x >= n || y >= n) return {};
    const QString key = pathOf(z, x, y);
    auto it = memory_.find(key);
    if (it != memory_.end()) return *it;
    QImage img;
    if (QFileInfo::exists(key) && img.load(key)) {
        // The memory cache is emptied all at once when a disk load finds it past 512 images.
        if (memory_.size() > 512) memory_.clear();
        memory_.insert(key, img);
        return img;
    }
    // pending_ keeps repeated paints from fetching the same tile twice while one fetch is under
    // way.
    if (pending_.contains(key)) return {};
    pending_.insert(key);
    if (!net_) net_ = new QNetworkAccessManager(this);
    QString address = url_;
    address.replace(QStringLiteral("{z}"), QString::number(z))
        .replace(QStringLiteral("{x}"), QString::number(x))
        .replace(QStringLiteral("{y}"), QString::number(y));
    ++fetches_;
    QNetworkReply* reply = net_->get(QNetworkRequest(QUrl(address)));
    connect(reply, &QNetworkReply::finished, this, [this, reply, key, z, x, y] {
        reply->deleteLater();
        pending_.remove(key);
        const QByteArray data = reply->readAll();
        QImage img;
        // A failure only emits failed and clears pending_, so a later call fetches the tile again.
        if (reply->error() != QNetworkReply::NoError || !img.loadFromData(data)) {
            emit failed(reply->error() != QNetworkReply::NoError ? reply->errorString() : QStringLiteral("not an image"));
            return;
        }
        QDir().mkpath(QFileInfo(key).absolutePath());
        QSaveFile f(key);
        // QSaveFile replaces the file only on commit, which happens after a complete write;
        // otherwise the cache file is left as it was.
        if (f.open(QIODevice::WriteOnly) && f.write(data) == data.size()) f.commit();
        memory_.insert(key, img);
        emit tileReady(z, x, y);
    });
    return {};
}

}  // namespace orq::gc
