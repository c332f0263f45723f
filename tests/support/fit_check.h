// What a user would see cut off: every visible label, button, check box,
// group title and status light whose text does not fit its widget (and is
// not elided on purpose: the widget's "elides" property), named by its
// object name, class and text.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>

#include "instruments.h"
#include "widgets.h"

namespace orq::test {

namespace fit_detail {

// A button's or a label's text as it is drawn: "&&" is one ampersand, a
// single "&" marks the shortcut and takes no room.
inline QString drawnText(QString t) {
    t.replace(QLatin1String("&&"), QChar(0xE000));
    t.remove(QLatin1Char('&'));
    t.replace(QChar(0xE000), QLatin1Char('&'));
    return t;
}

inline QString describe(const QWidget* w, const QString& text, int need, int have) {
    QString name = w->objectName();
    for (const QWidget* p = w->parentWidget(); name.isEmpty() && p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) name = QStringLiteral("in ") + p->objectName();
    return QStringLiteral("%1 (%2) \"%3\": needs %4 px, has %5")
        .arg(name, QString::fromLatin1(w->metaObject()->className()), text.left(60))
        .arg(need)
        .arg(have);
}

// The room a text needs as a label lays it out: plain text by its lines,
// rich text through a document, wrapped text by its height at this width.
inline bool labelFits(const QLabel* l, QString* why) {
    const QString text = l->text();
    const QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (l->wordWrap()) {
        const int need = l->heightForWidth(l->width());
        if (need > l->height() + 1) return *why = describe(l, text, need, l->height()) + " (height)", false;
        return true;
    }
    int width = 0, height = 0;
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        width = static_cast<int>(std::ceil(doc.idealWidth()));
        height = static_cast<int>(std::ceil(doc.size().height()));
    } else {
        const QRect r = l->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::TextExpandTabs, drawnText(text));
        width = r.width();
        height = r.height();
    }
    if (width > cr.width() + 1) return *why = describe(l, text, width, cr.width()), false;
    if (height > cr.height() + 2) return *why = describe(l, text, height, cr.height()) + " (height)", false;
    return true;
}

// A button needs its text, its icon or indicator and the style's margins:
// what its size hint asks for, at least in width.
inline bool buttonFits(const QAbstractButton* b, QString* why) {
    const QString text = drawnText(b->text());
    const int textWidth = b->fontMetrics().horizontalAdvance(text);
    int need = 0;
    if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
        const bool radio = qobject_cast<const QRadioButton*>(b) != nullptr;
        QStyleOptionButton opt;
        opt.initFrom(b);
        const QRect label = b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b);
        need = label.left() + textWidth + 2;
    } else {
        // Push and tool buttons: the size hint's width less the minimum
        // width a style may add for looks.
        need = b->sizeHint().width();
        const int bare = textWidth + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        need = std::max(bare + 8, std::min(need, bare + 40));
    }
    if (need > b->width() + 1) return *why = describe(b, text, need, b->width()), false;
    return true;
}

}  // namespace fit_detail

inline QStringList misfits(const QWidget* root) {
    QStringList out;
    QList<const QWidget*> all;
    for (const QWidget* w : root->findChildren<const QWidget*>()) all << w;
    for (const QWidget* w : all) {
        // Hidden, scrolled away or in a collapsed panel: nothing is seen.
        if (!w->isVisible() || w->visibleRegion().isEmpty() || w->property("elides").toBool()) continue;
        QString why;
        if (auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty() || !l->pixmap().isNull()) continue;
            if (!fit_detail::labelFits(l, &why)) out << why;
        } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            if (b->text().isEmpty() || qobject_cast<const SwitchButton*>(b)) continue;
            if (!fit_detail::buttonFits(b, &why)) out << why;
        } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
            const int need = g->fontMetrics().horizontalAdvance(fit_detail::drawnText(g->title())) + 24;
            if (!g->title().isEmpty() && need > g->width()) out << fit_detail::describe(g, g->title(), need, g->width());
        } else if (auto* s = qobject_cast<const GlyphLabel*>(w)) {
            const int need = s->sizeHint().width();
            if (need > s->width() + 1) out << fit_detail::describe(s, QString(), need, s->width());
        } else if (auto* t = qobject_cast<const QTableWidget*>(w)) {
            // Values in a grid: a cell's text wider than its column reads
            // as "0.…".
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c) {
                    const QTableWidgetItem* item = t->item(r, c);
                    if (!item || item->text().isEmpty() || t->isColumnHidden(c)) continue;
                    const int need = t->fontMetrics().horizontalAdvance(item->text()) + 8;
                    if (need > t->columnWidth(c)) out << fit_detail::describe(t, item->text(), need, t->columnWidth(c));
                }
        }
        // Instruments and read-outs squeezed below the least they need.
        if (qobject_cast<const Instrument*>(w)) {
            const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
            if (w->width() < least.width() || w->height() < least.height())
                out << fit_detail::describe(w, QStringLiteral("(drawn)"), least.width(), w->width()) +
                           QStringLiteral(" x %1 of %2").arg(w->height()).arg(least.height());
        }
    }
    return out;
}

}  // namespace orq::test
