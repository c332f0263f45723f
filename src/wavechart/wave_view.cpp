/*
 * Shows the curves of a ChartModel's history on a QCustomPlot, with a legend of on/off boxes, a
 * scroll bar and a button row. It turns the user's paging, zooming, settings and file actions into
 * calls on the model's paging state and settings, which it holds by reference. Every change ends
 * in redraw(), which folds repeated requests into one queued redrawNow(). redrawNow takes each
 * visible curve's points for the paging's x range at the plot's pixel-column resolution, then fits
 * the y axis unless a rubber-band zoom holds it. syncScrollBar copies the paging values into the
 * scroll bar, the page-width box and the follow button with signals blocked. Saving, reading and
 * CSV export run in the background on copies; PNG export runs on the window's thread.
 */
#include "wave_view.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRubberBand>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleOption>
#include <QSpinBox>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <qcustomplot.h>

#include "errors.h"
#include "background_work.h"
#include "file_names.h"
#include "file_io.h"
#include "number_text.h"
#include "widgets.h"
#include "wave_settings_dialog.h"

namespace orq {

// The point labels of the curves the user marked (Ctrl+click): the values
// of the drawn points, one every 60 pixels at most, each on an arrow 30
// pixels long.
class WaveMarks : public QCPLayerable {
public:
    // marks_ is a reference to the view's set, so a toggled mark is seen at the next replot
    // without touching the layer.
    WaveMarks(QCustomPlot* plot, const std::set<int>& marks) : QCPLayerable(plot), marks_(marks) {}
    // -1 means the layer never claims a click, so Ctrl+clicks still reach the graphs below it.
    double selectTest(const QPointF&, bool, QVariant*) const override { return -1; }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setRenderHint(QPainter::Antialiasing); }
    // Clipped to the axis rect, so labels near the edges do not spill over the axes.
    QRect clipRect() const override { return mParentPlot->axisRect()->rect(); }
    void draw(QCPPainter* painter) override {
        for (int c : marks_) {
            QCPGraph* g = mParentPlot->graph(c);
            if (!g || !g->visible()) continue;
            painter->setPen(QPen(g->pen().color(), 1));
            double lastPx = -1e9;
            for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
                const double px = g->keyAxis()->coordToPixel(it->key);
                const double py = g->valueAxis()->coordToPixel(it->value);
                // lastPx starts far left, so the first drawn point always gets a label. Points at
                // pixels 0, 20, 70, 100 and 140 are labelled at 0, 70 and 140. A NaN value is
                // skipped without moving lastPx.
                if (px - lastPx < 60 || std::isnan(py)) continue;
                lastPx = px;
                // The arrow hangs 30 pixels above the point with a two-stroke head at the point,
                // and the 80 by 14 text box is centred just above its tail.
                const QPointF tip(px, py), tail(px, py - 30);
                painter->drawLine(tip, tail);
                painter->drawLine(tip, tip + QPointF(-3, -6));
                painter->drawLine(tip, tip + QPointF(3, -6));
                const QString text = QString::number(it->value, 'g', 6);
                const QRectF box(tail.x() - 40, tail.y() - 16, 80, 14);
                painter->drawText(box, Qt::AlignCenter, text);
            }
        }
    }

private:
    const std::set<int>& marks_;
};

namespace {

// Appends ext unless the name already ends with it in any case: "wave" becomes "wave.tee", and
// "A.TEE" is unchanged. An empty name from a cancelled dialog stays empty, so callers' isEmpty
// checks still see the cancel.
QString withExtension(QString path, const QString& ext) {
    if (!path.isEmpty() && !path.endsWith(ext, Qt::CaseInsensitive)) path += ext;
    return path;
}

}  // namespace

