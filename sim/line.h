// The simulator's serial line: paces the device's output to the baud rate
// (a pseudo-terminal would otherwise pass bytes at memory speed), sends due
// replies before telemetry and never splits a frame.
#pragma once

#include <deque>
#include <vector>

#include "sim_device.h"

namespace orq::sim {

class PacedLine : public Output {
public:
    explicit PacedLine(long baud) : bytesPerSecond_(baud / 10.0) {}

    void reply(std::vector<uint8_t> frame, double due) override;
    void telemetry(std::vector<uint8_t> frame) override;
    // Room while less than 20 ms of line time is waiting.
    bool telemetryRoom() const override;

    // Moves the bytes the line may carry by `now` into `out`.
    void drain(double now, std::vector<uint8_t>& out);
    // Bytes taken by drain() that the port did not accept go back first.
    void unsent(const uint8_t* data, size_t n);
    // When the line next has something to send (a due reply or queued bytes).
    double nextWork(double now) const;

private:
    struct Pending {
        double due;
        std::vector<uint8_t> frame;
    };
    double bytesPerSecond_;
    double credit_ = 0;
    double last_ = -1;
    std::deque<Pending> replies_;
    std::deque<std::vector<uint8_t>> telemetry_;
    size_t telemetryBytes_ = 0;
    std::vector<uint8_t> current_;  // the frame being written
    size_t currentAt_ = 0;
};

}  // namespace orq::sim
