// orq tune: the noise spectrum of a field and the step response from a
// setpoint to a response, on a capture file, as one JSON object.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "decimal_text.h"
#include "ini_file.h"
#include "json_out.h"
#include "tune.h"

namespace orq {

namespace {

const char kUsage[] =
    "usage: orq tune spectrum --field NAME [--from S] [--to S] [--segment N] [SOURCE] FILE\n"
    "       orq tune step --input NAME --output NAME [--from S] [--to S] [SOURCE] FILE\n"
    "  FILE     a capture (.orqcap); raw bytes only with --rate\n"
    "  SOURCE   [--rate HZ] (raw bytes: each field's samples per second) [--rx2set FILE] [--hid] [--no-sum-check]\n"
    "  --from, --to  seconds after the capture's start\n"
    "  --segment     samples per Welch segment (default: chosen from the range)\n"
    "  NAME     a record field as orq decode prints it (ANGLE_X, GYRO_X, RC_ROLL, Gps_Data.Alt, ...)\n"
    "           or a user data slot USER_DATA1..USER_DATA20\n";

// Usage errors are reported through usageError with this file's usage text, while refuse reports
// problems with the data and exits 2.
int usage(const std::string& msg) { return usageError("tune", msg, kUsage); }

// Refusals of the data (not of the usage): the reason and exit 2.
int refuse(const std::string& why) { return commandError("tune", why); }

// The whole text must be a finite number of 0 or more. It is also used for --rate, where 0 is
// refused afterwards.
bool parseSeconds(const char* text, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end || !std::isfinite(v) || v < 0) return false;
    *out = v;
    return true;
}

// Each value is written with decimalText at the given number of decimals, separated by commas,
// with no spaces.
std::string jsonArray(const std::vector<double>& v, int decimals) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += ',';
        out += decimalText(v[i], decimals);
    }
    return out + "]";
}

}  // namespace

int runTune(int argc, char** argv) {
    if (helpRequested(argc, argv, kUsage)) return 0;
    if (argc < 1) return usage("say spectrum or step");
    const std::string what = argv[0];
    if (what != "spectrum" && what != "step") return usage("unknown analysis " + what + "; say spectrum or step");
    const bool spectrum = what == "spectrum";
    std::string field, input, output, rx2set, file;
    SourceOptions src;
    long long segment = 0;
    // Options may come in any order after the analysis name. The single word that is not an option
    // is the file.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--field" || a == "--input" || a == "--output") {
            if (!(v = value())) return usage(a + " needs a field name");
            (a == "--field" ? field : a == "--input" ? input : output) = v;
        } else if (a == "--from" || a == "--to") {
            if (!(v = value()) || !parseSeconds(v, a == "--from" ? &src.from : &src.to))
                return usage(a + " needs a number of seconds, 0 or more");
        } else if (a == "--segment") {
            if (!(v = value()) || !parseCount(v, &segment) || segment < static_cast<long long>(kMinSegment) ||
                segment > (1 << 20))
                return usage("--segment needs a number of samples from " + std::to_string(kMinSegment) + " to 1048576");
        } else if (a == "--rate") {
            if (!(v = value()) || !parseSeconds(v, &src.rawRate) || src.rawRate <= 0)
                return usage("--rate needs a number of samples per second above 0");
        } else if (a == "--rx2set") {
            if (!(v = value())) return usage("--rx2set needs a file");
            rx2set = v;
        } else if (a == "--hid") {
            src.hid = true;
        } else if (a == "--no-sum-check") {
            src.sumCheck = false;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage("unknown option " + a);
        } else {
            if (!file.empty()) return usage("only one input file");
            file = a;
        }
    }
    if (file.empty()) return usage("no input file");
    if (spectrum && (field.empty() || !input.empty() || !output.empty()))
        return usage("spectrum takes --field NAME (and no --input or --output)");
    if (!spectrum && (input.empty() || output.empty() || !field.empty()))
        return usage("step takes --input NAME and --output NAME (and no --field)");
    if (!spectrum && segment) return usage("--segment is for the spectrum");
    // The field names are checked before the file is opened, so a misspelled name is refused
    // without reading any data.
    for (const std::string& name : spectrum ? std::vector<std::string>{field} : std::vector<std::string>{input, output})
        if (!isTuneField(name)) return refuse("unknown field " + name + " (the names orq decode prints, or USER_DATA1..20)");
    // --to is compared only when it is 0 or more. For example, --from 5 --to 5 is refused as an
    // empty range.
    if (src.to >= 0 && src.to <= src.from) return refuse("the range is empty: --to must come after --from");

    // user lives until the end of runTune, so the pointer kept in src.user stays valid through
    // collectFromFile.
    UserFrameTables user;
    if (!rx2set.empty()) {
        IniFile ini;
        std::string err;
        if (ini.load(rx2set, &err) != ReadResult::Ok) return refuse(err);
        user.load(ini);
        src.user = &user;
    }

    std::vector<FieldSamples> samples;
    std::string err;
    const std::vector<std::string> fields = spectrum ? std::vector<std::string>{field} : std::vector<std::string>{input, output};
    if (!collectFromFile(file, fields, src, &samples, &err)) {
        // When the file is not a capture and no --rate was given, the refusal adds the hint to
        // give the rate.
        if (src.rawRate <= 0 && err.find("is not a capture") != std::string::npos) err += "; give the rate with --rate HZ";
        return refuse(err);
    }
    std::string out;
    if (spectrum) {
        Spectrum s;
        // A segment of 0 leaves the choice of segment length to analyseSpectrum.
        if (!analyseSpectrum(samples[0], src.rawRate, static_cast<size_t>(segment), &s, &err)) return refuse(err);
        out = "{\"field\":\"" + field + "\",\"rate_hz\":" + decimalText(s.rateHz, 3) +
              ",\"samples\":" + std::to_string(s.samples) + ",\"segment\":" + std::to_string(s.segment) +
              ",\"freq_hz\":" + jsonArray(s.freqHz, 4) + ",\"psd_db\":" + jsonArray(s.psdDb, 3) + ",\"peaks\":[";
        for (size_t i = 0; i < s.peaks.size(); ++i)
            out += std::string(i ? "," : "") + "{\"hz\":" + decimalText(s.peaks[i].hz, 4) + ",\"db\":" + decimalText(s.peaks[i].db, 3) + "}";
        out += "]}\n";
    } else {
        StepResult r;
        // samples follows the order of fields, so samples[0] is the input and samples[1] is the
        // output.
        if (!analyseStep(samples[0], samples[1], src.rawRate, {}, &r, &err)) return refuse(err);
        out = "{\"input\":\"" + input + "\",\"output\":\"" + output + "\",\"rate_hz\":" + decimalText(r.rateHz, 3) +
              ",\"windows\":" + std::to_string(r.windows) + ",\"rise_ms\":" + decimalText(r.riseMs, 2) +
              ",\"overshoot_pct\":" + decimalText(r.overshootPct, 2) + ",\"settle_ms\":" + decimalText(r.settleMs, 2) +
              ",\"delay_ms\":" + decimalText(r.delayMs, 2) + ",\"t_ms\":" + jsonArray(r.tMs, 3) +
              ",\"step\":" + jsonArray(r.step, 5) + "}\n";
    }
    // The whole JSON object goes out as a single line, and only after the analysis has succeeded.
    std::fputs(out.c_str(), stdout);
    return 0;
}

}  // namespace orq
