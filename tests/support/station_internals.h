// What a test sees of a Station beyond what pages see: the receive path it
// feeds and the link it opens, as the board's side of the wire would.
#pragma once

#include "station.h"

namespace orq::test {

struct StationInternals {
    static Receiver& rx(Station& s) { return s.rx_; }
    static LinkManager& link(Station& s) { return s.link_; }
    static PortWatcher& ports(Station& s) { return s.ports_; }
    static FlightLog& flightLog(Station& s) { return s.flightLog_; }
    // What opens documents on this desktop (by default the desktop's own).
    static void setOpener(Station& s, std::function<bool(const QUrl&)> open) { s.openUrl_ = std::move(open); }
};

inline Receiver& rx(Station& s) { return StationInternals::rx(s); }
inline LinkManager& link(Station& s) { return StationInternals::link(s); }
inline PortWatcher& ports(Station& s) { return StationInternals::ports(s); }
inline FlightLog& flightLog(Station& s) { return StationInternals::flightLog(s); }

}  // namespace orq::test
