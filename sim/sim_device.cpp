/*
 * Simulates a flight controller on the ORQ link and, optionally, a MAVLink flow sensor. Station
 * bytes enter through receive(), which feeds the ORQ receiver with replying_ set. Every frame
 * passes onFrame, which may drop or damage it before dispatch. Anything a handler writes meanwhile
 * is queued as a reply, delayed by the acknowledgement delay. tick() runs a per-kind report
 * schedule and builds each report from one simulated state in sendReport(). Reply faults come from
 * roll(), keyed on the frame and how often it was seen, so a run repeats for a given seed.
 * Telemetry faults and noise draw from telemetryRng_. A bootloader state (boot_, image_,
 * expected_, lastSum_) silences telemetry while a firmware image is received and checked.
 */
#include "sim_device.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace orq::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Report kinds in the order they are scheduled.
enum Kind {
    // The order matters: tick() staggers first due times by index and enables kinds by range
    // (K_STATUS..K_MOTO always, up to K_USER3 with user frames, K_HEARTBEAT onward with MAVLink),
    // so moving a kind changes whether it is sent.
    K_STATUS, K_SENSER, K_SENSER2, K_RCDATA, K_GPS, K_POWER, K_MOTO,
    K_USER1, K_USER2, K_USER3, K_HEARTBEAT, K_FLOW, K_FLOW_RAD, K_COUNT
};
static_assert(K_COUNT == SimDevice::kReportKinds, "one schedule slot per kind");

int16_t s16(double v) { return static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0))); }
uint16_t u16(double v) { return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0, 65535.0))); }

// MAVLink payload fields are little-endian, unlike ORQ payloads, which ORQ_DT_Put16/Put32 write
// high byte first.
void putLe(uint8_t* p, const void* v, size_t n) { std::memcpy(p, v, n); }  // x86 and ARM boards are little-endian

}  // namespace

// Fills 54 values, which are six PID frames of nine. The first six groups of three come from base;
// each later group g gets 1000+10g, g and 5g, so group 7 is 1070, 7, 35.
void SimDevice::defaultPid(uint16_t out[54]) {
    // Roll, pitch and yaw rate loops first, then the outer loops and spares.
    static const uint16_t base[6][3] = {{1500, 20, 300}, {1500, 20, 300}, {2000, 50, 0},
                                        {4000, 0, 0},    {4000, 0, 0},    {1200, 10, 100}};
    for (int g = 0; g < 18; ++g)
        for (int t = 0; t < 3; ++t)
            out[g * 3 + t] = g < 6 ? base[g][t] : static_cast<uint16_t>(t == 0 ? 1000 + 10 * g : t == 1 ? g : 5 * g);
}

SimDevice::SimDevice(const SimOptions& opt, Output& out, std::function<void(const std::string&)> log)
    : opt_(opt), out_(out), log_(std::move(log)), telemetryRng_(opt.seed ^ 0x5EEDu), craftRng_(opt.seed ^ 0xC4AF7u) {
    ORQ_DT_Init(&dt_);
    dt_.write = &SimDevice::writeBytes;
    dt_.user = this;
    // With a frame hook set, every complete frame goes to onFrame first; it injects faults and
    // then calls ORQ_DT_Dispatch itself.
    dt_.on.frame = &SimDevice::onFrame;
    dt_.on.calibrate = &SimDevice::onCalibrate;
    dt_.on.request = &SimDevice::onRequest;
    dt_.on.rc = &SimDevice::onRc;
    dt_.on.pid = &SimDevice::onPid;
    dt_.on.camera = &SimDevice::onCamera;
    dt_.on.boot = &SimDevice::onBoot;
    dt_.on.fw_data = &SimDevice::onFwData;
    defaultPid(pid_);
    // Sticks start centred, and nextDue_ of -1 marks every kind as unscheduled until the first
    // tick().
    for (auto& c : rc_) c = 1500;
    for (double& d : nextDue_) d = -1;
}

