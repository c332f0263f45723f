// Values of the flight data record a user can pick by name: the 33 items of
// the timed waveform's selectors, and beyond them what the 2-D waveform also
// offers (GPS, altitudes, power, user data).
#pragma once

#include "mavlink.h"
#include "record.h"

namespace orq {

// The newest optical-flow values of the MAVLink monitor.
using FlowValues = T_mavlink_optical_flow;

// "Null", "Acc.x" .. "flow_m_y": the timed waveform's items.
constexpr int kTimedChannels = 33;
int channelCount();                 // all items, the timed waveform's first
const char* channelName(int item);  // "" outside the list
int channelIndex(const char* name); // -1 when no item has the name
// The item's value; 0 for "Null" and for an unknown item.
double channelValue(int item, const FlightRecord& rec, const FlowValues& flow);

}  // namespace orq
