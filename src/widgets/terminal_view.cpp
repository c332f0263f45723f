/*
 * Holds everything received in one string, buf_, whose first character has absolute offset base_,
 * so the offsets kept in lines_, segments_, anchor_ and cursor_ stay valid when old text is cut
 * off the front. lines_ records each line's start and cell count, and rows_ is the sum of their
 * wrapped rows at cols_ columns; append keeps both current incrementally and calls trim once the
 * bound is passed. The scroll bar's value is the top visual row: locate and rowRange turn a row
 * into a character range, which paintEvent, offsetAt and rowText build on. relayout recomputes
 * metrics and row counts when the width or font changes, keeping the same text at the top.
 */
#include "terminal_view.h"

#include <QCoreApplication>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace orq {

namespace {
// Blank pixels above the rows and to their left; the column count also takes it off the right.
constexpr int kMargin = 4;
}

TerminalView::TerminalView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    // paintEvent fills what it paints: the background is not filled first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // While append sets the range and value, holdScroll_ keeps this from moving pixels, because
    // append moves them itself afterwards.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (!holdScroll_) scrollRowsTo(v);
    });
    relayout();
}

// Returns the cells one UTF-16 unit takes: A gives 1, a surrogate pair gives 0 + 2 = 2, and a
// line's cell count is the sum over its units.
int TerminalView::cellWidth(QChar c) {
    const char16_t u = c.unicode();
    // A character beyond the first plane takes two cells; they are counted
    // on its second half so that both halves start in the same cell.
    if (c.isHighSurrogate()) return 0;
    if (c.isLowSurrogate()) return 2;
    if (u < 0x1100) return 1;
    // Code points in these ranges take two cells; any other code point from 0x1100 up takes one.
    if ((u <= 0x115F) || (u >= 0x2E80 && u <= 0x303E) || (u >= 0x3041 && u <= 0x33FF) ||
        (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xA000 && u <= 0xA4CF) ||
        (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
        (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6))
        return 2;
    return 1;
}

// For every line but the last, the next start minus one skips the LF that ended this one: text ab
// LF cd at base 0 has lines starting at 0 and 3, so lineEnd(0) = 2 and lineEnd(1) = 5.
qint64 TerminalView::lineEnd(size_t i) const {
    return i + 1 < lines_.size() ? lines_[i + 1].start - 1 : base_ + buf_.size();
}

// Also true when every row fits and the range is 0..0.
bool TerminalView::atEnd() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

// Whole rows below the top margin, never less than 1.
int TerminalView::visibleRows() const { return std::max(1, (viewport()->height() - kMargin) / lineH_); }

// shownTop_ is updated even when nothing moves, so the next delta is measured from what is on
// screen.
void TerminalView::scrollRowsTo(int top) {
    const int delta = top - shownTop_;
    shownTop_ = top;
    if (delta == 0) return;
    // A jump of a page or more leaves no row to reuse, so everything is repainted.
    if (std::abs(delta) >= visibleRows()) {
        viewport()->update();
        return;
    }
    // Only the rows' band moves: the top margin keeps its blank.
    const QRect band(0, kMargin, viewport()->width(), viewport()->height() - kMargin);
    // With 16 px rows a delta of 3 shifts the band up 48 px; Qt invalidates the uncovered strip,
    // and paintEvent draws only that.
    viewport()->scroll(0, -delta * lineH_, band);
}

void TerminalView::append(const QString& text, quint64 bytes) {
    // Without this an empty call would still add a segment.
    if (text.isEmpty() && bytes == 0) return;
    // Follow state and the top row are read before the new text changes the row count.
    const bool follow = atEnd();
    const qint64 top = verticalScrollBar()->value();
    // The last row held is the first that may change: rows before it never do.
    const qint64 firstChanged = rows_ - 1;
    // The last line may grow, so its rows are taken out here and added back once its cells are
    // known, on each LF or after the loop.
    rows_ -= rowsOf(lines_.back());
    QString add;
    add.reserve(text.size());
    const qint64 at = base_ + buf_.size();
    for (QChar c : text) {
        // CR becomes LF and is remembered, so a following LF, even one arriving in the next
        // append, is dropped and CR LF ends only one line.
        if (c == QLatin1Char('\r')) {
            lastWasCr_ = true;
            c = QLatin1Char('\n');
        } else if (c == QLatin1Char('\n') && lastWasCr_) {
            lastWasCr_ = false;
            continue;
        } else {
            lastWasCr_ = false;
        }
        add.append(c);
        if (c == QLatin1Char('\n')) {
            rows_ += rowsOf(lines_.back());
            // add already holds the LF, so at + add.size() is the absolute offset of the next
            // line's first character.
            lines_.push_back(Line{at + add.size(), 0, true});
        } else {
            const int w = cellWidth(c);
            Line& l = lines_.back();
            l.cells += w;
            // Any unit not one cell wide, surrogate halves included, sends the line through the
            // per-cell paths.
            if (w != 1) l.narrow = false;
        }
    }
    rows_ += rowsOf(lines_.back());
    buf_ += add;
    // Each append gets a segment ending at the new end of the text, so trim can count the bytes of
    // what it cuts.
    segments_.push_back(Segment{base_ + buf_.size(), bytes});
    qint64 removedRows = 0;
    if (buf_.size() > capacity_) {
        const qint64 before = rows_;
        trim();
        removedRows = before - rows_;
    }
    holdScroll_ = true;
    updateScrollBar(follow);
    // When the user is scrolled away, the top moves up by the removed rows so the same text stays
    // at the top.
    if (!follow) verticalScrollBar()->setValue(static_cast<int>(std::max<qint64>(0, top - removedRows)));
    holdScroll_ = false;
    const int newTop = verticalScrollBar()->value();
    if (removedRows > 0) {
        // Rows were renumbered: nothing on screen can be trusted.
        shownTop_ = newTop;
        viewport()->update();
        return;
    }
    scrollRowsTo(newTop);
    // Only rows from the first changed one down need painting: first changed row 99 with new top
    // 75 gives inView 24, and with 30 visible rows the repaint starts at y = 4 + 24 * lineH_; a
    // row above the top is clamped to 0.
    const qint64 inView = firstChanged - newTop;
    if (inView <= visibleRows()) {
        const int y = kMargin + static_cast<int>(std::max<qint64>(0, inView)) * lineH_;
        viewport()->update(QRect(0, y, viewport()->width(), viewport()->height() - y));
    }
}

void TerminalView::trim() {
    // Cuts down to three quarters of the bound, so trimming runs once per quarter of the bound
    // appended: capacity 4194304 keeps 3145728 characters.
    const qint64 keep = capacity_ - capacity_ / 4;
    qint64 cut = base_ + buf_.size() - keep;
    // Whole appends scroll out, so their byte counts stay exact.
    quint64 bytes = 0;
    qint64 at = base_;
    // Segments wholly before the cut are dropped and their bytes counted as scrolled out.
    while (!segments_.empty() && segments_.front().end <= cut) {
        at = segments_.front().end;
        bytes += segments_.front().bytes;
        segments_.pop_front();
    }
    if (at < cut && !segments_.empty()) {
        // One append larger than what is kept: its bytes go in proportion.
        Segment& s = segments_.front();
        const qint64 len = s.end - at;
        // Bytes are split by characters cut: a segment from 1000 to 3000 with 500 bytes, cut at
        // 2000, gives 250 bytes out and 250 left.
        const quint64 part = len > 0 ? static_cast<quint64>(static_cast<double>(s.bytes) * (cut - at) / len) : 0;
        bytes += part;
        s.bytes -= part;
        at = cut;
    }
    // The cut moves to where the segments were cut, which is where text is dropped.
    cut = at;
    // Lines that end before the cut go whole, their rows subtracted.
    while (lines_.size() > 1 && lines_[1].start <= cut) {
        rows_ -= rowsOf(lines_.front());
        lines_.pop_front();
    }
    Line& first = lines_.front();
    // A line cut in its middle keeps its remainder: its cells are recounted from the cut, and its
    // start moves to the cut.
    if (first.start < cut) {
        rows_ -= rowsOf(first);
        const qint64 end = lineEnd(0);
        if (first.narrow) {
            first.cells = end - cut;
        } else {
            first.cells = 0;
            for (qint64 i = cut; i < end; ++i) first.cells += cellWidth(buf_[i - base_]);
        }
        first.start = cut;
        rows_ += rowsOf(first);
    }
    // A copy of what is kept, with room for the bound: the text never takes
    // more than the bound and one append, however long the pane runs.
    buf_ = buf_.mid(cut - base_);
    buf_.reserve(capacity_ + capacity_ / 16);
    droppedChars_ += static_cast<quint64>(cut - base_);
    droppedBytes_ += bytes;
    base_ = cut;
    // A selection end inside cut text moves to the new start, so selectedText never reads before
    // buf_.
    anchor_ = std::max(anchor_, base_);
    cursor_ = std::max(cursor_, base_);
    // Carries the running total of bytes scrolled out since the last clear.
    emit scrolledOut(droppedBytes_);
}

void TerminalView::clear() {
    // base_ moves past the old text instead of back to 0, so offsets keep growing while the
    // dropped counts start again at zero.
    base_ += buf_.size();
    buf_.clear();
    lines_.assign(1, Line{base_, 0, true});
    segments_.clear();
    lastWasCr_ = false;
    rows_ = 1;
    anchor_ = cursor_ = base_;
    droppedBytes_ = droppedChars_ = 0;
    updateScrollBar(true);
    viewport()->update();
}

void TerminalView::setCapacity(qsizetype chars) {
    // Never below 64 characters; a bound below the current length trims at once, keeping the view
    // at the end if it was there.
    capacity_ = std::max<qsizetype>(chars, 64);
    if (buf_.size() > capacity_) {
        const bool follow = atEnd();
        trim();
        updateScrollBar(follow);
        viewport()->update();
    }
}

// The range ends where the last row sits at the bottom: 100 rows with 30 visible gives 0..70 and a
// page step of 30; the maximum is capped at INT_MAX because the scroll bar holds an int.
void TerminalView::updateScrollBar(bool follow) {
    QScrollBar* sb = verticalScrollBar();
    const int visible = std::max(1, (viewport()->height() - kMargin) / lineH_);
    const qint64 maxTop = std::max<qint64>(0, rows_ - visible);
    sb->setRange(0, static_cast<int>(std::min<qint64>(maxTop, INT_MAX)));
    sb->setPageStep(visible);
    sb->setSingleStep(1);
    if (follow) sb->setValue(sb->maximum());
}

// Clamps the row to those held, then walks from whichever end is nearer: with lines of 1, 3 and 2
// rows (6 in all), row 2 found from the front is {1, 1} and row 4 from the back is {2, 0}.
TerminalView::RowPos TerminalView::locate(qint64 row) const {
    row = std::clamp<qint64>(row, 0, std::max<qint64>(0, rows_ - 1));
    if (row < rows_ / 2) {
        qint64 acc = 0;
        for (size_t i = 0; i < lines_.size(); ++i) {
            const qint64 r = rowsOf(lines_[i]);
            if (acc + r > row) return {i, row - acc};
            acc += r;
        }
    } else {
        qint64 acc = rows_;
        for (size_t i = lines_.size(); i-- > 0;) {
            acc -= rowsOf(lines_[i]);
            if (acc <= row) return {i, row - acc};
        }
    }
    return {lines_.size() - 1, 0};
}

// upper_bound finds the first line starting after offset, and the line before it holds the offset.
// The row is the earlier lines' rows plus the offset's cell over cols_, capped at the line's last
// row: with 80 columns, a narrow line starting at 1000 puts offset 1170 in its row 2 (170 / 80).
qint64 TerminalView::rowOfOffset(qint64 offset) const {
    auto it = std::upper_bound(lines_.begin(), lines_.end(), offset,
                               [](qint64 o, const Line& l) { return o < l.start; });
    const size_t li = it == lines_.begin() ? 0 : static_cast<size_t>(it - lines_.begin()) - 1;
    qint64 row = 0;
    for (size_t i = 0; i < li; ++i) row += rowsOf(lines_[i]);
    const Line& l = lines_[li];
    qint64 cells = 0;
    if (l.narrow) {
        cells = offset - l.start;
    } else {
        for (qint64 i = l.start; i < offset && i < lineEnd(li); ++i) cells += cellWidth(buf_[i - base_]);
    }
    return row + std::min(cells / cols_, rowsOf(l) - 1);
}

// On a narrow line a row is cols_ characters cut short by the line end: with 80 columns, start
// 1000 and end 1200, row 2 is 1160..1200.
void TerminalView::rowRange(const RowPos& p, qint64* from, qint64* to) const {
    const Line& l = lines_[p.line];
    const qint64 end = lineEnd(p.line);
    if (l.narrow) {
        *from = std::min(end, l.start + p.row * cols_);
        *to = std::min(end, *from + cols_);
        return;
    }
    // A character belongs to the row of the cell it starts in.
    const qint64 first = p.row * cols_, next = first + cols_;
    // Both loops walk from the line's start: the first skips characters starting in earlier rows,
    // the second takes those starting before the next row, so a wide character starting in the
    // last column runs one cell past cols_, which relayout keeps room for.
    qint64 cell = 0, i = l.start;
    while (i < end && cell < first) cell += cellWidth(buf_[i++ - base_]);
    *from = i;
    while (i < end && cell < next) cell += cellWidth(buf_[i++ - base_]);
    // Keep a pair's second half with its first.
    if (i < end && i > *from && buf_[i - base_].isLowSurrogate()) ++i;
    *to = i;
}

QString TerminalView::rowText(qint64 row) const {
    // Rows outside 0..rows_-1 give an empty string.
    if (row < 0 || row >= rows_) return {};
    qint64 a = 0, b = 0;
    rowRange(locate(row), &a, &b);
    return buf_.mid(a - base_, b - a);
}

qint64 TerminalView::offsetAt(const QPoint& pt) const {
    const qint64 row = verticalScrollBar()->value() + std::max(0, pt.y() - kMargin) / lineH_;
    // A point below the last row maps to the end of the text, so dragging past it selects to the
    // end.
    if (row >= rows_) return base_ + buf_.size();
    const RowPos p = locate(row);
    qint64 a = 0, b = 0;
    rowRange(p, &a, &b);
    // Half a cell is added so a click rounds to the nearer boundary: with 8 px cells, x = kMargin
    // + 13 gives (13 + 4) / 8 = 2, after the second character.
    const int col = std::max(0, (pt.x() - kMargin + cellW_ / 2) / cellW_);
    if (lines_[p.line].narrow) return std::min(b, a + col);
    qint64 cell = 0;
    // On a wide line the offset is the first character whose cell count reaches the column, or the
    // row's end.
    for (qint64 i = a; i < b; ++i) {
        if (cell >= col) return i;
        cell += cellWidth(buf_[i - base_]);
    }
    return b;
}

void TerminalView::relayout() {
    const QFontMetrics fm(font());
    // Cell width and row height are held at 1 or more, so the divisions by them stay defined.
    cellW_ = std::max(1, fm.horizontalAdvance(QLatin1Char('0')));
    lineH_ = std::max(1, fm.height());
    ascent_ = fm.ascent();
    // A row of printable ASCII is drawn without shaping, each glyph in its cell.
    ascii_.setFont(font());
    // Without a fixed-pitch font each character is put in its cell.
    fixedPitch_ = fm.horizontalAdvance(QStringLiteral("W")) == cellW_ && fm.horizontalAdvance(QStringLiteral("i")) == cellW_ &&
                  fm.horizontalAdvance(QStringLiteral("A")) == cellW_;
    // One cell is kept free on the right for a wide character that starts
    // in the last one.
    const int cols = std::max(8, (viewport()->width() - 2 * kMargin) / cellW_ - 1);
    // Follow state and the top row's first offset are taken before cols_ changes, since new
    // wrapping renumbers every row; afterwards the scroll bar is set to the row now holding that
    // offset.
    const bool follow = atEnd();
    qint64 topOffset = base_;
    if (!follow && rows_ > 0) {
        qint64 a = 0, b = 0;
        rowRange(locate(verticalScrollBar()->value()), &a, &b);
        topOffset = a;
    }
    // Rows are recounted over every line only when the column count changes.
    if (cols != cols_) {
        cols_ = cols;
        rows_ = 0;
        for (const Line& l : lines_) rows_ += rowsOf(l);
    }
    updateScrollBar(follow);
    if (!follow) verticalScrollBar()->setValue(static_cast<int>(rowOfOffset(topOffset)));
    viewport()->update();
}

void TerminalView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    relayout();
}