// A zero or negative probability returns without drawing, so turning a fault off does not shift
// later draws from the engine.
bool SimDevice::chance(double p, std::mt19937& rng) {
    if (p <= 0) return false;
    return std::uniform_real_distribution<double>(0, 1)(rng) < p;
}

namespace {
uint64_t splitmix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
}  // namespace

double SimDevice::roll() {
    // The top 53 bits divided by 2^53 give a value in [0, 1). It depends only on the seed, the
    // current frame's key and the draw count, so the same frame seen the same number of times gets
    // the same faults whatever the timing.
    const uint64_t r = splitmix(frameKey_ ^ splitmix(opt_.seed + 0x1000003ull * ++draws_));
    return static_cast<double>(r >> 11) / 9007199254740992.0;
}

// Reply writes (those made inside receive) take their faults from faultFor and roll(); telemetry
// takes them from telemetryRng_. Either may drop the frame or flip one bit of it. roll() stays
// below 1, so the byte index stays below the frame size.
void SimDevice::writeBytes(void* user, const uint8_t* data, uint16_t len) {
    SimDevice* s = static_cast<SimDevice*>(user);
    std::vector<uint8_t> frame(data, data + len);
    if (s->replying_) {
        if (s->faultFor(s->opt_.drop)) return;
        if (s->faultFor(s->opt_.corrupt)) {
            const size_t at = static_cast<size_t>(s->roll() * static_cast<double>(frame.size()));
            frame[at] ^= static_cast<uint8_t>(1u << static_cast<int>(s->roll() * 8));
        }
    } else {
        if (s->chance(s->opt_.drop, s->telemetryRng_)) return;
        if (s->chance(s->opt_.corrupt, s->telemetryRng_)) {
            const size_t at = std::uniform_int_distribution<size_t>(0, frame.size() - 1)(s->telemetryRng_);
            frame[at] ^= static_cast<uint8_t>(1u << std::uniform_int_distribution<int>(0, 7)(s->telemetryRng_));
        }
    }
    // A reply is due after the acknowledgement delay plus replyDelay_, which only the erase reply
    // sets.
    if (s->replying_)
        s->out_.reply(std::move(frame), s->now_ + s->opt_.ackDelayMs / 1000.0 + s->replyDelay_);
    else
        s->out_.telemetry(std::move(frame));
}

void SimDevice::receive(const uint8_t* data, size_t len, double now) {
    now_ = now;
    // replying_ is set only while bytes are fed, so CHECK reports, boot replies and PID or version
    // reports asked for by the station become replies and not telemetry.
    replying_ = true;
    for (size_t i = 0; i < len; ++i) ORQ_DT_RxByte(&dt_, data[i]);
    replying_ = false;
}

void SimDevice::onFrame(orq_dt_t* dt, const orq_dt_frame_t* f) {
    SimDevice* s = self(dt);
    // The frame's own key: its bytes, and how many times it came before.
    uint64_t key = 1469598103934665603ull;
    auto mix = [&key](uint8_t b) { key = (key ^ b) * 1099511628211ull; };
    mix(f->fn);
    mix(f->len);
    for (uint8_t i = 0; i < f->len; ++i) mix(f->payload[i]);
    mix(f->sum_rx);
    s->frameKey_ = splitmix(key + 0x632BE59BD9B4E019ull * ++s->seen_[key]);
    // Resetting the draw count makes the rolls for this frame, including those for its replies in
    // writeBytes, start from the same point each run.
    s->draws_ = 0;
    // A dropped command is never dispatched, so the station gets neither a CHECK nor the handler's
    // effect.
    if (s->faultFor(s->opt_.drop)) return;
    if (!s->faultFor(s->opt_.corrupt)) {
        ORQ_DT_Dispatch(dt, f);
        return;
    }
    // Line damage: one bit of the payload (or of the checksum byte) flips.
    orq_dt_frame_t g = *f;
    uint8_t copy[255];
    std::memcpy(copy, f->payload, f->len);
    // Only the copy is damaged, and sum_calc is moved by the byte's change so it no longer matches
    // sum_rx. For example, 0x10 with bit 0x02 flipped becomes 0x12 and sum_calc rises by 2.
    // Dispatch then skips the handler (fw_data still runs) and confirms with a checksum the
    // station sees as wrong.
    const uint8_t bit = static_cast<uint8_t>(1u << static_cast<int>(s->roll() * 8));
    if (f->len > 0) {
        const size_t at = static_cast<size_t>(s->roll() * f->len);
        const uint8_t before = copy[at];
        copy[at] ^= bit;
        g.sum_calc = static_cast<uint8_t>(g.sum_calc - before + copy[at]);
    } else {
        // A frame with no payload has only its checksum byte to damage, and flipping it has the
        // same effect on the sums.
        g.sum_rx ^= bit;
    }
    g.payload = copy;
    ORQ_DT_Dispatch(dt, &g);
}

