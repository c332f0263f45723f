/*
 * Keeps one route in route_, its first item home, and shows it twice: as an editable table of
 * latitude, longitude, altitude and hold, and on a MapView that is handed a pointer to route_
 * itself. fillTable pushes route_ into the table and asks the map to repaint. takeTable reads
 * edited cells back and then calls fillTable. While a refill runs, filling_ stops the table's own
 * change signals from re-entering takeTable. The toolbar opens and saves WPL files, deletes
 * waypoints, sends the route to the station and swaps the TileCache when the tile address changes;
 * that address lives in an INI file under the generic config folder.
 */
#include "gc_window.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableWidget>
#include <QToolBar>

#include "map_view.h"
#include "route_sender.h"
#include "tiles.h"

namespace orq::gc {

namespace {
// A new QSettings on the same INI file at each call, so the value configureTiles writes is what
// configuredTileUrl reads next.
QSettings settings() {
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/orq-gc.ini"),
                     QSettings::IniFormat);
}
}  // namespace

// An empty string when TileUrl was never set, which gives a TileCache whose enabled() is false.
QString configuredTileUrl() { return settings().value(QStringLiteral("TileUrl")).toString(); }

QString tileCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/orq-gc/tiles");
}

GcWindow::GcWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QCoreApplication::translate("orq", "ORQ 航线规划"));
    resize(1000, 600);
    auto* split = new QSplitter(this);
    table_ = new QTableWidget(0, 4, split);
    table_->setHorizontalHeaderLabels({QCoreApplication::translate("orq", "纬度"), QCoreApplication::translate("orq", "经度"), QCoreApplication::translate("orq", "高度(m)"), QCoreApplication::translate("orq", "停留(s)")});
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // map_ must exist before the setRoute at the end of the constructor, because fillTable hands
    // it the route.
    map_ = new MapView(split);
    split->addWidget(table_);
    split->addWidget(map_);
    split->setSizes({420, 580});
    setCentralWidget(split);

    auto* bar = addToolBar(QCoreApplication::translate("orq", "航线"));
    bar->addAction(QCoreApplication::translate("orq", "打开…"), this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QCoreApplication::translate("orq", "打开航线"), QString(),
                                                          QCoreApplication::translate("orq", "航线 (*.waypoints *.txt *.wpl);;所有文件 (*)"));
        QString error;
        // An empty path means the dialog was cancelled; a failed open leaves the current route as
        // it was.
        if (!path.isEmpty() && !open(path, &error)) QMessageBox::warning(this, windowTitle(), error);
    });
    bar->addAction(QCoreApplication::translate("orq", "保存…"), this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QCoreApplication::translate("orq", "保存航线"), QStringLiteral("route.waypoints"),
                                                          QCoreApplication::translate("orq", "航线 (*.waypoints *.txt *.wpl)"));
        QString error;
        if (!path.isEmpty() && !save(path, &error)) QMessageBox::warning(this, windowTitle(), error);
    });
    bar->addAction(QCoreApplication::translate("orq", "删除航点"), this, [this] {
        const int row = table_->currentRow();
        // currentRow is -1 when no row is selected; row 0 is home and is never deleted, so the
        // route keeps the home item that checkRoute asks for.
        if (row <= 0 || row >= static_cast<int>(route_.size())) return;  // home stays
        route_.erase(route_.begin() + row);
        fillTable();
    });
    bar->addAction(QCoreApplication::translate("orq", "发送"), this, [this] {
        Reason why;
        if (!sendRoute(route_, &why)) QMessageBox::warning(this, windowTitle(), why.shown());
    });
    bar->addAction(QCoreApplication::translate("orq", "地图设置…"), this, &GcWindow::configureTiles);

    // Any single cell change re-reads every row of the table.
    connect(table_, &QTableWidget::cellChanged, this, [this] {
        if (!filling_) takeTable();
    });
    connect(map_, &MapView::clicked, this, [this](double lat, double lon) {
        Waypoint w;
        w.lat = lat;
        w.lon = lon;
        // A clicked point takes the altitude of the last waypoint once there is one besides home,
        // else 10 m: with only home it gets 10, and after a waypoint at 30 m it gets 30. Its frame
        // stays at the Waypoint default, so it is drawn on the map.
        w.alt = route_.size() > 1 ? route_.back().alt : 10;
        route_.push_back(w);
        fillTable();
    });
    tiles_ = new TileCache(configuredTileUrl(), tileCacheFolder(), this);
    map_->setTiles(tiles_);
    // Home: where the simulated board flies; any other is typed in row H.
    Waypoint home;
    home.lat = 22.5431;
    home.lon = 113.9360;
    home.frame = 0;
    setRoute({home});
}

