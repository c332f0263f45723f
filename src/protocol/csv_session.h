// One CSV recording as the EXCEL page and `orq csv` make it: the recorder
// streaming the ticked columns, and its trigger on the receive path
// (a kind of frame, a user data slot, or the owner's timer). It is on from
// start() to stop(); a failed write stops the rows, and the owner, seeing
// failed(), ends it and says why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "csv_recorder.h"
#include "csv_trigger.h"
#include "receiver.h"

namespace orq {

class CsvSession {
public:
    // Rows hold the values of `rec` at the moment they are written.
    explicit CsvSession(const FlightRecord& rec);

    // The frame subscriber that writes rows on frames: the owner subscribes
    // it to the receive path that fills `rec`.
    FrameSubscriber* trigger() { return &trigger_; }

    // Starts a file at `path` ("-": standard output) with these columns and
    // this trigger (a position in the write-event list). False with the
    // reason when the file cannot be written; nothing is recording then.
    bool start(const std::string& path, const std::vector<int>& columns, int event, std::string* error,
               CsvForm form = CsvForm::Station);
    // A row now: the timer trigger's tick. Nothing while not recording or
    // after a failed write.
    void writeRow();
    // Hands buffered rows to the file once a second has passed; call it often.
    void flushIfDue() { recorder_.flushIfDue(); }
    // Ends the file. False with the reason when its end could not be written.
    bool stop(std::string* error);
    // Gives up before anything was recorded (see CsvRecorder::abandon).
    void abandon() {
        trigger_.enabled = false;
        recorder_.abandon();
    }

    bool recording() const { return trigger_.enabled; }
    bool timerTriggered() const;
    // A write failed: no row is written any more and this says why; the
    // rows before it stay in the file.
    bool failed() const { return recorder_.failed(); }
    const std::string& failure() const { return recorder_.failure(); }
    uint64_t rows() const { return recorder_.rows(); }
    uint64_t frameEvents() const { return trigger_.events; }

private:
    const FlightRecord& rec_;
    CsvRecorder recorder_;
    CsvTrigger trigger_;
};

}  // namespace orq