void SimDevice::onCalibrate(orq_dt_t* dt, uint8_t cmd) {
    // Indexed by command byte, so 1, 2, 4 and 5 match ORQ_CAL_ACC, GYRO, MAG and BARO. Empty
    // entries and bytes from 6 up are logged as unknown; the bound check keeps the index inside
    // the table.
    static const char* const names[] = {"", "accelerometer", "gyroscope", "", "compass", "barometer"};
    self(dt)->log_(std::string("calibration: ") + (cmd < 6 && names[cmd][0] ? names[cmd] : "unknown command"));
}

void SimDevice::onRequest(orq_dt_t* dt, uint8_t cmd) {
    SimDevice* s = self(dt);
    if (cmd == ORQ_REQ_PID) {
        s->sendPidReports();
    } else if (cmd == ORQ_REQ_VERSION) {
        s->sendVersion();
    } else if (cmd == ORQ_REQ_DEFAULTS) {
        // Defaults are restored without a report; the station sees them only when it next requests
        // PID.
        defaultPid(s->pid_);
        s->log_("parameters restored to defaults");
    }
}

void SimDevice::onRc(orq_dt_t* dt, const uint16_t ch[10]) {
    SimDevice* s = self(dt);
    std::copy(ch, ch + 10, s->rc_);
    // rcSeen_ is simulation time; sendReport uses these sticks only within one second of it.
    s->rcSeen_ = s->now_;
    if (!s->opt_.rcLog.empty()) {
        // Wall-clock arrival, for the rhythm of the station's stick frames.
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
        // The file is opened and closed for each frame, appending one microsecond stamp per line.
        std::ofstream(s->opt_.rcLog, std::ios::app) << us << "\n";
    }
}

void SimDevice::onPid(orq_dt_t* dt, uint8_t k, const uint16_t v[9]) {
    // The header gives k as 1..6, so frame k fills pid_[(k-1)*9] onward: k = 3 writes values
    // 18..26.
    std::copy(v, v + 9, self(dt)->pid_ + (k - 1) * 9);
}

void SimDevice::onCamera(orq_dt_t* dt, const uint8_t* p, uint8_t len) {
    SimDevice* s = self(dt);
    // The last field is read at offsets 11 and 12, hence the 13-byte minimum.
    if (s->opt_.camLog.empty() || len < 13) return;
    // found1 x1 y1 found2 x2 y2 distance-valid distance, as the frame has them.
    std::ofstream(s->opt_.camLog, std::ios::app) << int(p[0]) << ' ' << ORQ_DT_Get16(p + 1) << ' ' << ORQ_DT_Get16(p + 3) << ' '
                                               << int(p[5]) << ' ' << ORQ_DT_Get16(p + 6) << ' ' << ORQ_DT_Get16(p + 8) << ' '
                                               << int(p[10]) << ' ' << ORQ_DT_Get16(p + 11) << "\n";
}