void TerminalView::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    // A font change alters the cell size, so the same rewrap runs as on a resize.
    if (e->type() == QEvent::FontChange) relayout();
}

bool TerminalView::isControlPicture(QChar c) { return c.unicode() >= 0x2400 && c.unicode() <= 0x2421; }

void TerminalView::drawControlPicture(QPainter& p, QChar c, int x, int top) const {
    // The text holds a control byte as its Unicode picture (␀, ␛, ␡), which
    // the usual fonts have no glyph for: its cell shows the byte's two hex
    // digits, small, in a frame.
    const int byte = c.unicode() == 0x2421 ? 0x7F : c.unicode() - 0x2400;
    const QRect cell(x, top + 2, cellW_ - 1, lineH_ - 4);
    // save and restore keep the smaller font and faded pen from reaching the next character.
    p.save();
    QFont small = p.font();
    // The digits' pixel size is the smaller of two fifths of the row and three quarters of the
    // cell, at least 6: 16 px rows and 8 px cells both give 6.
    small.setPixelSize(std::max(6, std::min(lineH_ * 2 / 5, cellW_ * 3 / 4)));
    p.setFont(small);
    QColor ink = p.pen().color();
    ink.setAlphaF(0.6f);
    p.setPen(ink);
    p.drawRect(cell);
    p.drawText(cell, Qt::AlignCenter, QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper());
    p.restore();
}

