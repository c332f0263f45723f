/*
 * Turns game-controller axis readings and button presses into the ten channel values and keeps the
 * mapping in an INI file through the settings helpers. RcMapping's constructor loads from an empty
 * IniFile, so its defaults are whatever the readSetting* helpers give for absent keys.
 * updateRcChannels works on channels the caller keeps between calls: stick channels are rewritten
 * every call, while button channels keep their value until a press steps it.
 */
#include "rc_control.h"

#include <algorithm>
#include <string>

#include "ini_file.h"
#include "settings_files.h"

namespace orq {

namespace {
const char* const kAxes[kRcAxes] = {"X", "Y", "Z", "R", "U", "V"};
}  // namespace

const char* rcChannelName(int channel) {
    return channel >= 0 && channel < kRcChannels ? control_set::kChannelNames[channel] : "";
}
const char* rcAxisName(int axis) { return axis >= 0 && axis < kRcAxes ? kAxes[axis] : ""; }

RcMapping::RcMapping() { load(IniFile()); }  // the file's defaults

void RcMapping::load(const IniFile& ini) {
    using namespace control_set;
    for (int c = 0; c < kRcChannels; ++c) {
        axis[static_cast<size_t>(c)] = readSettingInteger(ini, kAxis, c);
        reverse[static_cast<size_t>(c)] = readSettingBool(ini, kReverse, c);
    }
    for (int a = 0; a < 6; ++a) {
        auxButton[static_cast<size_t>(a)] = readSettingInteger(ini, kAuxButton, a);
        auxType[static_cast<size_t>(a)] = readSettingInteger(ini, kAuxType, a);
    }
}

void RcMapping::save(IniFile& ini) const {
    using namespace control_set;
    for (int c = 0; c < kRcChannels; ++c) writeSetting(ini, kAxis, c, axis[static_cast<size_t>(c)]);
    for (int a = 0; a < 6; ++a) writeSetting(ini, kAuxButton, a, auxButton[static_cast<size_t>(a)]);
    for (int c = 0; c < kRcChannels; ++c) writeSettingBool(ini, kReverse, c, reverse[static_cast<size_t>(c)]);
    for (int a = 0; a < 6; ++a) writeSetting(ini, kAuxType, a, auxType[static_cast<size_t>(a)]);
}

int rcAxisValue(int reading) {
    // For example, -1, 0 and 1 give 0, 700 gives 500 and -2 stays -2.
    if (reading >= -kRcDeadBand && reading <= kRcDeadBand) return 0;
    return std::clamp(reading, -kRcAxisLimit, kRcAxisLimit);
}

void updateRcChannels(const RcMapping& m, const std::array<int, kRcAxes>& axes, RcButtons& buttons,
                      std::array<uint16_t, kRcChannels>& channels) {
    auto stick = [&](int c) {
        const int a = m.axis[static_cast<size_t>(c)];
        const int v = a >= 0 && a < kRcAxes ? rcAxisValue(axes[static_cast<size_t>(a)]) : 0;
        // Reversed, a value of 200 gives 1300 instead of 1700.
        channels[static_cast<size_t>(c)] = static_cast<uint16_t>(m.reverse[static_cast<size_t>(c)] ? kRcCentre - v : kRcCentre + v);
    };
    for (int c = 0; c < 4; ++c) stick(c);
    for (int a = 0; a < 6; ++a) {
        const int c = 4 + a;
        const int type = m.auxType[static_cast<size_t>(a)];
        // Type 0 is written as a stick and then skipped by the type-1 test below.
        if (type == 0) stick(c);
        if (type != 1) continue;  // a mode from the file that is neither leaves the channel alone
        const int b = m.auxButton[static_cast<size_t>(a)];
        if (!buttons.isButton(b)) continue;
        // Releasing the button means holding it steps the channel once; it steps again only after
        // a new press.
        buttons.consume(b);
        uint16_t& v = channels[static_cast<size_t>(c)];
        // Below 1250 goes to 1500, below 1750 to 2000, anything else to 1000. For example, 1600
        // becomes 2000, and a channel starting at 0 becomes 1500.
        v = v < 1250 ? 1500 : v < 1750 ? 2000 : 1000;
    }
}

}  // namespace orq
