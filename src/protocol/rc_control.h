// Flight control from a game controller: how six axis readings and twenty
// buttons become the ten channel values THR, YAW, ROL, PIT, AUX1..AUX6 of
// the stick frame, and where the mapping is kept (ControlSet.INI).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace orq {

class IniFile;

constexpr int kRcChannels = 10;
constexpr int kRcAxes = 6;       // "X", "Y", "Z", "R", "U", "V"
constexpr int kRcButtons = 20;   // "Button1" .. "Button20"
constexpr int kRcCentre = 1500;
constexpr int kRcAxisLimit = 500;
constexpr int kRcDeadBand = 1;
const char* rcChannelName(int channel);  // "THR" .. "AUX6"
const char* rcAxisName(int axis);        // "X" .. "V"; "" outside 0..5

// Button states as the input keeps them: set while a button is down; a
// reader may take a press away, and it stays away until the next press.
class RcButtons {
public:
    void press(int b) {
        if (b >= 0 && b < kRcButtons) down_.set(static_cast<size_t>(b));
    }
    void release(int b) {
        if (b >= 0 && b < kRcButtons) down_.reset(static_cast<size_t>(b));
    }
    bool isButton(int b) const { return b >= 0 && b < kRcButtons && down_.test(static_cast<size_t>(b)); }
    void consume(int b) { release(b); }
    void clear() { down_.reset(); }

private:
    std::bitset<kRcButtons> down_;
};

struct RcMapping {
    std::array<int, kRcChannels> axis{};       // axis index per channel; outside 0..5 reads 0
    std::array<bool, kRcChannels> reverse{};
    std::array<int, 6> auxType{};              // AUX1..AUX6: 0 stick, 1 button
    std::array<int, 6> auxButton{};            // AUX1..AUX6: button index
    RcMapping();                               // the defaults of a missing ControlSet.INI

    // Section "CONTROL", keys in their order: *_JOY, AUX*_BTN, *_F, AUX*_TYPE.
    void load(const IniFile& ini);
    void save(IniFile& ini) const;
};

// An axis reading as a channel takes it: 0 within the dead band, limited to
// ±500.
int rcAxisValue(int reading);

// One update of the ten channels from the axes and buttons: stick channels
// follow their axis; a button-mode AUX channel steps 1000 -> 1500 -> 2000
// -> 1000 on a press of its button, which it takes, so only the first AUX
// channel on a button reacts to it.
void updateRcChannels(const RcMapping& m, const std::array<int, kRcAxes>& axes, RcButtons& buttons,
                      std::array<uint16_t, kRcChannels>& channels);

}  // namespace orq