void TerminalView::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    const QRect dirty = e->rect();
    // Only the dirty rectangle is filled, since the viewport paints opaquely and Qt does not clear
    // it.
    p.fillRect(dirty, pal.base());
    if (buf_.isEmpty()) return;
    p.setFont(font());
    const qint64 selA = std::min(anchor_, cursor_), selB = std::max(anchor_, cursor_);
    // Only the rows the dirty rectangle touches.
    const int first = std::max(0, (dirty.top() - kMargin) / lineH_);
    const int shown = std::min(viewport()->height() / lineH_ + 1, (dirty.bottom() - kMargin) / lineH_ + 1);
    const qint64 top = verticalScrollBar()->value();
    // The first row is located once; the loop then steps pos a row at a time instead of locating
    // each row.
    RowPos pos = locate(top + first);
    if (top + first >= rows_) return;
    for (int y = first; y < shown && pos.line < lines_.size(); ++y) {
        qint64 a = 0, b = 0;
        rowRange(pos, &a, &b);
        const int top = kMargin + y * lineH_;
        const Line& l = lines_[pos.line];
        const qint64 rowStartCell = pos.row * cols_;
        // On a narrow line x follows the character count; otherwise cells are counted from the
        // line's start and the row's first cell taken off.
        auto xOf = [&](qint64 offset) -> int {
            if (l.narrow) return kMargin + static_cast<int>(offset - a) * cellW_;
            qint64 cell = 0;
            for (qint64 i = l.start; i < offset; ++i) cell += cellWidth(buf_[i - base_]);
            return kMargin + static_cast<int>(cell - rowStartCell) * cellW_;
        };
        // The selection, with the line break at a line's end shown as one cell.
        const bool lastRow = b == lineEnd(pos.line);
        const qint64 hiA = std::max(selA, a), hiB = std::min(selB, b + (lastRow ? 1 : 0));
        if (hiA < hiB) {
            const int x0 = xOf(hiA);
            const int x1 = hiB > b ? xOf(b) + cellW_ : xOf(hiB);
            p.fillRect(QRect(x0, top, x1 - x0, lineH_), pal.highlight());
        }
        p.setPen(pal.color(QPalette::Text));
        const QStringView row = QStringView(buf_).mid(a - base_, b - a);
        // A row holding a control picture always goes through a per-character path so its cell can
        // be framed.
        const bool pictures = std::any_of(row.begin(), row.end(), isControlPicture);
        // When ascii_.draw returns false, the row falls through to the next branches.
        if (l.narrow && !pictures && ascii_.draw(p, QPointF(kMargin, top + ascent_), row, cellW_)) {
            // Printable ASCII (hex digits, as often as not): drawn from the
            // glyph table, nothing to shape.
        } else if (l.narrow && fixedPitch_ && !pictures) {
            // With a fixed-pitch font the glyph advances match the cells, so the row is one
            // drawText.
            p.drawText(QPointF(kMargin, top + ascent_), row.toString());
        } else if (l.narrow) {
            // Otherwise each character is placed at its own cell, so a proportional font still
            // lines up.
            for (qint64 i = a; i < b; ++i) {
                const QChar c = buf_[i - base_];
                const int x = kMargin + static_cast<int>(i - a) * cellW_;
                if (isControlPicture(c))
                    drawControlPicture(p, c, x, top);
                else
                    p.drawText(QPointF(x, top + ascent_), QString(c));
            }
        } else {
            qint64 cell = 0;
            // The row's first cell is counted from the line's start, since wide characters make it
            // differ from the character count.
            for (qint64 i = l.start; i < a; ++i) cell += cellWidth(buf_[i - base_]);
            for (qint64 i = a; i < b; ++i) {
                const QChar c = buf_[i - base_];
                // A surrogate pair is drawn as one string and advances by its second half's two
                // cells.
                if (c.isHighSurrogate() && i + 1 < b) {
                    p.drawText(QPointF(kMargin + (cell - rowStartCell) * cellW_, top + ascent_), buf_.mid(i - base_, 2));
                    cell += cellWidth(buf_[i + 1 - base_]);
                    ++i;
                    continue;
                }
                if (isControlPicture(c))
                    drawControlPicture(p, c, kMargin + static_cast<int>(cell - rowStartCell) * cellW_, top);
                else
                    p.drawText(QPointF(kMargin + (cell - rowStartCell) * cellW_, top + ascent_), QString(c));
                cell += cellWidth(c);
            }
        }
        // Steps to the next row, moving on to the next line after a line's last row.
        if (++pos.row >= rowsOf(l)) {
            ++pos.line;
            pos.row = 0;
        }
    }
}