// model, history, paging and settings are references into the model. The constructor ends with
// setTitles and applySettings, and the latter also applies settings.pagenum as the page width.
WaveView::WaveView(ChartModel& m, bool timed, QWidget* parent)
    : QWidget(parent), model(m), history(m.history), paging(m.paging), settings(m.settings), timed_(timed) {
    // The file dialogs and the warning box are held as replaceable functions; by default they open
    // the platform's own.
    askSaveName = [this](const QString& caption, const QString& filter, const QString& suggested) {
        return QFileDialog::getSaveFileName(this, caption, suggested, filter);
    };
    askOpenName = [this](const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(this, caption, QString(), filter);
    };
    message = [this](const QString& text) { QMessageBox::warning(this, QCoreApplication::translate("orq", "ORQzu地面站"), text); };
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    topRow = new QHBoxLayout;
    v->addLayout(topRow);

    plotHome_ = new QWidget(this);
    auto* home = new QVBoxLayout(plotHome_);
    home->setContentsMargins(0, 0, 0, 0);
    plot = new QCustomPlot(plotHome_);
    plot->setObjectName(QStringLiteral("wave_chart"));
    // The chart fills its whole area itself at every paint.
    plot->setAttribute(Qt::WA_OpaquePaintEvent);
    home->addWidget(plot);
    v->addWidget(plotHome_, 1);
    const QFont axisFont(QStringLiteral("Verdana"), 8);
    for (QCPAxis* a : {plot->xAxis, plot->yAxis}) {
        a->setTickLabelColor(QColor(0xFF, 0x80, 0x00));
        a->setTickLabelFont(axisFont);
        a->setBasePen(QPen(QColor(0x80, 0x80, 0x80)));
        a->setTickPen(QPen(QColor(0x80, 0x80, 0x80)));
        a->setSubTicks(false);
        // Solid grid lines: dotted ones cost more to draw than the curves.
        a->grid()->setPen(QPen(QColor(0x3C, 0x3C, 0x3C), 1));
        a->grid()->setZeroLinePen(a->grid()->pen());
    }
    plot->xAxis->setRange(0, 24);
    plot->setNoAntialiasingOnDrag(true);
    plot->setPlottingHint(QCP::phFastPolylines, true);
    // Fast lines, as a live chart needs them: no antialiasing; the history
    // hands over at most two points a pixel column anyway.
    // The curves' legend is the view's own: the chart's hidden one would
    // still measure every curve's name at every redraw.
    plot->setAutoAddPlottableToLegend(false);
    // One paint buffer: the buffered overlay (unused here) would be cleared
    // and blended onto the chart at every redraw.
    plot->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    // The graphs are created in curve order, so graph(i) is curve i; the legend, settings and mark
    // code all rely on that index.
    for (int i = 0; i < WaveHistory::kCurves; ++i) {
        QCPGraph* g = plot->addGraph();
        g->setAdaptiveSampling(true);
        g->setAntialiased(false);
    }
    plot->addLayer(QStringLiteral("marks"));
    // The marks layer is added above the existing layers, so the labels draw over the curves.
    marksLayer_ = new WaveMarks(plot, marks_);
    marksLayer_->setLayer(QStringLiteral("marks"));
    // The filter handles the pointer leaving, resizes and a pending redraw on Show; see
    // eventFilter.
    plot->installEventFilter(this);
    band_ = new QRubberBand(QRubberBand::Rectangle, plot);
    connect(plot, &QCustomPlot::mousePress, this, &WaveView::onPress);
    connect(plot, &QCustomPlot::mouseMove, this, &WaveView::onMove);
    connect(plot, &QCustomPlot::mouseRelease, this, &WaveView::onRelease);
    // A double-click first leaves full screen; otherwise it shows or hides the legend.
    connect(plot, &QCustomPlot::mouseDoubleClick, this, [this] {
        if (fullScreen())
            setFullScreen(false);
        else
            toggleLegend();
    });
    // Only a Ctrl+click toggles marks. onPress ignores Ctrl presses, so no rubber band starts at
    // the same time.
    connect(plot, &QCustomPlot::plottableClick, this, [this](QCPAbstractPlottable* p, int, QMouseEvent* e) {
        if (!(e->modifiers() & Qt::ControlModifier)) return;
        for (int i = 0; i < WaveHistory::kCurves; ++i)
            if (plot->graph(i) == p) toggleMarks(i);
    });

    // The legend: a switch per curve, in the curve's colour.
    legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("wave_legend"));
    auto* lg = new QGridLayout(legend);
    lg->setContentsMargins(4, 0, 4, 0);
    lg->setVerticalSpacing(0);
    for (int i = 0; i < WaveHistory::kCurves; ++i) {
        legendBox[i] = new QCheckBox(legend);
        // A box takes its column's share and its text is shortened to it:
        // values switched on never widen the window.
        legendBox[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Ten boxes a row: curve 13 goes to row 1, column 3.
        lg->addWidget(legendBox[i], i / 10, i % 10);
        // The switch writes settings.visible, which redrawNow, content() and the saved file all
        // read.
        connect(legendBox[i], &QCheckBox::toggled, this, [this, i](bool on) {
            settings.visible[i] = on;
            plot->graph(i)->setVisible(on);
            redraw();
        });
    }
    // A legend resize changes each box's room, so updateLegend re-shortens the titles.
    legend->installEventFilter(this);
    v->addWidget(legend);

    scroll = new QScrollBar(Qt::Horizontal, this);
    scroll->setObjectName(QStringLiteral("scr_wave_b"));
    scroll->setRange(0, 0);
    // Only the user's moves decide about following; the program's moves
    // come through syncScrollBar with the signals blocked.
    connect(scroll, &QScrollBar::valueChanged, this, [this](int pos) {
        // paging.userScroll decides about following. syncScrollBar then writes back whatever
        // paging adjusted, with signals blocked, so this handler is not re-entered.
        paging.userScroll(pos);
        syncScrollBar();
        redraw();
    });
    v->addWidget(scroll);

    auto* bottom = new QHBoxLayout;
    toolRow = new QHBoxLayout;
    bottom->addLayout(toolRow);
    // Builds a label and a read-only box for the pointer read-out; onMove and eventFilter fill it.
    auto field = [&](const QString& caption, const char* name) {
        bottom->addWidget(new QLabel(caption, this));
        auto* e = new QLineEdit(numberText(0, 2), this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setMaximumWidth(72);
        bottom->addWidget(e);
        return e;
    };
    valX = field(QStringLiteral("X:"), "val_x");
    valY = field(QStringLiteral("Y:"), "val_y");
    auto button = [&](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        bottom->addWidget(b);
        return b;
    };
    valuesButton = button(QCoreApplication::translate("orq", "数值显示"), "btn_wave_values");
    saveButton = button(QCoreApplication::translate("orq", "保存"), "btn_wave_save");
    readButton = button(QCoreApplication::translate("orq", "读取"), "btn_wave_read");
    showAllButton = button(QCoreApplication::translate("orq", "全显"), "btn_wave_show_all");
    fullButton = button(QCoreApplication::translate("orq", "全屏"), "btn_wave_full_screen");
    settingsButton = button(QCoreApplication::translate("orq", "设置"), "btn_wave_settings");
    // Paged back, the chart says it no longer follows and offers the way
    // back (the End key too).
    followButton = button(QCoreApplication::translate("orq", "回到最新 ▶|"), "btn_wave_follow");
    followButton->setToolTip(QCoreApplication::translate("orq", "波形没有跟随最新数据；点击或按End键回到最新数据并继续跟随"));
    followButton->setStyleSheet(QStringLiteral("background-color: #ff8000; color: black;"));
    // The button keeps its space while hidden, so showing or hiding it does not shift the row.
    QSizePolicy keep = followButton->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    followButton->setSizePolicy(keep);
    followButton->hide();
    connect(followButton, &QPushButton::clicked, this, &WaveView::resumeFollowing);
    auto* end = new QShortcut(QKeySequence(Qt::Key_End), this);
    // End works only while focus is inside this view.
    end->setContext(Qt::WidgetWithChildrenShortcut);
    connect(end, &QShortcut::activated, this, &WaveView::resumeFollowing);
    // The chart's points as a table, or the chart as a picture.
    auto* exportButton = new QToolButton(this);
    exportButton->setText(QCoreApplication::translate("orq", "导出"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    csvAction = exportButton->addAction(QCoreApplication::translate("orq", "导出CSV"));
    pngAction = exportButton->addAction(QCoreApplication::translate("orq", "导出图片"));
    // InstantPopup opens this menu at once on a click, with both actions in it.
    exportButton->setMenu(new QMenu(exportButton));
    exportButton->menu()->addAction(csvAction);
    exportButton->menu()->addAction(pngAction);
    bottom->addWidget(exportButton);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QCoreApplication::translate("orq", "页宽"), this));
    pageWidth = new QSpinBox(this);
    pageWidth->setObjectName(QStringLiteral("RzNumericEdit_wave_pagenum"));
    // The 1500 is replaced during construction, when applySettings sets the page width and
    // syncScrollBar copies it here.
    pageWidth->setRange(10, 10000);
    pageWidth->setValue(1500);
    pageWidth->setToolTip(QCoreApplication::translate("orq", "一页显示的采样点数，回车生效"));
    bottom->addWidget(pageWidth);
    v->addLayout(bottom);
    // The width applies only on Enter in the spin box's own line edit; arrow steps or typing alone
    // leave paging alone.
    connect(pageWidth->findChild<QLineEdit*>(), &QLineEdit::returnPressed, this,
            [this] { changePageWidth(pageWidth->value()); });
    connect(valuesButton, &QPushButton::clicked, this, &WaveView::toggleLegendValues);
    connect(showAllButton, &QPushButton::clicked, this, &WaveView::toggleShowAll);
    connect(fullButton, &QPushButton::clicked, this, [this] { setFullScreen(true); });
    connect(settingsButton, &QPushButton::clicked, this, &WaveView::openSettings);
    connect(saveButton, &QPushButton::clicked, this, &WaveView::saveChartAsked);
    connect(readButton, &QPushButton::clicked, this, &WaveView::readChartAsked);
    connect(csvAction, &QAction::triggered, this, &WaveView::exportCsvAsked);
    connect(pngAction, &QAction::triggered, this, &WaveView::exportPngAsked);

    // Default titles Series1, Series2 and so on, until a file or the caller supplies real ones.
    QStringList t;
    for (int i = 0; i < WaveHistory::kCurves; ++i) t << QStringLiteral("Series%1").arg(i + 1);
    setTitles(t);
    applySettings();
}

WaveView::~WaveView() {
    // Brings the plot back out of the full-screen dialog into this widget before the view goes
    // away.
    if (fullScreen_) setFullScreen(false);
}

// Pushes every setting onto the graphs and legend. The legend boxes change under a signal blocker,
// so their toggled handlers do not fire a redraw per box. The final changePageWidth syncs the
// scroll bar and redraws.
void WaveView::applySettings() {
    const QColor bg = fromBgr(settings.background);
    plot->setBackground(bg);  // the axis rect shows it through: one fill a frame
    legend->setStyleSheet(QStringLiteral("background-color: #262626;"));
    for (int i = 0; i < WaveHistory::kCurves; ++i) {
        QCPGraph* g = plot->graph(i);
        g->setPen(QPen(fromBgr(settings.color[i]), settings.lineWidth));
        // Drawing all points turns the graph's adaptive sampling off.
        g->setAdaptiveSampling(!settings.drawAllPoints);
        g->setVisible(settings.visible[i]);
        const QSignalBlocker block(legendBox[i]);
        legendBox[i]->setChecked(settings.visible[i]);
    }
    legend->setVisible(true);
    updateLegend();
    emit backgroundChanged(bg);
    changePageWidth(settings.pagenum);
}

void WaveView::setTitles(const QStringList& titles) {
    titles_ = titles;
    // Titles past kCurves are ignored. With fewer titles, the remaining graphs keep their names,
    // while titles_.value(i) gives an empty title for them in the legend.
    for (int i = 0; i < WaveHistory::kCurves && i < titles.size(); ++i) plot->graph(i)->setName(titles[i]);
    updateLegend();
}

void WaveView::updateLegend() {
    for (int i = 0; i < WaveHistory::kCurves; ++i) {
        QCheckBox* box = legendBox[i];
        const QString style = QStringLiteral("color: %1; font: bold 9pt \"Verdana\";").arg(fromBgr(settings.color[i]).name());
        // A style sheet is set only when it differs, because setting one repolishes the box.
        // ensurePolished applies it at once, so the font measured below is the new one.
        if (box->styleSheet() != style) {
            box->setStyleSheet(style);
            box->ensurePolished();
        }
        const QString title = titles_.value(i);
        const WaveCurve& c = history.curve[i];
        // With values on, the curve's last y follows the title, to 7 significant digits, or "-"
        // for an empty curve.
        const QString value = legendValues_ ? QStringLiteral("  ") + (c.empty() ? QStringLiteral("-") : QString::number(c.y(c.size() - 1), 'g', 7))
                                            : QString();
        // The value whole, the title shortened to what is left of the box
        // beside its indicator; the tooltip holds all.
        const QFontMetrics fm(box->font());
        QStyleOptionButton opt;
        opt.initFrom(box);
        // room is the box width less the indicator's offset and 2 pixels. For example, a 120-pixel
        // box whose contents start at 20 leaves 98; a 40-pixel value then leaves 58 pixels for the
        // title.
        const int room = box->width() - box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box).left() - 2;
        const QString text = fm.elidedText(title, Qt::ElideRight, std::max(0, room - fm.horizontalAdvance(value))) + value;
        if (box->text() != text) box->setText(text);
        if (box->toolTip() != title + value) box->setToolTip(title + value);
    }
}

