// The one rule for every number the station shows: the format's decimals,
// the system's decimal separator, never a group separator ("1234.6", not
// "1,234.6").
#pragma once

#include <QString>

namespace orq {

// Fixed decimals ("0.00" is numberText(v, 2)).
QString numberText(double v, int decimals);
// Up to `maxDecimals`, trailing zeros dropped ("##0.#").
QString numberTextTrimmed(double v, int maxDecimals);

}  // namespace orq
