// Hands a route to the station over its pipe: the route's "QGC WPL 110"
// text, written in one connection; the station reads it in pieces of at
// most 256 bytes.
#pragma once

#include <QString>

#include "route.h"

namespace orq::gc {

bool sendRoute(const Route& r, QString* error, int timeoutMs = 2000);

}  // namespace orq::gc
