/*
 * Formats a voltage in the system locale with two decimals, then "V".
 */
#include "link_status.h"

#include <QLocale>

namespace orq {

QString voltageCaption(float volts) {
    return QLocale::system().toString(static_cast<double>(volts), 'f', 2) + QStringLiteral("V");
}

}  // namespace orq
