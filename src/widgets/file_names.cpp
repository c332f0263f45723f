/*
 * Builds the date-and-time stamp for default file names and picks the folder those files go to.
 */
#include "file_names.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>

namespace orq {

QString fileNameStamp(const QDateTime& when) {
    // A locale's short date such as a/b/c becomes a.b.c; the time part is written with dots
    // already.
    QString date = QLocale::system().toString(when.date(), QLocale::ShortFormat);
    date.replace(QLatin1Char('/'), QLatin1Char('.'));
    date.remove(QLatin1Char(' '));
    return date + QLatin1Char('-') + when.time().toString(QStringLiteral("HH.mm.ss"));
}

QString desktopOr(const QString& fallback) {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Qt names ~/Desktop even where the login has none.
    return !desktop.isEmpty() && QDir(desktop).exists() ? desktop : fallback;
}

}  // namespace orq