void WaveView::syncScrollBar() {
    const QSignalBlocker block(scroll);
    // QScrollBar holds ints while paging holds int64, so each value is clamped to INT32_MAX.
    scroll->setRange(0, static_cast<int>(std::min<int64_t>(paging.scrollMax, INT32_MAX)));
    scroll->setPageStep(static_cast<int>(std::clamp<int64_t>(paging.pagenum, 1, INT32_MAX)));
    scroll->setValue(static_cast<int>(std::min<int64_t>(paging.scrollPos, INT32_MAX)));
    // The box is not overwritten while the user is typing in it, and it is clamped to its own
    // range of 10 to 10000.
    if (pageWidth->value() != paging.pagenum && !pageWidth->hasFocus())
        pageWidth->setValue(static_cast<int>(std::clamp<int64_t>(paging.pagenum, 10, 10000)));
    followButton->setVisible(!paging.follow);
}

double WaveView::shownMin() const { return plot->xAxis->range().lower; }
double WaveView::shownMax() const { return plot->xAxis->range().upper; }
int WaveView::drawnPoints(int curve) const { return plot->graph(curve)->data()->size(); }

// A hidden view, unless in full screen, only sets stale_, and the Show event redraws it. Otherwise
// any number of calls before the event loop runs give one redrawNow.
void WaveView::redraw() {
    // A chart nobody sees is drawn when it is shown again.
    if (!isVisible() && !fullScreen()) {
        stale_ = true;
        return;
    }
    if (redrawQueued_) return;
    redrawQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // A direct redrawNow in the meantime, as exportPng makes, clears the flag, so this queued
        // call does nothing.
        if (redrawQueued_) redrawNow();
    });
}

