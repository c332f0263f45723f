// What a waveform keeps between runs (WAVESET.INI for the flight-controller
// waveform, WAVESET3.INI for the timed one) and what its settings dialog
// edits. Colours are kept as the files hold them: 0x00BBGGRR.
#pragma once

#include <cstdint>
#include <string>

#include "settings_files.h"

namespace orq {

class IniFile;

struct WaveSettings {
    static constexpr int kCurves = 20;
    static uint32_t defaultColor(int curve);
    static constexpr uint32_t kDefaultBackground = static_cast<uint32_t>(wave_set::kDefaultBackground);

    bool visible[kCurves] = {};
    uint32_t color[kCurves];
    float zoom[kCurves];
    int lineWidth = 1;
    bool drawAllPoints = false;
    uint32_t background = kDefaultBackground;
    int pagenum = 1500;    // WAVE_PAGENUM
    int drawTime = 10;     // the timed waveform's interval, ms

    WaveSettings();
    // Missing keys give the defaults; a zoom factor of 0 or below gives 1.
    // The flight-controller waveform always shows curves 0, 1 and 2.
    void load(const IniFile& ini, bool flightControl, bool timed);
    // Keys in the files' order; "DRAW_TIME" only for the timed waveform.
    void save(IniFile& ini, bool timed) const;
};

// A float as the settings files hold it: up to 15 significant digits of the
// value ("1", "0.5", "0.100000001490116"), "." as the decimal separator
// whatever the locale, so a file reads back anywhere.
std::string settingsFloatText(double v);
// Reads "." or "," as the decimal separator (files written elsewhere).
bool parseSettingsFloat(const std::string& text, double* out);

}  // namespace orq
