/*
 * Replays recorded link bytes through a private Receiver and gathers, per requested record field,
 * the value after each frame that stores it together with that frame's arrival time.
 * SeriesCollector is subscribed to the Receiver and indexes its series by frame code or by user
 * slot, so each decoded frame touches only the series it feeds. collectFromFile takes times from a
 * capture's timestamps, or numbers raw bytes at a given rate; collectFromChunks takes chunks
 * already timed. evenSeries and evenRuns then turn uneven arrivals into evenly spaced series by
 * fitting one common period.
 */
#include "field_series.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>

#include "capture.h"
#include "file_io.h"
#include "frames.h"

namespace orq {

namespace {

using Reader = double (*)(const FlightRecord&);

// Every numeric record field by the name `orq decode` prints.
const std::map<std::string, Reader>& readers() {
    // Built once on first use; the macro adds one reader per scalar record field, and the GPS
    // fields are added by name because they sit inside a nested struct. Lat and Lng are returned
    // without a cast.
    static const std::map<std::string, Reader> table = [] {
        std::map<std::string, Reader> t;
#define ORQ_READER(type, name) t[#name] = [](const FlightRecord& r) { return static_cast<double>(r.name); };
        ORQ_RECORD_SCALARS(ORQ_READER)
#undef ORQ_READER
        t["Gps_Data.Sta"] = [](const FlightRecord& r) { return static_cast<double>(r.Gps_Data.Sta); };
        t["Gps_Data.Svn"] = [](const FlightRecord& r) { return static_cast<double>(r.Gps_Data.Svn); };
        t["Gps_Data.Lat"] = [](const FlightRecord& r) { return r.Gps_Data.Lat; };
        t["Gps_Data.Lng"] = [](const FlightRecord& r) { return r.Gps_Data.Lng; };
        t["Gps_Data.Alt"] = [](const FlightRecord& r) { return static_cast<double>(r.Gps_Data.Alt); };
        t["Gps_Data.Yaw"] = [](const FlightRecord& r) { return static_cast<double>(r.Gps_Data.Yaw); };
        t["Gps_Data.Spd"] = [](const FlightRecord& r) { return static_cast<double>(r.Gps_Data.Spd); };
        return t;
    }();
    return table;
}

// "USER_DATA7" -> 6; -1 for any other name.
int userSlot(const std::string& name) {
    static const char prefix[] = "USER_DATA";
    if (name.compare(0, sizeof prefix - 1, prefix) != 0) return -1;
    const std::string n = name.substr(sizeof prefix - 1);
    // Rejects an empty suffix, more than two digits, any non-digit and a leading zero, so
    // "USER_DATA07" and "USER_DATA" give -1; stoi therefore never sees bad input.
    if (n.empty() || n.size() > 2 || n[0] == '0' || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    const int k = std::stoi(n);
    return k >= 1 && k <= kUserDataSlots ? k - 1 : -1;
}

}  // namespace

const std::vector<std::string>& tuneFieldNames() {
    // Only fields that some report layout stores and that have a reader are offered, each once, in
    // layout order; the user slots USER_DATA1 to USER_DATA<kUserDataSlots> follow at the end.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        size_t count = 0;
        const ReportLayout* layouts = reportLayouts(&count);
        for (size_t i = 0; i < count; ++i)
            for (uint8_t f = 0; f < layouts[i].fieldCount; ++f) {
                const FieldLayout& fl = layouts[i].fields[f];
                if (fl.store && readers().count(fl.name) &&
                    std::find(n.begin(), n.end(), fl.name) == n.end())
                    n.push_back(fl.name);
            }
        for (int k = 1; k <= kUserDataSlots; ++k) n.push_back("USER_DATA" + std::to_string(k));
        return n;
    }();
    return names;
}

bool isTuneField(const std::string& name) {
    const auto& n = tuneFieldNames();
    return std::find(n.begin(), n.end(), name) != n.end();
}

SeriesCollector::SeriesCollector(const FlightRecord& rec, const std::vector<std::string>& fields) : rec_(rec) {
    size_t count = 0;
    const ReportLayout* layouts = reportLayouts(&count);
    // Unknown names are skipped, while a name given twice gets two series, each filled separately.
    for (const std::string& name : fields) {
        if (!isTuneField(name)) continue;
        const size_t index = series_.size();
        series_.push_back(FieldSamples{name, {}, {}});
        const int slot = userSlot(name);
        if (slot >= 0) {
            bySlot_[slot].push_back(Wanted{index, nullptr, slot});
            continue;
        }
        const Reader read = readers().at(name);
        // A field stored by several report layouts is indexed under each of their frame codes, so
        // every frame that writes it adds a sample.
        for (size_t i = 0; i < count; ++i)
            for (uint8_t f = 0; f < layouts[i].fieldCount; ++f)
                if (layouts[i].fields[f].store && name == layouts[i].fields[f].name)
                    byCode_[layouts[i].fn].push_back(Wanted{index, read, -1});
    }
}

void SeriesCollector::onFrame(const FrameView& frame) {
    const auto& wanted = byCode_[frame.fn];
    // The sample takes the time last set by at(), and its value is read from the record after the
    // receive path has already stored this frame.
    if (wanted.empty() || !inRange()) return;
    for (const Wanted& w : wanted) {
        FieldSamples& s = series_[w.series];
        s.arrival.push_back(now_);
        s.value.push_back(w.read(rec_));
    }
}

// The slot's raw value and bytes passed in are ignored; the value is read from the record's
// USER_DATA entry instead.
void SeriesCollector::onUserSlot(int slot, int32_t, const uint8_t*) {
    if (slot < 0 || slot >= kUserDataSlots || bySlot_[slot].empty() || !inRange()) return;
    for (const Wanted& w : bySlot_[slot]) {
        FieldSamples& s = series_[w.series];
        s.arrival.push_back(now_);
        s.value.push_back(rec_.USER_DATA[slot]);
    }
}

namespace {

void prepare(Receiver& rx, const SourceOptions& opt) {
    rx.sw.hid = opt.hid;
    rx.sw.sumCheck = opt.sumCheck;
    // The user frame tables are copied only when given; without them the fresh Receiver keeps its
    // own defaults.
    if (opt.user) rx.user = *opt.user;
}

// Raw bytes carry no arrival times: each field's samples are numbered at
// the given rate, and the range is cut by those times.
void timeByRate(std::vector<FieldSamples>* series, const SourceOptions& opt) {
    for (FieldSamples& s : *series) {
        FieldSamples kept{s.field, {}, {}};
        for (size_t i = 0; i < s.value.size(); ++i) {
            // Example: at rawRate 100, sample 250 gets t = 2.5 s; it is kept when from <= 2.5 and
            // either to < 0 or 2.5 <= to.
            const double t = static_cast<double>(i) / opt.rawRate;
            if (t < opt.from || (opt.to >= 0 && t > opt.to)) continue;
            kept.arrival.push_back(t);
            kept.value.push_back(s.value[i]);
        }
        s = std::move(kept);
    }
}

}  // namespace

bool collectFromFile(const std::string& path, const std::vector<std::string>& fields, const SourceOptions& opt,
                     std::vector<FieldSamples>* out, std::string* error) {
    Receiver rx;
    prepare(rx, opt);
    SeriesCollector collector(rx.rec, fields);
    rx.subscribe(&collector);

    std::vector<uint8_t> head;
    {
        // Only the capture header's length is read here, to tell a capture from raw bytes before
        // the whole file is read.
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            *error = readError(path, errno);
            return false;
        }
        head.resize(kCaptureHeaderSize);
        head.resize(std::fread(head.data(), 1, head.size(), f));
        const int err = std::ferror(f) ? errno : 0;
        std::fclose(f);
        if (err) {  // a folder opens, and fails at the first read
            *error = readError(path, err);
            return false;
        }
    }
    if (isCapture(head.data(), head.size())) {
        CaptureReader reader;
        if (!reader.open(path, error)) return false;
        // With a raw rate the capture's own timestamps are ignored and the range is cut later by
        // timeByRate, so the collector must not cut it here as well.
        if (opt.rawRate <= 0) collector.setRange(opt.from, opt.to);
        uint64_t us = 0;
        const uint8_t* data = nullptr;
        size_t len = 0;
        while (reader.next(&us, &data, &len)) {
            // The chunk's time in seconds is set before decoding, so every frame decoded from this
            // chunk shares the chunk's arrival time.
            collector.at(static_cast<double>(us) / 1e6);
            rx.DATA_ANL(data, len);
        }
        // A capture that ends partway through a record counts as damaged unless the reader judged
        // it only cut short.
        if (reader.truncated() && !reader.cutShort()) {
            *error = path + ": the capture is damaged at byte " + std::to_string(reader.faultAt());
            return false;
        }
    } else {
        if (opt.rawRate <= 0) {
            *error = path + " is not a capture: its frames have no arrival times";
            return false;
        }
        std::vector<uint8_t> bytes;
        if (readWholeFile(path, &bytes, error) != ReadResult::Ok) {
            // Gives a message of its own when readWholeFile fails without writing one.
            if (error->empty()) *error = readError(path, ENOENT);
            return false;
        }
        rx.DATA_ANL(bytes.data(), bytes.size());
    }
    rx.unsubscribe(&collector);
    *out = collector.series();
    if (opt.rawRate > 0) timeByRate(out, opt);
    return true;
}

