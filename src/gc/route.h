// A route as orq-gc keeps it: home and waypoints, loaded from and saved to
// the plain-text "QGC WPL 110" format that mission planners read and write.
#pragma once

#include <string>
#include <vector>

namespace orq::gc {

constexpr int kNavWaypoint = 16;  // MAV_CMD_NAV_WAYPOINT: param1 is the hold time

struct Waypoint {
    double lat = 0, lon = 0, alt = 0;  // degrees, degrees, metres
    double hold = 0;                   // param1: a waypoint's hold time in seconds
    // Kept as read, so items of other kinds survive a load and save.
    int command = kNavWaypoint;
    int frame = 3;                     // relative altitude; home is 0 (absolute)
    double param2 = 0, param3 = 0, param4 = 0;
    int autocontinue = 1;
};

// The first item is home.
using Route = std::vector<Waypoint>;

std::string formatWpl(const Route& r);
// Reads "QGC WPL 110" (or 120) text as planners write it: items in any
// MAVLink frame (coordinates are checked only in the frames that have
// them), NaN where MAVLink allows it (params 1 to 4), commands unknown here
// kept as they are. False with the line number and what is wrong, and
// `out` untouched.
bool parseWpl(const std::string& text, Route* out, std::string* error);
// Whether a MAVLink frame gives an item's x and y as a latitude and a
// longitude (the global frames); in the others they are plain parameters.
bool frameHasCoordinates(int frame);
// What a route needs to be flown or sent: a home position.
bool checkRoute(const Route& r, std::string* error);

bool loadWpl(const std::string& path, Route* out, std::string* error);
bool saveWpl(const std::string& path, const Route& r, std::string* error);

}  // namespace orq::gc
