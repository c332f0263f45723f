// The virtual flight controller: a board's firmware and its bootloader, built
// on the device-side example code. It is independent of any I/O: bytes come
// in through receive(), frames go out through the Output it is given, and
// time is passed in, so tests can drive it directly.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <unordered_map>
#include <string>
#include <vector>

#include "ORQ_DT.h"
#include "mavlink.h"

namespace orq::sim {

struct SimOptions {
    double rate = 50;          // report frames per second, per kind
    bool userFrames = false;   // F1..F3 with the layout in sim_device.cpp
    // A tuned craft: roll and pitch follow the sticks as a second-order loop
    // (kCraftHz, kCraftDamping), the scripted sticks jump between levels,
    // and the frame shakes at kVibrationHz.
    bool craft = false;
    int mavlink = 0;           // HEARTBEAT, OPTICAL_FLOW and OPTICAL_FLOW_RAD in MAVLink 1 or 2; 0 none
    double drop = 0;           // probability a frame is lost, either direction
    double corrupt = 0;        // probability a frame is damaged, either direction
    double resend = 0;         // probability of a spurious resend request
    int ackDelayMs = 0;        // extra delay before every reply
    int eraseMs = 1000;        // time the chip erase takes
    uint32_t seed = 1;
    std::string flashOut;      // where a verified image is written
    std::string rcLog;         // arrival times of the station's stick frames, one per line (µs)
    std::string camLog;        // the station's vision frames (0x20), one per line
    bool verify = true;        // answer the end frame with the image's verdict
    long baud = 115200;
};

// Where the device's bytes go. Replies are due at a time and go out before
// telemetry; telemetry is offered only while the line has room for it.
class Output {
public:
    virtual ~Output() = default;
    virtual void reply(std::vector<uint8_t> frame, double due) = 0;
    virtual void telemetry(std::vector<uint8_t> frame) = 0;
    virtual bool telemetryRoom() const = 0;
};

// The tuned craft's loop and vibration: what a tuning analysis of its data
// should find.
constexpr double kCraftHz = 2.2;
constexpr double kCraftDamping = 0.6;
constexpr double kVibrationHz = 19;

class SimDevice {
public:
    // Kinds of report the device schedules (status, sensors, ... MAVLink).
    static constexpr int kReportKinds = 13;
    SimDevice(const SimOptions& opt, Output& out, std::function<void(const std::string&)> log);

    void receive(const uint8_t* data, size_t len, double now);
    // Emits the report frames that are due at `now`.
    void tick(double now);
    // The time the next report frame is due.
    double nextDue() const;

    // State, for tests and the status line.
    bool inBootloader() const { return boot_; }
    const std::vector<uint8_t>& flashImage() const { return image_; }
    const uint16_t* pid() const { return pid_; }

    static void defaultPid(uint16_t out[54]);

private:
    static SimDevice* self(orq_dt_t* dt) { return static_cast<SimDevice*>(dt->user); }
    static void writeBytes(void* user, const uint8_t* data, uint16_t len);
    static void onFrame(orq_dt_t* dt, const orq_dt_frame_t* f);
    static void onCalibrate(orq_dt_t* dt, uint8_t cmd);
    static void onRequest(orq_dt_t* dt, uint8_t cmd);
    static void onRc(orq_dt_t* dt, const uint16_t ch[10]);
    static void onPid(orq_dt_t* dt, uint8_t k, const uint16_t v[9]);
    static void onCamera(orq_dt_t* dt, const uint8_t* p, uint8_t len);
    static void onBoot(orq_dt_t* dt, uint16_t sta, const uint8_t* p, uint8_t len);
    static void onFwData(orq_dt_t* dt, const orq_dt_frame_t* f, uint16_t number, const uint8_t* data, uint8_t n);

    bool chance(double p, std::mt19937& rng);
    // Faults on the command path are drawn from the frame being handled and
    // how often it came, not from a stream: the same seed gives the same
    // faults for the same exchange even when a loaded machine makes the
    // station send a frame once more.
    double roll();
    bool faultFor(double p) { return p > 0 && roll() < p; }
    void sendReport(int kind, double t);
    void sendPidReports();
    void sendVersion();
    void sendMavlink(const MavMessageInfo& msg, const uint8_t* payload, size_t size);

    SimOptions opt_;
    Output& out_;
    std::function<void(const std::string&)> log_;
    std::mt19937 telemetryRng_;
    std::unordered_map<uint64_t, uint32_t> seen_;  // times each command frame came
    uint64_t frameKey_ = 0;
    uint32_t draws_ = 0;
    orq_dt_t dt_{};

    double now_ = 0;
    double start_ = -1;
    bool replying_ = false;    // frames written now are replies, not telemetry
    double replyDelay_ = 0;    // extra delay of the reply being written

    // The tuned craft: roll and pitch angle (degrees) and rate, integrated
    // up to craftT_; its scripted sticks and when they next jump.
    void advanceCraft(double t, const uint16_t ch[10]);
    double craftAngle_[2] = {0, 0}, craftRate_[2] = {0, 0}, craftT_ = 0;
    uint16_t craftStick_[2] = {1500, 1500};
    double craftJump_ = 2;
    std::mt19937 craftRng_;

    uint16_t pid_[54];
    uint16_t rc_[10];
    double rcSeen_ = -1e9;     // when stick commands last arrived
    double nextDue_[kReportKinds];
    uint8_t mavSeq_ = 0;
    uint16_t userCounter_ = 0;

    // Bootloader.
    bool boot_ = false;
    uint16_t expected_ = 1;    // next data frame number
    uint8_t lastSum_ = 0;      // checksum of the last accepted frame
    std::vector<uint8_t> image_;
};

}  // namespace orq::sim
