// A read-only pane for received text that a serial line fills without end:
// it keeps the newest text up to a bound, wraps it at the pane's width and
// paints only the rows in view, so a pane holding megabytes (one line of hex
// digits, as often as not) stays as quick as an empty one. Text can be
// selected with the mouse and copied.
#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <deque>

#include "ascii_glyphs.h"

class QPainter;

namespace orq {

class TerminalView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // 4 Mi characters: 8 MiB of text, 40 s of a 500000 baud line in hex.
    static constexpr qsizetype kDefaultCapacity = qsizetype(4) << 20;

    explicit TerminalView(QWidget* parent = nullptr);

    // Appends received text; `bytes` is how many received bytes it stands
    // for, counted once it scrolls out. CR, LF and CR LF each end a line.
    // The view follows the end unless the user scrolled away from it.
    void append(const QString& text, quint64 bytes = 0);
    void clear();
    // Beyond this many characters the oldest text scrolls out (a quarter
    // of the bound at a time).
    void setCapacity(qsizetype chars);
    qsizetype capacity() const { return capacity_; }

    // Everything held, lines separated by LF.
    QString text() const { return buf_; }
    qsizetype length() const { return buf_.size(); }
    quint64 droppedBytes() const { return droppedBytes_; }
    quint64 droppedChars() const { return droppedChars_; }

    QString selectedText() const;
    void selectAll();
    void copy() const;
    bool atEnd() const;
    int columns() const { return cols_; }
    qint64 rowCount() const { return rows_; }
    // The text of visual row `row` (0 is the first row held), for tests.
    QString rowText(qint64 row) const;

signals:
    void scrolledOut(quint64 totalBytes);

protected:
    static bool isControlPicture(QChar c);
    void drawControlPicture(QPainter& p, QChar c, int x, int top) const;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    // The scroll bar's moves are followed by scrollRowsTo (the area's own
    // answer repaints everything).
    void scrollContentsBy(int, int) override {}
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    // A line of text: where it starts (absolute offset) and how many cells
    // it takes; `narrow` when each character takes one cell.
    struct Line {
        qint64 start;
        qint64 cells;
        bool narrow;
    };
    struct Segment {
        qint64 end;  // absolute offset after the segment's text
        quint64 bytes;
    };
    // The line and the row within it of visual row `row`.
    struct RowPos {
        size_t line;
        qint64 row;
    };

    qint64 lineEnd(size_t i) const;
    qint64 rowsOf(const Line& l) const { return l.cells <= 0 ? 1 : (l.cells + cols_ - 1) / cols_; }
    RowPos locate(qint64 row) const;
    qint64 rowOfOffset(qint64 offset) const;
    // The absolute character range of a row.
    void rowRange(const RowPos& p, qint64* from, qint64* to) const;
    qint64 offsetAt(const QPoint& viewportPoint) const;
    void relayout();
    void trim();
    void updateScrollBar(bool follow);
    // The rows on screen moved to scroll-bar value `top`: what stays in view
    // is moved as pixels, only the rows that come into view are painted.
    void scrollRowsTo(int top);
    int visibleRows() const;
    static int cellWidth(QChar c);

    QString buf_;
    qint64 base_ = 0;  // absolute offset of buf_[0]
    std::deque<Line> lines_{Line{0, 0, true}};
    std::deque<Segment> segments_;
    bool lastWasCr_ = false;
    qint64 rows_ = 1;
    int cols_ = 80;
    int cellW_ = 8, lineH_ = 16, ascent_ = 12;
    bool fixedPitch_ = true;  // whether a row of narrow characters can be drawn as one text
    qsizetype capacity_ = kDefaultCapacity;
    quint64 droppedBytes_ = 0, droppedChars_ = 0;
    qint64 anchor_ = 0, cursor_ = 0;  // selection, absolute offsets
    int shownTop_ = 0;                // the scroll-bar value the pixels show
    bool holdScroll_ = false;         // append() moves the pixels itself
    AsciiGlyphs ascii_;
};

}  // namespace orq
