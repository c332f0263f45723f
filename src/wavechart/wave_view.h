// The paged chart view both waveform pages share: it draws a chart model's
// 20 curves from their history at screen resolution, with the legend and a
// switch per curve, the scroll bar, zoom and undo zoom, show-all, the
// pointer read-out, full screen, the settings dialog, chart files and
// exports. The page owns the model, decides what the curves hold and when
// they follow their data.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <set>

#include "chart_model.h"

class QAction;
class QCheckBox;
class QCustomPlot;
class QDialog;
class QHBoxLayout;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QRubberBand;
class QScrollBar;
class QSpinBox;

namespace orq {

class WaveMarks;

class WaveView : public QWidget {
    Q_OBJECT
public:
    // `timed` selects the timed waveform's settings and rules.
    WaveView(ChartModel& model, bool timed, QWidget* parent = nullptr);
    ~WaveView() override;

    ChartModel& model;
    // The model's parts, as the view works on them.
    WaveHistory& history;
    ChartPaging& paging;
    WaveSettings& settings;

    // Applies settings just read: colours, widths, visibility, background,
    // the legend shown, and the page width.
    void applySettings();
    void setTitles(const QStringList& titles);
    QStringList titles() const { return titles_; }

    // Redraws the visible range from the history. Queued: several calls in
    // one turn of the event loop draw once.
    void redraw();
    void redrawNow();
    // The flight-controller waveform's follow step.
    void followStep();
    // Back to the newest page, following it again.
    void resumeFollowing();
    // The page changed `paging` itself: the scroll bar and the chart follow.
    void pagingChanged();
    // "清除缓存": every curve emptied, the counter at 0, the zoom undone.
    void clear();
    void undoZoom();
    void zoomTo(double x0, double x1, double y0, double y1);
    void toggleShowAll();
    void changePageWidth(int width);
    void toggleLegend();
    void toggleLegendValues();   // "数值显示"
    void toggleMarks(int curve);  // point labels of one curve
    bool legendVisible() const;
    bool marked(int curve) const { return marks_.count(curve) > 0; }
    void setFullScreen(bool on);  // "全屏"
    bool fullScreen() const { return fullScreen_ != nullptr; }
    bool openSettings();          // "设置": true when OK applied something

    bool saveChart(const QString& path, QString* error) const;
    bool readChart(const QString& path, QString* error);
    bool exportCsv(const QString& path, QString* error) const;
    bool exportPng(const QString& path, QString* error);

    // The x range the chart shows.
    double shownMin() const;
    double shownMax() const;
    // The drawn points of a curve, as the chart holds them now.
    int drawnPoints(int curve) const;

    // File dialogs and the message box; tests give their own.
    std::function<QString(const QString& caption, const QString& filter, const QString& suggested)> askSaveName;
    std::function<QString(const QString& caption, const QString& filter)> askOpenName;
    std::function<void(const QString& text)> message;

    // Controls.
    QCustomPlot* plot = nullptr;
    QWidget* legend = nullptr;
    QCheckBox* legendBox[WaveHistory::kCurves] = {};
    QScrollBar* scroll = nullptr;
    QLineEdit* valX = nullptr;
    QLineEdit* valY = nullptr;
    QSpinBox* pageWidth = nullptr;
    QPushButton* valuesButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* readButton = nullptr;
    QPushButton* showAllButton = nullptr;
    QPushButton* fullButton = nullptr;
    QPushButton* settingsButton = nullptr;
    // Shown while the chart does not follow the newest data.
    QPushButton* followButton = nullptr;
    QAction* csvAction = nullptr;   // "导出CSV"
    QAction* pngAction = nullptr;   // "导出图片"
    // Rows the page fills with its own controls.
    QHBoxLayout* topRow = nullptr;
    QHBoxLayout* toolRow = nullptr;

signals:
    void backgroundChanged(const QColor& c);
    void settingsApplied();
    // A chart file took the place of the curves: the model's counter is
    // where new samples go on.
    void chartRead();
    // What a button did with a file (saved, read, exported), for the log.
    void said(const QString& line);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void syncScrollBar();
    void updateLegend();
    void onPress(QMouseEvent* e);
    void onMove(QMouseEvent* e);
    void onRelease(QMouseEvent* e);
    ChartFileContent content() const;
    // A file written off the window's thread from copies made here; said
    // in the log when written, in a message box when not.
    void writeInBackground(const QString& busy, const QString& path,
                           std::function<bool(const std::string& file, std::string* error)> write,
                           const QString& written, const QString& failed);
    void saveChartAsked();
    void readChartAsked();
    void exportCsvAsked();
    void exportPngAsked();
    // A chart file's curves and settings in place of the chart's.
    void applyChart(WaveHistory&& history, const ChartFileContent& c);

    bool timed_;
    QStringList titles_;
    bool legendValues_ = false;
    std::set<int> marks_;
    WaveMarks* marksLayer_ = nullptr;
    bool redrawQueued_ = false;
    int64_t followedX_ = -1;  // the sample counter at the last follow step
    bool stale_ = false;
    bool yZoomed_ = false;
    double yMin_ = 0, yMax_ = 0;
    QRubberBand* band_ = nullptr;
    QPoint pressAt_;
    bool pressing_ = false;
    QDialog* fullScreen_ = nullptr;
    QWidget* plotHome_ = nullptr;
};

}  // namespace orq