void WaveView::redrawNow() {
    redrawQueued_ = false;
    // In show-all mode the x range is the union of the visible, non-empty curves. Curves spanning
    // 100–500 and 300–900 give 100–900. With none, it is 0 to pagenum; a single point gives x0 to
    // x0 + 1.
    double x0 = paging.axisMin, x1 = paging.axisMax;
    if (paging.showAll) {
        // Both axes fit every point of the curves that are switched on.
        bool any = false;
        for (int i = 0; i < WaveHistory::kCurves; ++i) {
            const WaveCurve& c = history.curve[i];
            if (!settings.visible[i] || c.empty()) continue;
            const double lo = static_cast<double>(c.x(0)), hi = static_cast<double>(c.x(c.size() - 1));
            x0 = any ? std::min(x0, lo) : lo;
            x1 = any ? std::max(x1, hi) : hi;
            any = true;
        }
        if (!any) x0 = 0, x1 = static_cast<double>(paging.pagenum);
        if (x1 <= x0) x1 = x0 + 1;
    }
    // At least 100 columns, so a plot not yet laid out still asks for a usable resolution.
    const int columns = std::max(plot->axisRect()->width(), 100);
    std::vector<WavePoint> points;
    QVector<QCPGraphData> data;
    double lo = INFINITY, hi = -INFINITY;
    for (int i = 0; i < WaveHistory::kCurves; ++i) {
        QCPGraph* g = plot->graph(i);
        // A hidden curve's data is dropped, and cleared only when there is something to clear.
        if (!settings.visible[i]) {
            if (!g->data()->isEmpty()) g->data()->clear();
            continue;
        }
        history.curve[i].collect(x0, x1, columns, points);
        data.resize(static_cast<int>(points.size()));
        for (size_t k = 0; k < points.size(); ++k) {
            data[static_cast<int>(k)] = QCPGraphData(points[k].x, points[k].y);
            // collect may return points outside [x0, x1], and non-finite values can occur; only
            // in-range finite values count toward the y fit.
            if (points[k].x >= x0 && points[k].x <= x1 && std::isfinite(points[k].y)) {
                lo = std::min(lo, points[k].y);
                hi = std::max(hi, points[k].y);
            }
        }
        // true tells the graph the keys are already sorted.
        g->data()->set(data, true);
    }
    plot->xAxis->setRange(x0, x1);
    if (yZoomed_) {
        plot->yAxis->setRange(yMin_, yMax_);
    } else if (lo <= hi) {
        // Fitted to what is shown, 10 pixels clear above and below.
        if (hi - lo < 1e-9) lo -= 1, hi += 1;
        const double px = std::max(plot->axisRect()->height() - 20, 10);
        const double margin = (hi - lo) * 10 / px;
        plot->yAxis->setRange(lo - margin, hi + margin);
    }
    if (legendValues_) updateLegend();
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void WaveView::followStep() {
    // Drawn again only when new points can change what is drawn: none came
    // (no link, a quiet board), or they all lie beyond a page the user
    // holds back, leave the picture as it is.
    const int64_t xc = model.xcount();
    // followedX_ is the count seen last time; an unchanged count means no new points.
    if (xc == followedX_) return;
    const int64_t from = followedX_;
    followedX_ = xc;
    const double x0 = paging.axisMin, x1 = paging.axisMax;
    paging.followStep(xc);
    syncScrollBar();
    const bool moved = paging.axisMin != x0 || paging.axisMax != x1;
    // A point just past the right edge still draws the line to it.
    if (paging.showAll || moved || xc < from || static_cast<double>(from) <= x1 + 1) redraw();
}

void WaveView::resumeFollowing() {
    // paging picks the newest page for the current count; the scroll bar and the follow button are
    // then synced.
    paging.resumeFollowing(model.xcount());
    syncScrollBar();
    redraw();
}

void WaveView::pagingChanged() {
    syncScrollBar();
    redraw();
}

void WaveView::clear() {
    // undoZoom after the model is cleared also resets paging to the empty history and redraws.
    model.clear();
    undoZoom();
}

void WaveView::undoZoom() {
    yZoomed_ = false;
    paging.undoZoom(history.maxX());
    syncScrollBar();
    redraw();
}

// Either drag direction gives an ordered range. The y range then holds until undoZoom,
// toggleShowAll or a chart read clears yZoomed_.
void WaveView::zoomTo(double x0, double x1, double y0, double y1) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    paging.zoomTo(x0, x1, history.maxX());
    yZoomed_ = true;
    yMin_ = y0;
    yMax_ = y1;
    syncScrollBar();
    redraw();
}