QString TerminalView::selectedText() const {
    // anchor_ and cursor_ are absolute and may be in either order, so the smaller one less base_
    // is the start.
    const qint64 a = std::min(anchor_, cursor_), b = std::max(anchor_, cursor_);
    return buf_.mid(a - base_, b - a);
}

void TerminalView::selectAll() {
    anchor_ = base_;
    cursor_ = base_ + buf_.size();
    viewport()->update();
}

void TerminalView::copy() const {
    const QString s = selectedText();
    // An empty selection leaves the clipboard as it was.
    if (!s.isEmpty()) QApplication::clipboard()->setText(s);
}

void TerminalView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    const qint64 at = offsetAt(e->position().toPoint());
    cursor_ = at;
    // With Shift the anchor stays and the selection extends to the click.
    if (!(e->modifiers() & Qt::ShiftModifier)) anchor_ = at;
    viewport()->update();
}

void TerminalView::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    const QPoint pt = e->position().toPoint();
    QScrollBar* sb = verticalScrollBar();
    // Dragging above or below the viewport scrolls one row per move event, so the selection can
    // reach text out of view.
    if (pt.y() < 0) sb->setValue(sb->value() - 1);
    if (pt.y() > viewport()->height()) sb->setValue(sb->value() + 1);
    cursor_ = offsetAt(pt);
    viewport()->update();
}