std::vector<FieldSamples> collectFromChunks(const std::vector<TimedChunk>& chunks,
                                            const std::vector<std::string>& fields, const SourceOptions& opt) {
    Receiver rx;
    prepare(rx, opt);
    SeriesCollector collector(rx.rec, fields);
    // The range is always applied here, since chunks always carry their times.
    collector.setRange(opt.from, opt.to);
    rx.subscribe(&collector);
    for (const TimedChunk& c : chunks) {
        collector.at(c.seconds);
        rx.DATA_ANL(c.bytes.data(), c.bytes.size());
    }
    rx.unsubscribe(&collector);
    return collector.series();
}

namespace {

using Run = std::pair<size_t, size_t>;  // [first, end) of the samples

// The runs' samples on one clock: the pooled least-squares slope of arrival
// time against sample number (the period), each run centred on its own
// means (which also keeps the precision of long captures); a run's start is
// its first sample's time on that line.
bool fitRuns(const FieldSamples& s, const std::vector<Run>& runs, std::vector<EvenSeries>* out, std::string* error) {
    // Worked example: one run at 0.00, 0.01, 0.02 s gives meanI 1 and meanT 0.01; di is -1, 0, 1,
    // so sit 0.02 and sii 2, period 0.01 s (100 Hz), start 0.01 - 1 * 0.01 = 0.
    double sit = 0, sii = 0;
    std::vector<std::pair<double, double>> means;  // of sample number within the run, of arrival
    for (const auto& [b, e] : runs) {
        const double n = static_cast<double>(e - b);
        const double meanI = (n - 1) / 2;
        double meanT = 0;
        for (size_t i = b; i < e; ++i) meanT += s.arrival[i];
        meanT /= n;
        for (size_t i = b; i < e; ++i) {
            const double di = static_cast<double>(i - b) - meanI;
            sit += di * (s.arrival[i] - meanT);
            sii += di * di;
        }
        means.emplace_back(meanI, meanT);
    }
    const double period = sit / sii;
    // Arrivals that are all equal give a period of 0; the negated comparison also catches a NaN
    // period.
    if (!(period > 0) || !std::isfinite(period)) {
        *error = "the samples of " + s.field + " all arrived at once: their rate cannot be told";
        return false;
    }
    out->clear();
    for (size_t r = 0; r < runs.size(); ++r) {
        EvenSeries e;
        e.field = s.field;
        e.rateHz = 1.0 / period;
        // The run's start is where the fitted line puts sample 0, not its first arrival, so jitter
        // on that one sample does not shift the run.
        e.start = means[r].second - means[r].first * period;
        e.value.assign(s.value.begin() + static_cast<long>(runs[r].first), s.value.begin() + static_cast<long>(runs[r].second));
        out->push_back(std::move(e));
    }
    return true;
}

bool enoughSamples(const FieldSamples& s, std::string* error) {
    const size_t n = s.value.size();
    if (n >= 2) return true;
    *error = n == 0 ? "no samples of " + s.field + " in the range" : "only one sample of " + s.field + " in the range";
    return false;
}

}  // namespace

