// Printable ASCII drawn straight from a font's glyph table: no shaping, no
// layout, one glyph run a line. For text that changes at every refresh and
// never needs more (hex dumps, counters): laying such text out again each
// time cost more than drawing it.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QStringView>

#include <array>

class QPainter;

namespace orq {

class AsciiGlyphs {
public:
    // The font drawn with; the table is looked up again only when it changes.
    void setFont(const QFont& font);
    // Whether the font has a glyph for every printable ASCII character.
    bool usable() const { return usable_; }
    // Draws `text` with its baseline starting at `origin`, each character
    // `cell` pixels after the last or, with no cell, after the font's own
    // advance. False, with nothing drawn, for any character outside
    // printable ASCII or a font without them.
    bool draw(QPainter& p, QPointF origin, QStringView text, qreal cell = 0);

private:
    QFont font_;
    bool set_ = false, usable_ = false;
    std::array<quint32, 0x5F> glyph_{};
    std::array<qreal, 0x5F> advance_{};
    QGlyphRun run_;
    QList<quint32> glyphs_;
    QList<QPointF> positions_;
};

}  // namespace orq
