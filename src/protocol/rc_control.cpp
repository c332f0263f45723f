#include "rc_control.h"

#include <algorithm>
#include <string>

#include "ini_file.h"

namespace orq {

namespace {
const char* const kChannels[kRcChannels] = {"THR", "YAW", "ROL", "PIT", "AUX1", "AUX2", "AUX3", "AUX4", "AUX5", "AUX6"};
const char* const kAxes[kRcAxes] = {"X", "Y", "Z", "R", "U", "V"};
const char* const kSection = "CONTROL";
}  // namespace

const char* rcChannelName(int channel) { return channel >= 0 && channel < kRcChannels ? kChannels[channel] : ""; }
const char* rcAxisName(int axis) { return axis >= 0 && axis < kRcAxes ? kAxes[axis] : ""; }

RcMapping::RcMapping() {
    axis = {1, 0, 2, 3, 0, 0, 0, 0, 0, 0};
    // Pushing a stick forward reads negative: throttle and pitch turn it round.
    reverse = {true, false, false, true, false, false, false, false, false, false};
    auxType.fill(1);
    auxButton.fill(0);
}

void RcMapping::load(const IniFile& ini) {
    const RcMapping d;
    for (int c = 0; c < kRcChannels; ++c)
        axis[static_cast<size_t>(c)] = ini.readInteger(kSection, std::string(kChannels[c]) + "_JOY", d.axis[static_cast<size_t>(c)]);
    for (int a = 0; a < 6; ++a)
        auxButton[static_cast<size_t>(a)] = ini.readInteger(kSection, std::string(kChannels[4 + a]) + "_BTN", d.auxButton[static_cast<size_t>(a)]);
    for (int c = 0; c < kRcChannels; ++c)
        reverse[static_cast<size_t>(c)] = ini.readBool(kSection, std::string(kChannels[c]) + "_F", d.reverse[static_cast<size_t>(c)]);
    for (int a = 0; a < 6; ++a)
        auxType[static_cast<size_t>(a)] = ini.readInteger(kSection, std::string(kChannels[4 + a]) + "_TYPE", d.auxType[static_cast<size_t>(a)]);
}

void RcMapping::save(IniFile& ini) const {
    for (int c = 0; c < kRcChannels; ++c) ini.writeInteger(kSection, std::string(kChannels[c]) + "_JOY", axis[static_cast<size_t>(c)]);
    for (int a = 0; a < 6; ++a) ini.writeInteger(kSection, std::string(kChannels[4 + a]) + "_BTN", auxButton[static_cast<size_t>(a)]);
    for (int c = 0; c < kRcChannels; ++c) ini.writeBool(kSection, std::string(kChannels[c]) + "_F", reverse[static_cast<size_t>(c)]);
    for (int a = 0; a < 6; ++a) ini.writeInteger(kSection, std::string(kChannels[4 + a]) + "_TYPE", auxType[static_cast<size_t>(a)]);
}

int rcAxisValue(int reading) {
    if (reading >= -kRcDeadBand && reading <= kRcDeadBand) return 0;
    return std::clamp(reading, -kRcAxisLimit, kRcAxisLimit);
}

void updateRcChannels(const RcMapping& m, const std::array<int, kRcAxes>& axes, RcButtons& buttons,
                      std::array<uint16_t, kRcChannels>& channels) {
    auto stick = [&](int c) {
        const int a = m.axis[static_cast<size_t>(c)];
        const int v = a >= 0 && a < kRcAxes ? rcAxisValue(axes[static_cast<size_t>(a)]) : 0;
        channels[static_cast<size_t>(c)] = static_cast<uint16_t>(m.reverse[static_cast<size_t>(c)] ? kRcCentre - v : kRcCentre + v);
    };
    for (int c = 0; c < 4; ++c) stick(c);
    for (int a = 0; a < 6; ++a) {
        const int c = 4 + a;
        const int type = m.auxType[static_cast<size_t>(a)];
        if (type == 0) stick(c);
        if (type != 1) continue;  // a mode from the file that is neither leaves the channel alone
        const int b = m.auxButton[static_cast<size_t>(a)];
        if (!buttons.isButton(b)) continue;
        buttons.consume(b);
        uint16_t& v = channels[static_cast<size_t>(c)];
        v = v < 1250 ? 1500 : v < 1750 ? 2000 : 1000;
    }
}

}  // namespace orq
