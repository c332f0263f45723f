// Names and places of the files the user saves: a stamp of the date and
// time for default names, and the folder they go to.
#pragma once

#include <QDateTime>
#include <QString>

namespace orq {

// The system's short date and the time of day as a file name may hold
// them: "/" and ":" become ".", no spaces, no time zone
// ("2026.12.13-14.05.09"; "12.13.26-14.05.09" in an English locale).
QString fileNameStamp(const QDateTime& when = QDateTime::currentDateTime());

// The user's desktop folder where there is one (XDG_DESKTOP_DIR, else
// ~/Desktop), else `fallback`.
QString desktopOr(const QString& fallback);

}  // namespace orq
