/*
 * Formats a double with QString::number in fixed notation, which never adds group separators, then
 * swaps its '.' for the system decimal point; the trimmed form first strips trailing fractional
 * zeros.
 */
#include "number_text.h"

#include <QLocale>

namespace orq {

namespace {

QString withSystemPoint(QString s) {
    const QString point = QLocale::system().decimalPoint();
    if (point != QLatin1String(".")) s.replace(QLatin1Char('.'), point);
    return s;
}

}  // namespace

QString numberText(double v, int decimals) { return withSystemPoint(QString::number(v, 'f', decimals)); }

QString numberTextTrimmed(double v, int maxDecimals) {
    QString s = QString::number(v, 'f', maxDecimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A small negative rounds to a signed zero: -0.04 at one decimal gives -0.0, trimmed to -0,
    // shown as 0.
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return withSystemPoint(s);
}

}  // namespace orq
