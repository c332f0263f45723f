// The values of record fields over time, as the frames that carry them
// arrived. The record has no timestamps: the board sends each kind of frame
// at a steady rate of its own, so a field's samples are taken as evenly
// spaced at the rate estimated from their arrival times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "receiver.h"

namespace orq {

// The names a field is picked by: the record fields a report frame stores,
// as `orq decode` prints them ("ANGLE_X", "GYRO_X", "RC_ROLL",
// "Gps_Data.Alt", ...), and the user data slots "USER_DATA1".."USER_DATA20".
const std::vector<std::string>& tuneFieldNames();
bool isTuneField(const std::string& name);

// One field's samples: arrival times in seconds after the source's start
// (several samples of one chunk share its time) and values.
struct FieldSamples {
    std::string field;
    std::vector<double> arrival;
    std::vector<double> value;
};

// Collects the samples of some fields from a receive path: subscribe it,
// say each chunk's arrival time with at() before handing the chunk to
// DATA_ANL.
class SeriesCollector : public FrameSubscriber {
public:
    // Reads the fields from `rec` (the receive path's record) when a frame
    // that carries them has been decoded. Unknown names are ignored (check
    // them with isTuneField first).
    SeriesCollector(const FlightRecord& rec, const std::vector<std::string>& fields);
    void at(double seconds) { now_ = seconds; }
    // Samples arriving outside [from, to] are not kept; to < 0: no end.
    void setRange(double from, double to) {
        from_ = from;
        to_ = to;
    }
    const std::vector<FieldSamples>& series() const { return series_; }

    void onFrame(const FrameView& frame) override;
    void onUserSlot(int slot, int32_t type, const uint8_t* field) override;

private:
    struct Wanted {
        size_t series;
        double (*read)(const FlightRecord&);
        int slot;  // a user data slot; -1 for a record field
    };
    bool inRange() const { return now_ >= from_ && (to_ < 0 || now_ <= to_); }
    std::vector<FieldSamples> series_;
    std::vector<Wanted> byCode_[256];
    std::vector<Wanted> bySlot_[kUserDataSlots];
    const FlightRecord& rec_;
    double now_ = 0, from_ = 0, to_ = -1;
};

// What the samples are read from: a capture's chunks with their arrival
// times, or raw bytes whose frames come at a rate the user gives.
struct SourceOptions {
    double from = 0, to = -1;      // seconds after the start; to < 0: to the end
    double rawRate = 0;            // a raw byte file: each field's samples per second
    bool hid = false, sumCheck = true;
    const UserFrameTables* user = nullptr;  // the user frames' layout; nullptr: the defaults
};

// Feeds a capture (or, with rawRate, a raw byte file) through a receive path
// of its own. False with the reason when the file cannot be read, is not a
// capture and no rate was given, or stops at a damaged record.
bool collectFromFile(const std::string& path, const std::vector<std::string>& fields, const SourceOptions& opt,
                     std::vector<FieldSamples>* out, std::string* error);

// Live data kept as the link delivered it: chunks and their arrival times.
struct TimedChunk {
    double seconds;
    std::vector<uint8_t> bytes;
};
std::vector<FieldSamples> collectFromChunks(const std::vector<TimedChunk>& chunks,
                                            const std::vector<std::string>& fields, const SourceOptions& opt);

// A field's samples as evenly spaced: the rate and the time of the first
// sample, fitted to the arrival times by least squares (chunks that arrive
// in bursts move their samples' arrival times back and forth around the
// line, never its slope).
struct EvenSeries {
    std::string field;
    double rateHz = 0;
    double start = 0;  // seconds, the first sample's time on the fitted line
    std::vector<double> value;
    double timeOf(size_t i) const { return start + static_cast<double>(i) / rateHz; }
};
// False with the reason when there are fewer than two samples or their
// arrival times do not advance. With `knownRate` > 0 the rate is that and
// the samples are one period apart from the first.
bool evenSeries(const FieldSamples& s, double knownRate, EvenSeries* out, std::string* error);

// A silence this long in a field's arrivals (the link lost and found
// again, a re-plug within one flight log session) ends a run: the samples
// either side are not one period apart.
constexpr double kRunGapSeconds = 0.5;
// The samples as runs without such a silence, each evenly spaced; one rate
// fitted to all of them (each run keeps its own start). Runs of fewer than
// two samples are left out. With `knownRate` (no arrival times) one run.
bool evenRuns(const FieldSamples& s, double knownRate, std::vector<EvenSeries>* out, std::string* error);

}  // namespace orq