void SimDevice::onBoot(orq_dt_t* dt, uint16_t sta, const uint8_t* p, uint8_t len) {
    SimDevice* s = self(dt);
    // Enter is logged once; repeats keep boot_ set. Dispatch sends the CHECK for this command.
    if (sta == ORQ_BOOT_ENTER) {
        if (!s->boot_) s->log_("bootloader: entered");
        s->boot_ = true;
    } else if (sta == ORQ_BOOT_ERASE && s->boot_) {
        s->image_.clear();
        // Data frames are numbered from 1 after an erase.
        s->expected_ = 1;
        // Only the erase reply is held back by eraseMs. It is reset at once so later replies are
        // not delayed, and a paced line may send them ahead of it.
        s->replyDelay_ = s->opt_.eraseMs / 1000.0;
        ORQ_DT_SendBootReply(dt, ORQ_BOOT_REPLY_ERASE, 1, 0);
        s->replyDelay_ = 0;
    } else if (sta == ORQ_BOOT_END && s->boot_ && len >= 6) {
        const uint32_t length = ORQ_DT_Get32(p);
        const uint16_t crc = ORQ_DT_Get16(p + 4);
        const uint16_t have = ORQ_DT_Crc16Arc(0, s->image_.data(), static_cast<uint32_t>(s->image_.size()));
        char line[160];
        const bool ok = length == s->image_.size() && crc == have;
        if (s->opt_.verify) ORQ_DT_SendBootVerdict(dt, ok ? 1 : 0);
        if (ok) {
            std::snprintf(line, sizeof line, "bootloader: image verified, %u bytes, CRC 0x%04X", length, crc);
            if (!s->opt_.flashOut.empty()) {
                std::ofstream f(s->opt_.flashOut, std::ios::binary | std::ios::trunc);
                f.write(reinterpret_cast<const char*>(s->image_.data()), static_cast<std::streamsize>(s->image_.size()));
                if (!f) std::snprintf(line, sizeof line, "bootloader: image verified but %s cannot be written",
                                      s->opt_.flashOut.c_str());
            }
        } else {
            std::snprintf(line, sizeof line,
                          "bootloader: image check failed: end frame says %u bytes, CRC 0x%04X; received %zu bytes, "
                          "CRC 0x%04X",
                          length, crc, s->image_.size(), have);
        }
        s->log_(line);
        // boot_ is cleared whether or not the image checked out. Later data frames are ignored and
        // tick() resumes reports.
        s->boot_ = false;  // the application starts again
    }
}

void SimDevice::onFwData(orq_dt_t* dt, const orq_dt_frame_t* f, uint16_t number, const uint8_t* data, uint8_t n) {
    SimDevice* s = self(dt);
    // Outside the bootloader a data frame gets no reply at all.
    if (!s->boot_) return;
    const bool good = f->sum_rx == f->sum_calc;
    // The resend fault rejects a good, in-order frame, as a bootloader failing to write it would.
    if (good && number == s->expected_ && !s->faultFor(s->opt_.resend)) {
        s->image_.insert(s->image_.end(), data, data + n);
        s->lastSum_ = f->sum_calc;
        ++s->expected_;
        ORQ_DT_SendBootReply(dt, ORQ_BOOT_REPLY_OK, f->sum_calc, number);
    } else if (good && number + 1 == s->expected_ && f->sum_calc == s->lastSum_) {
        // Our confirmation was lost and the station sent the frame again.
        ORQ_DT_SendBootReply(dt, ORQ_BOOT_REPLY_OK, f->sum_calc, number);
    } else {
        ORQ_DT_SendBootReply(dt, ORQ_BOOT_REPLY_RESEND, 0, s->expected_);
    }
}

void SimDevice::sendPidReports() {
    // Sends six reports of nine values each from the 54-entry pid_.
    for (uint8_t k = 1; k <= 6; ++k) ORQ_DT_SendPid(&dt_, k, pid_ + (k - 1) * 9);
}