void TerminalView::mouseDoubleClickEvent(QMouseEvent* e) {
    // A word: the run of characters around the point up to white space.
    const qint64 at = offsetAt(e->position().toPoint());
    // Expands left and right from the point; on white space b cannot move, so only the run ending
    // there is taken.
    qint64 a = at, b = at;
    auto word = [&](qint64 i) { return i >= base_ && i < base_ + buf_.size() && !buf_[i - base_].isSpace(); };
    while (word(a - 1)) --a;
    while (word(b)) ++b;
    anchor_ = a;
    cursor_ = b;
    viewport()->update();
}

void TerminalView::keyPressEvent(QKeyEvent* e) {
    QScrollBar* sb = verticalScrollBar();
    // QScrollBar clamps values outside its range, so paging past either end stops there.
    if (e->matches(QKeySequence::Copy)) {
        copy();
    } else if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (e->key() == Qt::Key_PageUp) {
        sb->setValue(sb->value() - sb->pageStep());
    } else if (e->key() == Qt::Key_PageDown) {
        sb->setValue(sb->value() + sb->pageStep());
    } else if (e->key() == Qt::Key_Up) {
        sb->setValue(sb->value() - 1);
    } else if (e->key() == Qt::Key_Down) {
        sb->setValue(sb->value() + 1);
    } else if (e->key() == Qt::Key_Home && (e->modifiers() & Qt::ControlModifier)) {
        sb->setValue(0);
    } else if (e->key() == Qt::Key_End && (e->modifiers() & Qt::ControlModifier)) {
        sb->setValue(sb->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(e);
    }
}

void TerminalView::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(QCoreApplication::translate("orq", "复制"), this, [this] { copy(); });
    // Copy is enabled only when the selection is not empty.
    copyAction->setEnabled(anchor_ != cursor_);
    menu.addAction(QCoreApplication::translate("orq", "全选"), this, [this] { selectAll(); });
    menu.exec(e->globalPos());
}

}  // namespace orq
