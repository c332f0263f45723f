/*
 * Draws printable ASCII text by mapping each character straight to a glyph index in a table filled
 * once per font, then painting all the glyphs of a string as one glyph run. setFont must be called
 * first: draw refuses everything until a font has yielded a glyph for every printable character.
 * Index k in the tables is the character minus 0x20, so 'A' (0x41) is at 33.
 */
#include "ascii_glyphs.h"

#include <QPainter>
#include <QRawFont>

#include <algorithm>

namespace orq {

void AsciiGlyphs::setFont(const QFont& font) {
    if (set_ && font == font_) return;
    set_ = true;
    font_ = font;
    const QRawFont raw = QRawFont::fromFont(font);
    QString ascii;
    for (char16_t c = 0x20; c < 0x7F; ++c) ascii.append(QChar(c));
    const QList<quint32> glyphs = raw.glyphIndexesForString(ascii);
    usable_ = raw.isValid() && glyphs.size() == ascii.size() &&
              std::all_of(glyphs.begin() + 1, glyphs.end(), [](quint32 g) { return g != 0; });
    // On failure the tables keep whatever they held; draw checks usable_ first, so they are never
    // read.
    if (!usable_) return;
    std::copy(glyphs.begin(), glyphs.end(), glyph_.begin());
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    for (int i = 0; i < advances.size(); ++i) advance_[static_cast<size_t>(i)] = advances[i].x();
    run_.setRawFont(raw);
}

bool AsciiGlyphs::draw(QPainter& p, QPointF origin, QStringView text, qreal cell) {
    if (!usable_) return false;
    glyphs_.clear();
    positions_.clear();
    qreal x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Returning here before anything is painted keeps "false means nothing drawn" even when
        // earlier characters were fine.
        if (c < 0x20 || c >= 0x7F) return false;
        const size_t k = c - 0x20;
        if (c != 0x20) {
            glyphs_.append(glyph_[k]);
            positions_.append(QPointF(x, 0));
        }
        // Spaces still move the pen, so with cell 8 the text "A B" puts A at 0 and B at 16.
        x += cell > 0 ? cell : advance_[k];
    }
    // All-space or empty text counts as drawn.
    if (glyphs_.isEmpty()) return true;
    run_.setGlyphIndexes(glyphs_);
    run_.setPositions(positions_);
    p.drawGlyphRun(origin, run_);
    return true;
}

}  // namespace orq