void SimDevice::sendVersion() {
    // A Zerava flight controller: hardware 1.00, firmware 2.10, protocol 4.00,
    // bootloader 1.05.
    ORQ_DT_SendVer(&dt_, 4, 100, 210, 400, 105);
}

void SimDevice::sendMavlink(const MavMessageInfo& msg, const uint8_t* payload, size_t size) {
    // Each message takes the next sequence number and goes through writeBytes, so it can be
    // dropped or damaged like any report.
    const std::vector<uint8_t> m = mavlinkFrame(opt_.mavlink, mavSeq_++, 1, 100, msg, payload, size);
    writeBytes(this, m.data(), static_cast<uint16_t>(m.size()));
}

double SimDevice::nextDue() const {
    // 1e300 means nothing is scheduled; kinds marked -1 are off.
    double due = 1e300;
    for (double d : nextDue_)
        if (d >= 0) due = std::min(due, d);
    return due;
}

void SimDevice::tick(double now) {
    now_ = now;
    // The first tick fixes start_ and staggers the kinds across one period. At rate 50 with 13
    // kinds, kind 3 is first due about 0.0046 s after start.
    if (start_ < 0) {
        start_ = now;
        // Spread the kinds over one period so the line carries a steady mix.
        const double period = 1.0 / opt_.rate;
        for (int k = 0; k < K_COUNT; ++k) {
            const bool on = k <= K_MOTO || (k <= K_USER3 && opt_.userFrames) || (k >= K_HEARTBEAT && opt_.mavlink);
            nextDue_[k] = on ? now + period * k / K_COUNT : -1;
        }
    }
    for (int k = 0; k < K_COUNT; ++k) {
        if (nextDue_[k] < 0 || nextDue_[k] > now) continue;
        // The heartbeat runs once a second, every other kind at opt_.rate.
        const double period = k == K_HEARTBEAT ? 1.0 : 1.0 / opt_.rate;
        nextDue_[k] += period;
        // Due 1.00, period 0.02 and now 1.10 gives 1.02, which is still behind, so the next is due
        // 1.12. A kind sends at most once per tick.
        if (nextDue_[k] < now) nextDue_[k] = now + period;  // never try to catch up a backlog
        // The bootloader reports nothing; a full line drops reports rather
        // than falling behind.
        if (boot_ || !out_.telemetryRoom()) continue;
        sendReport(k, now - start_);
    }
}

void SimDevice::advanceCraft(double t, const uint16_t ch[10]) {
    // Each axis is a damped second-order loop tracking a setpoint of 35 degrees per 500 counts of
    // stick: 1750 asks for 17.5 degrees. craftT_ persists between calls, and the last step is
    // shortened so it lands exactly on t. A t not past craftT_ changes nothing.
    const double wn = 2 * kPi * kCraftHz;
    const double setpoint[2] = {(ch[2] - 1500) / 500.0 * 35, (ch[3] - 1500) / 500.0 * 35};
    // Semi-implicit Euler in steps of a millisecond: stable and, this far
    // below the step's own frequency, close to the loop's exact answer.
    while (craftT_ < t) {
        const double h = std::min(0.001, t - craftT_);
        for (int a = 0; a < 2; ++a) {
            craftRate_[a] += h * (wn * wn * (setpoint[a] - craftAngle_[a]) - 2 * kCraftDamping * wn * craftRate_[a]);
            craftAngle_[a] += h * craftRate_[a];
        }
        craftT_ += h;
    }
}

