/*
 * Keeps a waveform's per-curve visibility, colour and zoom together with its drawing options, and
 * moves them to and from an IniFile through the readSetting and writeSetting helpers, keyed by the
 * wave_set names. Zoom factors are stored as text through settingsFloatText and
 * parseSettingsFloat, which use the classic locale so that the separator is written as "." and
 * read as "." or ",". load clamps the integer options into ranges and reads drawTime only for the
 * timed waveform, and save writes it under the same condition.
 */
#include "wave_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <locale>

#include "ini_file.h"
#include "settings_files.h"

namespace orq {

// curve must lie in 0..kCurves-1, as the constructor passes; it indexes the default colour table
// directly.
uint32_t WaveSettings::defaultColor(int curve) { return static_cast<uint32_t>(wave_set::kDefaultColors[curve]); }

// color and zoom have no member initialisers, so they are filled here; visible is already all
// false.
WaveSettings::WaveSettings() {
    for (int i = 0; i < kCurves; ++i) {
        color[i] = defaultColor(i);
        zoom[i] = 1;
    }
}

std::string settingsFloatText(double v) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    // Fifteen significant digits: a float 0.1 widened to double prints as "0.100000001490116", and
    // 1.0 prints as "1".
    s.precision(15);
    s << v;
    return s.str();
}

bool parseSettingsFloat(const std::string& text, double* out) {
    std::string t = text;
    // Turning commas into points first lets "0,5" read as 0.5.
    for (char& c : t)
        if (c == ',') c = '.';
    std::istringstream s(t);
    s.imbue(std::locale::classic());
    double v;
    if (!(s >> v)) return false;
    // Trailing whitespace is accepted; anything else after the number, as in "0.5x", makes eof
    // false and the text is rejected, as are infinities and NaN.
    s >> std::ws;
    if (!s.eof() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

void WaveSettings::load(const IniFile& ini, bool flightControl, bool timed) {
    using namespace wave_set;
    for (int i = 0; i < kCurves; ++i) {
        visible[i] = readSettingBool(ini, kVisible, i);
        color[i] = static_cast<uint32_t>(readSettingInteger(ini, kColor, i));
        double z = 1;
        if (!parseSettingsFloat(readSettingText(ini, kZoom, i), &z)) z = 1;
        // The double is narrowed to float; a factor of 0 or below falls back to 1.
        zoom[i] = z > 0 ? static_cast<float>(z) : 1.0f;
    }
    // Applied after the loop, so stored values for the first three curves are overridden.
    if (flightControl) visible[0] = visible[1] = visible[2] = true;
    // Values outside what the controls can hold are brought into range.
    lineWidth = std::clamp(readSettingInteger(ini, kLineWidth), 1, 20);
    drawAllPoints = readSettingBool(ini, kDrawAllPoints);
    background = static_cast<uint32_t>(readSettingInteger(ini, kBackground));
    pagenum = std::clamp(readSettingInteger(ini, kPageWidth), 1, 100000);
    // When the waveform is not timed, drawTime keeps its current value.
    if (timed) drawTime = std::clamp(readSettingInteger(ini, kDrawTime), 1, 100000);
}

void WaveSettings::save(IniFile& ini, bool timed) const {
    using namespace wave_set;
    for (int i = 0; i < kCurves; ++i) {
        writeSettingBool(ini, kVisible, i, visible[i]);
        writeSetting(ini, kColor, i, static_cast<int32_t>(color[i]));
        writeSettingText(ini, kZoom, i, settingsFloatText(static_cast<double>(zoom[i])));
    }
    writeSetting(ini, kBackground, static_cast<int32_t>(background));
    writeSettingBool(ini, kDrawAllPoints, drawAllPoints);
    writeSetting(ini, kPageWidth, pagenum);
    writeSetting(ini, kLineWidth, lineWidth);
    if (timed) writeSetting(ini, kDrawTime, drawTime);
}

}  // namespace orq