bool evenSeries(const FieldSamples& s, double knownRate, EvenSeries* out, std::string* error) {
    if (!enoughSamples(s, error)) return false;
    // With a known rate no fit is made: the first arrival is taken as the start, and gaps in the
    // arrivals are ignored.
    if (knownRate > 0) {
        out->field = s.field;
        out->value = s.value;
        out->rateHz = knownRate;
        out->start = s.arrival.front();
        return true;
    }
    std::vector<EvenSeries> one;
    if (!fitRuns(s, {Run{0, s.value.size()}}, &one, error)) return false;
    *out = std::move(one.front());
    return true;
}

bool evenRuns(const FieldSamples& s, double knownRate, std::vector<EvenSeries>* out, std::string* error) {
    if (knownRate > 0) {
        // A known rate gives a single series over all samples, with no splitting into runs.
        out->resize(1);
        return evenSeries(s, knownRate, &out->front(), error);
    }
    if (!enoughSamples(s, error)) return false;
    std::vector<Run> runs;
    size_t begin = 0;
    for (size_t i = 1; i <= s.arrival.size(); ++i)
        if (i == s.arrival.size() || s.arrival[i] - s.arrival[i - 1] > kRunGapSeconds) {
            if (i - begin >= 2) runs.emplace_back(begin, i);
            begin = i;
        }
    // Samples that all stand alone between silences: taken as one run.
    if (runs.empty()) runs.emplace_back(0, s.value.size());
    // All runs share one fitted period, and each keeps its own start.
    return fitRuns(s, runs, out, error);
}

}  // namespace orq