void SimDevice::sendReport(int kind, double t) {
    // Sticks: the station's when it sent them within the last second, else a
    // scripted flight.
    uint16_t ch[10] = {};
    // Every report kind rebuilds the whole state for t and then sends only its own frame.
    if (now_ - rcSeen_ < 1.0) {
        std::copy(rc_, rc_ + 10, ch);
    } else {
        ch[0] = u16(1350 + 250 * std::sin(2 * kPi * t / 20));
        ch[1] = u16(1500 + 80 * std::sin(t / 3));
        ch[2] = u16(1500 + 200 * std::sin(2 * kPi * t / 6));
        ch[3] = u16(1500 + 150 * std::sin(2 * kPi * t / 4.3 + 1));
        // The scripted flight arms after 3 s, because armed needs channel 5 above 1700.
        ch[4] = t > 3 ? 2000 : 1000;
        ch[5] = 1500;
        ch[6] = ch[7] = ch[8] = ch[9] = 1000;
        if (opt_.craft) {
            // A pilot testing the tune: the stick flicked to a level and held.
            while (t >= craftJump_) {
                std::uniform_int_distribution<int> level(1250, 1750);
                craftStick_[0] = static_cast<uint16_t>(level(craftRng_));
                craftStick_[1] = static_cast<uint16_t>(level(craftRng_));
                craftJump_ += std::uniform_real_distribution<double>(0.7, 1.5)(craftRng_);
            }
            ch[2] = craftStick_[0];
            ch[3] = craftStick_[1];
        }
    }
    const bool armed = ch[4] > 1700;
    const double thr = std::clamp((ch[0] - 1000) / 1000.0, 0.0, 1.0);
    double roll = (ch[2] - 1500) / 500.0 * 35 + 1.5 * std::sin(7 * t);
    double pitch = (ch[3] - 1500) / 500.0 * 35 + 1.2 * std::sin(5 * t + 0.5);
    // The gyro's counts.
    double gyroRoll = 35 * 7 * 1.5 * std::cos(7 * t), gyroPitch = 30 * 5 * 1.2 * std::cos(5 * t + 0.5);
    if (opt_.craft) {
        advanceCraft(t, ch);
        const double shake = 2 * kPi * kVibrationHz * t;
        roll = craftAngle_[0] + 0.15 * std::sin(shake);
        pitch = craftAngle_[1] + 0.1 * std::sin(shake + 1);
        // 16.4 counts per degree per second.
        gyroRoll = 16.4 * (craftRate_[0] + 40 * std::sin(shake));
        gyroPitch = 16.4 * (craftRate_[1] + 30 * std::sin(shake + 1));
    }
    // remainder wraps yaw into -180..180 degrees.
    const double yaw = std::remainder(40 * std::sin(t / 9) + (ch[1] - 1500) / 500.0 * 90, 360.0);
    const double alt = armed ? 10 * thr + 0.3 * std::sin(t) : 0;
    const double lat0 = 22.5431, lng0 = 113.9360, r = 0.0002;
    const double ang = 2 * kPi * t / 60;
    // Battery voltage falls 0.004 V/s when armed (0.001 disarmed) and restarts at 12.6 after 2 V.
    // At t = 100 s armed it is 12.2 V, sent as 1220.
    const double battery = 12.6 - std::fmod(t * (armed ? 0.004 : 0.001), 2.0);
    const double rr = roll * kPi / 180, pr = pitch * kPi / 180, yr = yaw * kPi / 180;
    std::normal_distribution<double> noise(0, 6);
    auto n = [&] { return noise(telemetryRng_); };

    switch (kind) {
        case K_STATUS:
            ORQ_DT_SendStatus(&dt_, s16(roll * 100), s16(pitch * 100), s16(yaw * 100),
                              static_cast<int32_t>(std::lround(alt * 100)),
                              static_cast<uint8_t>(ch[5] > 1700 ? 3 : ch[5] > 1300 ? 2 : 1), armed ? 1 : 0);
            break;
        case K_SENSER: {
            // The gravity vector at the current attitude: level gives (0, 0, 4096), plus noise of
            // standard deviation 6 counts on every axis.
            const int16_t acc[3] = {s16(-4096 * std::sin(pr) + n()),
                                    s16(4096 * std::sin(rr) * std::cos(pr) + n()),
                                    s16(4096 * std::cos(rr) * std::cos(pr) + n())};
            const int16_t gyro[3] = {s16(gyroRoll + n()), s16(gyroPitch + n()),
                                     s16(40 / 9.0 * std::cos(t / 9) * 16 + n())};
            const int16_t mag[3] = {s16(300 * std::cos(yr) + n()), s16(-300 * std::sin(yr) + n()),
                                    s16(-400 + n())};
            ORQ_DT_SendSenser(&dt_, acc, gyro, mag);
            break;
        }
        case K_SENSER2:
            ORQ_DT_SendSenser2(&dt_, static_cast<int32_t>(std::lround((alt + 0.2 * std::sin(3 * t)) * 100)),
                               u16(std::min(alt, 4.0) * 100));
            break;
        case K_RCDATA:
            ORQ_DT_SendRcData(&dt_, ch);
            break;
        case K_GPS: {
            // No fix for the first 5 s. The craft circles 0.0002 degrees around the start point
            // once per minute, moving 2 pi x 22 m per 60 s, about 2.304 m/s, sent as 23. At t = 15
            // s the course is 270 degrees, sent as 2700.
            const bool fix = t > 5;
            ORQ_DT_SendGps(&dt_, fix ? 3 : 0, static_cast<uint8_t>(fix ? 9 + std::lround(3 * std::sin(t / 30)) : 2),
                           static_cast<int32_t>(std::lround((lat0 + r * std::sin(ang)) * 1e7)),
                           static_cast<int32_t>(std::lround((lng0 + r * std::cos(ang)) * 1e7)),
                           s16((50 + alt) * 10), s16(std::fmod(360 - ang * 180 / kPi + 360 * 100, 360.0) * 10),
                           s16(2 * kPi * 22.0 / 60 * 10));
            break;
        }
        case K_POWER:
            ORQ_DT_SendPower(&dt_, u16(battery * 100), u16((armed ? 2 + 8 * thr : 0.3) * 100));
            break;
        case K_MOTO: {
            int16_t m[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            if (armed) {
                // A quad mix: throttle sets a base from 150 to 850, and each degree of roll or
                // pitch moves motors by 4. At half throttle with 10 degrees of roll it gives 460,
                // 540, 540, 460. Disarmed, and on motors 5 to 8, the output is 0.
                const double base = 150 + 700 * thr, rc = roll * 4, pc = pitch * 4;
                const double mix[4] = {base - rc + pc, base + rc + pc, base + rc - pc, base - rc - pc};
                for (int i = 0; i < 4; ++i) m[i] = s16(std::clamp(mix[i], 0.0, 1000.0));
            }
            ORQ_DT_SendMoto(&dt_, m);
            break;
        }
        case K_USER1: {
            // F1: Uint16 sample counter, Int16 1000*sin(t), Float board temperature.
            uint8_t p[8];
            uint8_t* q = ORQ_DT_Put16(p, userCounter_++);
            q = ORQ_DT_Put16(q, static_cast<uint16_t>(s16(1000 * std::sin(t))));
            const float temp = static_cast<float>(25 + 3 * std::sin(t / 10));
            uint32_t bits;
            // A float travels as its bit pattern, high byte first like every ORQ field.
            std::memcpy(&bits, &temp, 4);
            ORQ_DT_Put32(q, bits);
            ORQ_DT_SendUser(&dt_, 1, p, sizeof p);
            break;
        }
        case K_USER2: {
            // F2: Int32 air pressure in Pa, Uint8 flags (bit 0 armed, bit 1 GPS fix).
            uint8_t p[5];
            // Pressure falls 12 Pa per metre of simulated altitude.
            ORQ_DT_Put32(p, static_cast<uint32_t>(static_cast<int32_t>(std::lround(101325 - alt * 12))));
            p[4] = static_cast<uint8_t>((armed ? 1 : 0) | (t > 5 ? 2 : 0));
            ORQ_DT_SendUser(&dt_, 2, p, sizeof p);
            break;
        }
        case K_USER3: {
            // F3: Float velocity north, east and down in m/s.
            const float v[3] = {static_cast<float>(2.3 * std::cos(ang)), static_cast<float>(-2.3 * std::sin(ang)),
                                static_cast<float>(-0.3 * std::cos(t))};
            uint8_t p[12];
            for (int i = 0; i < 3; ++i) {
                uint32_t bits;
                std::memcpy(&bits, &v[i], 4);
                ORQ_DT_Put32(p + 4 * i, bits);
            }
            ORQ_DT_SendUser(&dt_, 3, p, sizeof p);
            break;
        }
        case K_HEARTBEAT: {
            // A flow sensor is a component, not a flight controller: no
            // vehicle type, no autopilot, no modes.
            uint8_t p[9] = {};
            p[4] = kMavTypeGeneric;
            p[5] = kMavAutopilotInvalid;
            // The unset bytes of the payload stay zero.
            p[7] = 4;    // active
            p[8] = 3;    // MAVLink version
            sendMavlink(kMavHeartbeat, p, sizeof p);
            break;
        }
        case K_FLOW: {
            uint8_t p[34];
            const uint64_t usec = static_cast<uint64_t>(t * 1e6);
            const float cx = static_cast<float>(0.4 * std::sin(t)), cy = static_cast<float>(0.3 * std::cos(t));
            // The extensions, in rad/s; a MAVLink 1 frame leaves them out.
            const float rx = static_cast<float>(0.8 * std::sin(t)), ry = static_cast<float>(0.6 * std::cos(t));
            // Distance is floored at 0.3 m so the sensor never reads zero on the ground.
            const float dist = static_cast<float>(std::max(alt, 0.3));
            const int16_t fx = s16(40 * std::sin(t)), fy = s16(30 * std::cos(t));
            putLe(p, &usec, 8);
            putLe(p + 8, &cx, 4);
            putLe(p + 12, &cy, 4);
            putLe(p + 16, &dist, 4);
            putLe(p + 20, &fx, 2);
            putLe(p + 22, &fy, 2);
            p[24] = 0;
            p[25] = static_cast<uint8_t>(180 + 60 * std::sin(t / 4));
            putLe(p + 26, &rx, 4);
            putLe(p + 30, &ry, 4);
            sendMavlink(kMavOpticalFlow, p, sizeof p);
            break;
        }
        case K_FLOW_RAD: {
            uint8_t p[44];
            const uint64_t usec = static_cast<uint64_t>(t * 1e6);
            const uint32_t integration = 20000, sinceDistance = 5000;
            const float ix = static_cast<float>(0.02 * std::sin(t)), iy = static_cast<float>(0.015 * std::cos(t));
            // Payload offsets are fixed by the message layout, so the 44 bytes must be filled in
            // exactly this order and width.
            const float gx = static_cast<float>(0.01 * std::sin(2 * t)), gy = static_cast<float>(0.01 * std::cos(2 * t));
            const float gz = static_cast<float>(0.005 * std::sin(t / 2));
            const float dist = static_cast<float>(std::max(alt, 0.3));
            const int16_t temperature = s16(3150 + 50 * std::sin(t / 30));  // centi-degrees
            putLe(p, &usec, 8);
            putLe(p + 8, &integration, 4);
            putLe(p + 12, &ix, 4);
            putLe(p + 16, &iy, 4);
            putLe(p + 20, &gx, 4);
            putLe(p + 24, &gy, 4);
            putLe(p + 28, &gz, 4);
            putLe(p + 32, &sinceDistance, 4);
            putLe(p + 36, &dist, 4);
            putLe(p + 40, &temperature, 2);
            p[42] = 0;
            p[43] = static_cast<uint8_t>(180 + 60 * std::sin(t / 4));
            sendMavlink(kMavOpticalFlowRad, p, sizeof p);
            break;
        }
        default:
            break;
    }
}

}  // namespace orq::sim
