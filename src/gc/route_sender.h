// Hands a route to the station over its pipe: the route's "QGC WPL 110"
// text, written in one connection; the station reads it in pieces of at
// most 256 bytes and says how much it has taken.
#pragma once

#include "reason.h"
#include "route.h"

namespace orq::gc {

// True once the station has taken the whole route; false with the reason
// when it is not listening, or has not taken it within `timeoutMs` (another
// tool holding its pipe).
bool sendRoute(const Route& r, Reason* why, int timeoutMs = 5000);

}  // namespace orq::gc
