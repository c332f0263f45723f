#include "wave_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <locale>

#include "ini_file.h"

namespace orq {

const uint32_t WaveSettings::kDefaultColors[kCurves] = {
    0x00989200, 0x007C00A2, 0x0000AFF1, 0x00934F1B, 0x004646E5, 0x005E8C00, 0x001F00B2,
    0x002BBD5B, 0x00DBDB00, 0x00ACACAC, 0x00BFB200, 0x00AC7CC5, 0x0046C2F3, 0x00C18873,
    0x009AA8F5, 0x00B9D098, 0x002946DF, 0x0088D7AF, 0x00FFFF9D, 0x00FFFFFF,
};

WaveSettings::WaveSettings() {
    for (int i = 0; i < kCurves; ++i) {
        color[i] = kDefaultColors[i];
        zoom[i] = 1;
    }
}

std::string settingsFloatText(double v) {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s.precision(15);
    s << v;
    return s.str();
}

bool parseSettingsFloat(const std::string& text, double* out) {
    std::string t = text;
    for (char& c : t)
        if (c == ',') c = '.';
    std::istringstream s(t);
    s.imbue(std::locale::classic());
    double v;
    if (!(s >> v)) return false;
    s >> std::ws;
    if (!s.eof() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

namespace {
const char kCommon[] = "波形设置";
std::string curveSection(int i) { return kCommon + std::to_string(i); }
}  // namespace

void WaveSettings::load(const IniFile& ini, bool flightControl, bool timed) {
    for (int i = 0; i < kCurves; ++i) {
        const std::string sec = curveSection(i);
        visible[i] = ini.readBool(sec, "Visable", false);
        color[i] = static_cast<uint32_t>(ini.readInteger(sec, "color", static_cast<int32_t>(kDefaultColors[i])));
        double z = 1;
        if (!parseSettingsFloat(ini.readString(sec, "Zoom", "1"), &z)) z = 1;
        zoom[i] = z > 0 ? static_cast<float>(z) : 1.0f;
    }
    if (flightControl) visible[0] = visible[1] = visible[2] = true;
    // Values outside what the controls can hold are brought into range.
    lineWidth = std::clamp(ini.readInteger(kCommon, "LINE_WITH", 1), 1, 20);
    drawAllPoints = ini.readBool(kCommon, "DrawAllPoints", false);
    background = static_cast<uint32_t>(ini.readInteger(kCommon, "backwall_color", static_cast<int32_t>(kDefaultBackground)));
    pagenum = std::clamp(ini.readInteger(kCommon, "WAVE_PAGENUM", 1500), 1, 100000);
    if (timed) drawTime = std::clamp(ini.readInteger(kCommon, "DRAW_TIME", 10), 1, 100000);
}

void WaveSettings::save(IniFile& ini, bool timed) const {
    for (int i = 0; i < kCurves; ++i) {
        const std::string sec = curveSection(i);
        ini.writeBool(sec, "Visable", visible[i]);
        ini.writeInteger(sec, "color", static_cast<int32_t>(color[i]));
        ini.writeString(sec, "Zoom", settingsFloatText(static_cast<double>(zoom[i])));
    }
    ini.writeInteger(kCommon, "backwall_color", static_cast<int32_t>(background));
    ini.writeBool(kCommon, "DrawAllPoints", drawAllPoints);
    ini.writeInteger(kCommon, "WAVE_PAGENUM", pagenum);
    ini.writeInteger(kCommon, "LINE_WITH", lineWidth);
    if (timed) ini.writeInteger(kCommon, "DRAW_TIME", drawTime);
}

}  // namespace orq