void GcWindow::setRoute(const Route& r) {
    route_ = r;
    fillTable();
}

void GcWindow::fillTable() {
    // Set for the whole refill: setItem fires cellChanged for each cell, and without this flag
    // each signal would call takeTable, which calls fillTable again.
    filling_ = true;
    table_->setRowCount(static_cast<int>(route_.size()));
    for (int i = 0; i < static_cast<int>(route_.size()); ++i) {
        const Waypoint& w = route_[static_cast<size_t>(i)];
        const double v[4] = {w.lat, w.lon, w.alt, w.hold};
        // Latitude and longitude get 7 decimals, altitude and hold 1. Because takeTable reads this
        // text back, any edit rounds every row to these precisions, so an altitude of 12.34
        // becomes 12.3.
        for (int c = 0; c < 4; ++c) table_->setItem(i, c, new QTableWidgetItem(QString::number(v[c], 'f', c < 2 ? 7 : 1)));
        table_->setVerticalHeaderItem(i, new QTableWidgetItem(i == 0 ? QStringLiteral("H") : QString::number(i)));
    }
    filling_ = false;
    // Called after the refill so the map repaints with the final route; the map keeps the pointer,
    // so later changes to route_ show on its next paint.
    map_->setRoute(&route_);
}

void GcWindow::takeTable() {
    // Rows and route_ are walked together, up to the shorter of the two.
    for (int i = 0; i < table_->rowCount() && i < static_cast<int>(route_.size()); ++i) {
        Waypoint& w = route_[static_cast<size_t>(i)];
        double* fields[4] = {&w.lat, &w.lon, &w.alt, &w.hold};
        for (int c = 0; c < 4; ++c) {
            bool ok = false;
            const double v = table_->item(i, c) ? table_->item(i, c)->text().toDouble(&ok) : 0;
            // A cell that does not parse, a latitude beyond ±90 or a longitude beyond ±180 keeps
            // the old value. The fillTable that follows writes that value back into the cell, so
            // typing 95 as a latitude snaps back.
            const bool inRange = c == 0 ? std::fabs(v) <= 90 : c == 1 ? std::fabs(v) <= 180 : true;
            if (ok && inRange) *fields[c] = v;
        }
    }
    fillTable();
}

// route_ changes only when loadWpl succeeds; otherwise error gets loadWpl's text, which starts
// with the path.
bool GcWindow::open(const QString& path, QString* error) {
    Route r;
    std::string why;
    if (!loadWpl(path.toStdString(), &r, &why)) {
        *error = QString::fromStdString(why);
        return false;
    }
    setRoute(r);
    return true;
}

bool GcWindow::save(const QString& path, QString* error) const {
    std::string why;
    if (saveWpl(path.toStdString(), route_, &why)) return true;
    *error = QString::fromStdString(why);
    return false;
}

void GcWindow::configureTiles() {
    bool ok = false;
    const QString url = QInputDialog::getText(
        this, QCoreApplication::translate("orq", "地图设置"),
        QCoreApplication::translate("orq", "XYZ 地图瓦片服务器地址，例如 http://127.0.0.1:8080/{z}/{x}/{y}.png\n（留空则只显示网格，不联网；瓦片缓存在 %1）")
            .arg(tileCacheFolder()),
        QLineEdit::Normal, configuredTileUrl(), &ok);
    // Cancelling keeps the current address and cache; an empty address is accepted and turns tiles
    // off.
    if (!ok) return;
    settings().setValue(QStringLiteral("TileUrl"), url.trimmed());
    // The old cache and its in-memory tiles go. Tiles on disk stay in the same folder, and since
    // their paths hold only z, x and y, the new cache serves them whatever address is set.
    delete tiles_;
    tiles_ = new TileCache(url, tileCacheFolder(), this);
    map_->setTiles(tiles_);
}

}  // namespace orq::gc