void WaveView::toggleShowAll() {
    // The x range shown now goes to paging, and any y zoom is dropped so show-all fits both axes.
    paging.toggleShowAll(shownMax());
    yZoomed_ = false;
    syncScrollBar();
    redraw();
}

void WaveView::changePageWidth(int width) {
    paging.changePageWidth(width, model.xcount());
    syncScrollBar();
    redraw();
}

// isVisibleTo(this) gives the legend's own switch, even while the view itself is hidden.
bool WaveView::legendVisible() const { return legend->isVisibleTo(this); }

void WaveView::toggleLegend() { legend->setVisible(!legend->isVisibleTo(this)); }

void WaveView::toggleLegendValues() {
    legend->setVisible(true);
    // Turning values on also reveals the legend.
    legendValues_ = !legendValues_;
    updateLegend();
}

void WaveView::toggleMarks(int curve) {
    // erase returns 0 when the curve had no marks, and then it is added. A replot is enough, since
    // the labels read the graph's current data.
    if (!marks_.erase(curve)) marks_.insert(curve);
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void WaveView::setFullScreen(bool on) {
    // Asking for the current state only raises an open full-screen window.
    if (on == fullScreen()) {
        if (on) fullScreen_->raise();
        return;
    }
    if (on) {
        // The plot itself moves into a new top-level dialog, and back into plotHome_ when full
        // screen ends.
        fullScreen_ = new QDialog(window(), Qt::Window);
        fullScreen_->setWindowTitle(QCoreApplication::translate("orq", "ORQzu地面站--波形"));
        auto* l = new QVBoxLayout(fullScreen_);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(plot);
        fullScreen_->installEventFilter(this);
        connect(fullScreen_, &QDialog::finished, this, [this] {
            // The switch back is deferred by a zero timer, so the dialog is not deleted inside its
            // own finished signal.
            if (fullScreen_) QTimer::singleShot(0, this, [this] { setFullScreen(false); });
        });
        // The screen's size whatever manages the windows: without a window
        // manager a full-screen request alone leaves the window as small as
        // its contents.
        QScreen* s = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
        if (s) fullScreen_->setGeometry(s->geometry());
        fullScreen_->showFullScreen();
    } else {
        QDialog* d = fullScreen_;
        // Cleared first, so the finished handler and eventFilter no longer treat the dialog as the
        // full-screen one. deleteLater, because this can run from the dialog's own key event.
        fullScreen_ = nullptr;
        plotHome_->layout()->addWidget(plot);
        d->hide();
        d->deleteLater();
    }
    redraw();
}

// Returns false on Cancel. Only colours, scales, line width, draw-all-points, background and page
// width are taken; visibility and titles stay as they are.
bool WaveView::openSettings() {
    WaveSettingsDialog dialog(settings, static_cast<int>(paging.pagenum), this);
    if (dialog.exec() != QDialog::Accepted) return false;
    const WaveSettings s = dialog.result();
    for (int i = 0; i < WaveHistory::kCurves; ++i) {
        settings.color[i] = s.color[i];
        settings.zoom[i] = s.zoom[i];
    }
    settings.lineWidth = s.lineWidth;
    settings.drawAllPoints = s.drawAllPoints;
    settings.background = s.background;
    for (int i = 0; i < WaveHistory::kCurves; ++i) {
        plot->graph(i)->setPen(QPen(fromBgr(settings.color[i]), settings.lineWidth));
        plot->graph(i)->setAdaptiveSampling(!settings.drawAllPoints);
    }
    const QColor bg = fromBgr(settings.background);
    plot->setBackground(bg);
    paging.changePageWidth(dialog.pagenum(), model.xcount());
    // With fewer points than a page, the page starts at 0 and cannot scroll. A count of 300 and a
    // page of 1000 give an axis up to 1000 and a scroll range of 0–0.
    if (model.xcount() < paging.pagenum) {
        paging.axisMax = static_cast<double>(paging.pagenum);
        paging.setScrollPos(0);
        paging.setScrollMax(0);
    }
    settings.pagenum = static_cast<int>(paging.pagenum);
    emit backgroundChanged(bg);
    updateLegend();
    syncScrollBar();
    redraw();
    emit settingsApplied();
    return true;
}

void WaveView::onPress(QMouseEvent* e) {
    // Ctrl presses belong to marking; only a plain left press starts a rubber band, and it starts
    // empty.
    if (e->button() != Qt::LeftButton || (e->modifiers() & Qt::ControlModifier)) return;
    pressAt_ = e->pos();
    pressing_ = true;
    band_->setGeometry(QRect(pressAt_, QSize()));
}

void WaveView::onMove(QMouseEvent* e) {
    if (plot->axisRect()->rect().contains(e->pos())) {
        // The read-out changes only while the pointer is inside the axis rect; eventFilter resets
        // it to 0 when the pointer leaves.
        setTextIfChanged(valX, numberText(plot->xAxis->pixelToCoord(e->pos().x()), 2));
        setTextIfChanged(valY, numberText(plot->yAxis->pixelToCoord(e->pos().y()), 2));
    }
    if (pressing_) {
        band_->setGeometry(QRect(pressAt_, e->pos()).normalized());
        band_->show();
    }
}

void WaveView::onRelease(QMouseEvent* e) {
    if (!pressing_) return;
    pressing_ = false;
    band_->hide();
    const QPoint d = e->pos() - pressAt_;
    // For example, a move of (3, -4) counts as a click and changes nothing.
    if (std::abs(d.x()) < 5 && std::abs(d.y()) < 5) return;  // a click, not a rectangle
    // A rectangle drawn to the right zooms into it; one drawn backwards
    // undoes the zoom.
    if (d.x() < 0) {
        undoZoom();
        return;
    }
    zoomTo(plot->xAxis->pixelToCoord(pressAt_.x()), plot->xAxis->pixelToCoord(e->pos().x()),
           plot->yAxis->pixelToCoord(pressAt_.y()), plot->yAxis->pixelToCoord(e->pos().y()));
}

bool WaveView::eventFilter(QObject* o, QEvent* e) {
    if (o == plot && e->type() == QEvent::Leave) {
        // The read-out shows 0 while the pointer is elsewhere.
        setTextIfChanged(valX, numberText(0, 2));
        setTextIfChanged(valY, numberText(0, 2));
    }
    // A resize changes the column count that redrawNow asks each curve for, so the plot is drawn
    // again.
    if (o == plot && e->type() == QEvent::Resize) redraw();
    if (o == legend && e->type() == QEvent::Resize) updateLegend();
    if (o == plot && e->type() == QEvent::Show && stale_) {
        stale_ = false;
        redraw();
    }
    // Escape is swallowed here, so it ends full screen without reaching the dialog.
    if (o == fullScreen_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        setFullScreen(false);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

ChartFileContent WaveView::content() const {
    ChartFileContent c;
    c.appearance.background = settings.background;
    c.appearance.drawAllPoints = settings.drawAllPoints;
    c.appearance.legendVisible = legendVisible();
    c.appearance.legendValues = legendValues_;
    for (int i = 0; i < WaveHistory::kCurves; ++i)
        c.series[i] = {titles_.value(i).toStdString(), settings.color[i], settings.visible[i], settings.lineWidth};
    return c;
}

bool WaveView::saveChart(const QString& path, QString* error) const {
    std::string err;
    if (writeChartFile(path.toStdString(), history, content(), &err)) return true;
    *error = localizedError(err);
    return false;
}

bool WaveView::readChart(const QString& path, QString* error) {
    WaveHistory read;
    ChartFileContent c;
    std::string err;
    // The file is read into locals first, so a failed read leaves the chart as it was.
    if (!readChartFile(path.toStdString(), &read, &c, &err)) {
        *error = localizedError(err);
        return false;
    }
    applyChart(std::move(read), c);
    return true;
}

void WaveView::applyChart(WaveHistory&& read, const ChartFileContent& c) {
    // The history is replaced first, so the legend values and page computed below use the loaded
    // points.
    model.take(std::move(read));
    QStringList t;
    for (int i = 0; i < WaveHistory::kCurves; ++i) {
        t << QString::fromStdString(c.series[i].title);
        settings.color[i] = c.series[i].color;
        settings.visible[i] = c.series[i].visible;
    }
    // The first series' line width applies to all.
    settings.lineWidth = c.series[0].lineWidth;
    settings.drawAllPoints = c.appearance.drawAllPoints;
    settings.background = c.appearance.background;
    legendValues_ = c.appearance.legendValues;
    // applySettings resets the page width from the settings; the current width is kept here and
    // restored after it.
    const int pagenum = static_cast<int>(paging.pagenum);
    setTitles(t);
    applySettings();  // also performs a page width change, which the steps below override
    legend->setVisible(c.appearance.legendVisible);
    paging.pagenum = pagenum;
    // New points go on after the loaded ones; the view shows the newest page.
    const int64_t m = history.maxX();
    yZoomed_ = false;
    paging.setScrollPos(0);
    // The view opens on the newest page: a maximum x of 5000 and a page of 1500 give a scroll
    // range and position of 3500; a maximum of 800 gives 0.
    paging.setScrollMax(m <= paging.pagenum ? 0 : m - paging.pagenum);
    paging.setScrollPos(paging.scrollMax);
    paging.applyScrollPos();
    syncScrollBar();
    redraw();
    emit chartRead();
}

bool WaveView::exportCsv(const QString& path, QString* error) const {
    std::vector<std::string> titles;
    for (int i = 0; i < WaveHistory::kCurves; ++i) titles.push_back(titles_.value(i).toStdString());
    std::string why;
    if (writeChartCsv(path.toLocal8Bit().toStdString(), history, titles, &why)) return true;
    *error = localizedError(why);
    return false;
}

bool WaveView::exportPng(const QString& path, QString* error) {
    // Draws now rather than through the queue, and replots at once, so the picture holds the
    // current data.
    redrawNow();
    plot->replot(QCustomPlot::rpImmediateRefresh);
    // The chart with its legend, as the user sees them.
    QPixmap shot(plot->size() + QSize(0, legend->isVisibleTo(this) ? legend->height() : 0));
    shot.fill(fromBgr(settings.background));
    plot->render(&shot);
    if (legend->isVisibleTo(this)) legend->render(&shot, QPoint(0, plot->height()));
    QByteArray png;
    QBuffer buffer(&png);
    std::string why;
    if (buffer.open(QIODevice::WriteOnly) && shot.save(&buffer, "PNG") &&
        replaceFile(path.toLocal8Bit().toStdString(), png.toStdString(), &why))
        return true;
    *error = why.empty() ? QCoreApplication::translate("orq", "无法写入图片 %1").arg(path) : localizedError(why);
    return false;
}

// The file work of the buttons runs off the window's thread on copies of
// what it needs; the curves keep growing meanwhile.
void WaveView::writeInBackground(const QString& busy, const QString& path,
                                 std::function<bool(const std::string& file, std::string* error)> write,
                                 const QString& written, const QString& failed) {
    // The worker returns an empty string on success or the error text. The second function runs on
    // the window's thread and reports through said or message.
    runInBackground<std::string>(
        this, busy,
        [write = std::move(write), file = path.toLocal8Bit().toStdString()] {
            std::string err;
            return write(file, &err) ? std::string() : err;
        },
        [this, path, written, failed](std::string err) {
            if (err.empty())
                emit said(written.arg(QDir::toNativeSeparators(path)));
            else
                message(failed + localizedError(err));
        });
}

void WaveView::saveChartAsked() {
    const QString path = withExtension(
        askSaveName(QCoreApplication::translate("orq", "保存波形"), QStringLiteral("*.tee"), QStringLiteral("WAVE(%1).tee").arg(fileNameStamp())),
        QStringLiteral(".tee"));
    if (path.isEmpty()) return;
    // The history is copied on the window's thread before the work starts, so points arriving
    // meanwhile do not touch what is written; content() is taken now for the same reason.
    auto snapshot = std::make_shared<const WaveHistory>(history);
    const ChartFileContent c = content();
    writeInBackground(
        QCoreApplication::translate("orq", "正在保存波形……"), path,
        [snapshot, c](const std::string& file, std::string* err) { return writeChartFile(file, *snapshot, c, err); },
        QCoreApplication::translate("orq", "波形已保存到 %1"), QCoreApplication::translate("orq", "波形未能保存："));
}

void WaveView::readChartAsked() {
    const QString path = withExtension(askOpenName(QCoreApplication::translate("orq", "读取波形"), QStringLiteral("*.tee")), QStringLiteral(".tee"));
    if (path.isEmpty()) return;
    struct Read {
        WaveHistory history;
        ChartFileContent content;
        std::string error;
        bool ok = false;
    };
    // The shared Read carries history, content and error from the worker to the window's thread.
    // applyChart runs only on success, so a failed read leaves the chart as it was.
    runInBackground<std::shared_ptr<Read>>(
        this, QCoreApplication::translate("orq", "正在读取波形……"),
        [file = path.toLocal8Bit().toStdString()] {
            auto r = std::make_shared<Read>();
            r->ok = readChartFile(file, &r->history, &r->content, &r->error);
            return r;
        },
        [this, path](std::shared_ptr<Read> r) {
            if (!r->ok) {
                message(QCoreApplication::translate("orq", "波形文件未能读取，波形保持不变：") + localizedError(r->error));
                return;
            }
            applyChart(std::move(r->history), r->content);
            emit said(QCoreApplication::translate("orq", "已读取波形文件 %1").arg(QDir::toNativeSeparators(path)));
        });
}

void WaveView::exportCsvAsked() {
    const QString path = withExtension(
        askSaveName(QCoreApplication::translate("orq", "导出CSV"), QStringLiteral("*.csv"), QStringLiteral("WAVE(%1).csv").arg(fileNameStamp())),
        QStringLiteral(".csv"));
    if (path.isEmpty()) return;
    auto snapshot = std::make_shared<const WaveHistory>(history);
    // The titles are copied now, like the history, so the worker reads nothing from the view.
    std::vector<std::string> titles;
    for (int i = 0; i < WaveHistory::kCurves; ++i) titles.push_back(titles_.value(i).toStdString());
    writeInBackground(
        QCoreApplication::translate("orq", "正在导出CSV……"), path,
        [snapshot, titles](const std::string& file, std::string* err) { return writeChartCsv(file, *snapshot, titles, err); },
        QCoreApplication::translate("orq", "波形数据已导出到 %1"), QCoreApplication::translate("orq", "CSV未能导出："));
}

void WaveView::exportPngAsked() {
    // The picture is the widgets drawn: on the window's thread, and quick.
    const QString path = withExtension(
        askSaveName(QCoreApplication::translate("orq", "导出图片"), QStringLiteral("*.png"), QStringLiteral("WAVE(%1).png").arg(fileNameStamp())),
        QStringLiteral(".png"));
    if (path.isEmpty()) return;
    QString error;
    // The outcome is reported right away, through said or message.
    if (exportPng(path, &error))
        emit said(QCoreApplication::translate("orq", "波形图片已导出到 %1").arg(QDir::toNativeSeparators(path)));
    else
        message(error);
}

}  // namespace orq
