/*
 * The vehicle side of a MAVLink link, which turns the board's frames into rate-limited MAVLink
 * telemetry, answers ground stations' parameter, command and mission requests, and writes
 * parameter changes back to the board. Board frames enter through onFrame and datagrams through
 * onDatagram, and tick must be called periodically to send the heartbeat, give up on stale waits
 * and forget silent senders. A request the board cannot answer yet is queued in waiting_ with
 * index -1 for the whole list, -2 for the version, or a parameter index. Writes queue in sets_ and
 * run one at a time: writing_ stays set from writePid until its callback reaches setDone, which
 * starts the next.
 */
#include "mavlink_vehicle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frames.h"
#include "tr_mark.h"

namespace orq {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180;
// Each telemetry kind earns this many sends per second of credit in due().
constexpr double kMaxRateHz = 50;
// The most the rate limit lets through at once: a report a few
// milliseconds early after a late one still goes out.
constexpr double kBurst = 1.25;
// The value MAVLink reads as unknown or unused in a uint16 field, so real readings are clamped to
// one below it.
constexpr uint16_t kUnknownU16 = 65535;
// However many senders or requests a flood brings, what is kept for them
// stays small: the oldest give way.
constexpr size_t kMaxKept = 256;

// Indexes credit_ and creditAt_, so each message kind is rate-limited on its own.
enum Telemetry { kAttitude, kHud, kImu, kRc, kServo, kSys, kGps, kPosition };

// Maps any angle to [-pi, pi); fmod keeps the sign of its argument, so a negative remainder is
// lifted by 2*pi. Example: 3*pi/2 gives fmod(5*pi/2, 2*pi) = pi/2, which returns -pi/2.
double wrapPi(double a) {
    a = std::fmod(a + kPi, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

// Maps degrees to [0, 360): -30 gives fmod -30, then 330.
double wrap360(double deg) {
    deg = std::fmod(deg, 360.0);
    return deg < 0 ? deg + 360 : deg;
}

// The calibrations a ground station may start, as PREFLIGHT_CALIBRATION
// numbers its parameters, and the board's command for each.
struct Calibration {
    // Which of COMMAND_LONG's param1..param7 selects this calibration, read through command()'s
    // param lambda.
    int param;  // 1-based
    uint8_t command;
    const char* name;
};
// The names are translatable labels used only in the log when a calibration is forwarded.
constexpr Calibration kCalibrations[] = {
    {1, cmd1::GYRO_CAL, QT_TRANSLATE_NOOP("orq", "陀螺仪")},
    {2, cmd1::MAG_CAL, QT_TRANSLATE_NOOP("orq", "磁力计")},
    {3, cmd1::BARO_CAL, QT_TRANSLATE_NOOP("orq", "气压计")},
    {5, cmd1::ACC_CAL, QT_TRANSLATE_NOOP("orq", "加速度计")},
};

}  // namespace

// Linear search over every parameter name; -1 when the name matches none.
int mavParamIndex(const std::string& name) {
    for (int i = 0; i < mav::kParamCount; ++i)
        if (name == mavParamName(i)) return i;
    return -1;
}

std::string mavParamName(int index) {
    return "PID" + std::to_string(index / 3 + 1) + "_" + "PID"[index % 3];
}

MavlinkVehicle::MavlinkVehicle(const FlightRecord& rec, Board board, Sender send, std::function<double()> clock)
    : rec_(rec), board_(std::move(board)), out_(std::move(send)), clock_(std::move(clock)), start_(clock_()) {
    // Full credit at start, so the first report of each kind goes out at once.
    for (double& c : credit_) c = kBurst;
    // A version the board reported before the vehicle began is known too.
    versionKnown_ = rec_.VER_SOFTWARE > 0 || rec_.VER_HARDWARE > 0;
}

void MavlinkVehicle::setIdentity(uint8_t sysid, uint8_t compid) {
    sysid_ = sysid;
    compid_ = compid;
}

// Each outgoing message takes the next sequence number, whoever it is addressed to.
void MavlinkVehicle::send(const MavMessage& m, const MavPeer& to) {
    out_(m.frame(seq_++, sysid_, compid_), to);
    ++sent_;
}

bool MavlinkVehicle::due(int kind) {
    // At most 50 a second of each kind, however fast the board reports.
    const double now = clock_();
    double& c = credit_[kind];
    c = std::min(kBurst, c + (now - creditAt_[kind]) * kMaxRateHz);
    creditAt_[kind] = now;
    if (c < 1) return false;
    c -= 1;
    return true;
}

void MavlinkVehicle::tick() {
    const double now = clock_();
    // At most one heartbeat a second, and only as often as tick is called.
    if (now - lastHeartbeat_ >= 1.0) sendHeartbeat();
    // Only tick passes true, so only tick ever gives up on a wait; onFrame answers just what has
    // become known.
    answerWaiting(true);
    pumpSets();
    // A sender unheard for over a minute is forgotten and stops counting in groundStations().
    for (auto it = heard_.begin(); it != heard_.end();)
        it = now - it->second > 60 ? heard_.erase(it) : std::next(it);
}

void MavlinkVehicle::sendHeartbeat() {
    const double now = clock_();
    lastHeartbeat_ = now;
    MavMessage m(mavSchema(mav_id::HEARTBEAT));
    // Critical when no board frame has come for over a second, otherwise armed or standby.
    const uint8_t state = now - lastFrame_ > 1.0 ? mav::Critical : rec_.FLY_ARMED ? mav::Active : mav::Standby;
    m.set("type", mav::kTypeQuadrotor)
        .set("autopilot", mav::kAutopilotGeneric)
        .set("base_mode", mav::kModeCustomEnabled | (rec_.FLY_ARMED ? mav::kModeSafetyArmed : 0))
        .set("custom_mode", rec_.FLY_MODEL)
        .set("system_status", state)
        .set("mavlink_version", 3);
    send(m, target_);
}

void MavlinkVehicle::onFrame(const FrameView& f) {
    // Feeds the heartbeat's stale-link check.
    lastFrame_ = clock_();
    if (f.fn >= fn::PID1 && f.fn <= fn::PID6) {
        // A PID report may complete waiting reads and unblock queued writes, hence the two calls
        // after it.
        pid_.onFrame(f);
        answerWaiting(false);
        pumpSets();
        return;
    }
    if (f.fn == fn::VER) {
        versionKnown_ = true;
        answerWaiting(false);
        return;
    }
    telemetryFor(f.fn);
}

void MavlinkVehicle::telemetryFor(uint8_t code) {
    const double now = clock_();
    const double sinceStart = std::max(0.0, now - start_);
    // time_boot_ms is a uint32 and set() clamps, so the count is wrapped at 2^32 to keep it from
    // sticking at the maximum.
    const double bootMs = std::fmod(sinceStart * 1000, 4294967296.0);
    const double usec = sinceStart * 1e6;
    const T_Gps_Data& g = rec_.Gps_Data;
    // Board status 2 to 4 counts as a fix; at 344, 2 becomes a 2-D fix and 3 or 4 a 3-D fix.
    const bool fix = g.Sta >= 2 && g.Sta <= 4;
    switch (code) {
        case fn::STATUS: {
            const double a[3] = {rec_.ANGLE_X * kRad, rec_.ANGLE_Y * kRad, rec_.ANGLE_Z * kRad};
            double rate[3] = {0, 0, 0};
            // Rates come from differencing successive reports, only when the previous one is
            // between 1 ms and 1 s old; wrapping the step keeps a crossing of 180 degrees small.
            // Example: 179 to -179 degrees in 0.02 s is a step of +2 degrees, about 100 degrees a
            // second.
            const double dt = now - lastAttitudeAt_;
            if (haveAttitude_ && dt > 0.001 && dt < 1)
                for (int i = 0; i < 3; ++i) rate[i] = wrapPi(a[i] - lastAngles_[i]) / dt;
            haveAttitude_ = true;
            lastAttitudeAt_ = now;
            std::copy(a, a + 3, lastAngles_);
            // The climb over at least a tenth of a second: arrival times
            // jitter more than that between two reports.
            if (climbAt_ < 0 || now - climbAt_ > 2) {
                climbAt_ = now;
                climbAlt_ = rec_.ALT_USE;
                climb_ = 0;
            } else if (now - climbAt_ >= 0.1) {
                climb_ = (rec_.ALT_USE - climbAlt_) / (now - climbAt_);
                climbAt_ = now;
                climbAlt_ = rec_.ALT_USE;
            }
            if (due(kAttitude)) {
                MavMessage att(mavSchema(mav_id::ATTITUDE));
                att.set("time_boot_ms", bootMs)
                    .set("roll", wrapPi(a[0]))
                    .set("pitch", wrapPi(a[1]))
                    .set("yaw", wrapPi(a[2]))
                    .set("rollspeed", rate[0])
                    .set("pitchspeed", rate[1])
                    .set("yawspeed", rate[2]);
                send(att, target_);
            }
            if (due(kHud)) {
                MavMessage hud(mavSchema(mav_id::VFR_HUD));
                hud.set("airspeed", 0)
                    .set("groundspeed", fix ? g.Spd : 0)
                    .set("heading", std::fmod(std::floor(wrap360(rec_.ANGLE_Z)), 360.0))
                    .set("throttle", std::clamp((rec_.RC_THROT - 1000) / 10.0, 0.0, 100.0))
                    .set("alt", rec_.ALT_USE)
                    .set("climb", climb_);
                send(hud, target_);
            }
            break;
        }
        case fn::SENSER: {
            if (!due(kImu)) break;
            MavMessage m(mavSchema(mav_id::RAW_IMU));
            m.set("time_usec", usec)
                .set("xacc", rec_.ACC_X).set("yacc", rec_.ACC_Y).set("zacc", rec_.ACC_Z)
                .set("xgyro", rec_.GYRO_X).set("ygyro", rec_.GYRO_Y).set("zgyro", rec_.GYRO_Z)
                .set("xmag", rec_.MAG_X).set("ymag", rec_.MAG_Y).set("zmag", rec_.MAG_Z);
            send(m, target_);
            break;
        }
        case fn::RCDATA: {
            if (!due(kRc)) break;
            // The channels in the board's order: throttle, yaw, roll, pitch,
            // then the six auxiliary ones.
            const int32_t rc[10] = {rec_.RC_THROT, rec_.RC_YAW,  rec_.RC_ROLL, rec_.RC_PITCH, rec_.RC_AUX1,
                                    rec_.RC_AUX2,  rec_.RC_AUX3, rec_.RC_AUX4, rec_.RC_AUX5,  rec_.RC_AUX6};
            MavMessage m(mavSchema(mav_id::RC_CHANNELS));
            m.set("time_boot_ms", bootMs).set("chancount", 10).set("rssi", 255);  // 255: unknown
            char name[16];
            // RC_CHANNELS carries 18 channels; the 8 beyond the board's 10 are sent as unused, and
            // real values are clamped below 65535 so none reads as unused.
            for (int i = 0; i < 18; ++i) {
                std::snprintf(name, sizeof name, "chan%d_raw", i + 1);
                m.set(name, i < 10 ? std::clamp<double>(rc[i], 0, kUnknownU16 - 1) : kUnknownU16);
            }
            send(m, target_);
            break;
        }
        case fn::MOTO: {
            if (!due(kServo)) break;
            const int32_t pwm[8] = {rec_.MOTO_PWM_1, rec_.MOTO_PWM_2, rec_.MOTO_PWM_3, rec_.MOTO_PWM_4,
                                    rec_.MOTO_PWM_5, rec_.MOTO_PWM_6, rec_.MOTO_PWM_7, rec_.MOTO_PWM_8};
            MavMessage m(mavSchema(mav_id::SERVO_OUTPUT_RAW));
            // Here time_usec is a uint32, unlike RAW_IMU's uint64, so it is wrapped before set()
            // could clamp it.
            m.set("time_usec", std::fmod(usec, 4294967296.0)).set("port", 0);
            char name[16];
            for (int i = 0; i < 8; ++i) {
                std::snprintf(name, sizeof name, "servo%d_raw", i + 1);
                m.set(name, pwm[i]);
            }
            send(m, target_);
            break;
        }
        case fn::POWER: {
            if (!due(kSys)) break;
            // What the board does not report is sent as MAVLink's unknown.
            MavMessage m(mavSchema(mav_id::SYS_STATUS));
            // Volts to millivolts (12.6 V gives 12600), kept below the unknown value; amps to
            // units of 10 mA (1.5 A gives 150), capped at the int16 maximum; -1 marks remaining
            // charge as unknown.
            m.set("voltage_battery", std::clamp(std::round(rec_.PLANE_VOTAGE * 1000.0), 0.0, kUnknownU16 - 1.0))
                .set("current_battery", std::clamp(std::round(rec_.PLANE_CURRENT * 100.0), 0.0, 32767.0))
                .set("battery_remaining", -1);
            send(m, target_);
            break;
        }
        case fn::GPSDATA: {
            // Without a fix neither GPS message is sent, and their credit is not spent.
            if (!fix) break;
            const double course = wrap360(g.Yaw);
            if (due(kGps)) {
                MavMessage raw(mavSchema(mav_id::GPS_RAW_INT));
                raw.set("time_usec", usec)
                    .set("fix_type", g.Sta == 2 ? 2 : 3)  // a fix helped by dead reckoning is a 3-D fix
                    .set("lat", std::round(g.Lat * 1e7))
                    .set("lon", std::round(g.Lng * 1e7))
                    .set("alt", std::round(g.Alt * 1000.0))
                    .set("eph", kUnknownU16)
                    .set("epv", kUnknownU16)
                    .set("vel", std::round(g.Spd * 100.0))
                    .set("cog", std::fmod(std::round(course * 100), 36000.0))
                    .set("satellites_visible", g.Svn);
                send(raw, target_);
            }
            if (due(kPosition)) {
                MavMessage pos(mavSchema(mav_id::GLOBAL_POSITION_INT));
                pos.set("time_boot_ms", bootMs)
                    .set("lat", std::round(g.Lat * 1e7))
                    .set("lon", std::round(g.Lng * 1e7))
                    .set("alt", std::round(g.Alt * 1000.0))
                    .set("relative_alt", std::round(rec_.ALT_USE * 1000.0))
                    .set("vx", std::round(g.Spd * 100.0 * std::cos(course * kRad)))
                    .set("vy", std::round(g.Spd * 100.0 * std::sin(course * kRad)))
                    .set("vz", std::round(-climb_ * 100.0))
                    .set("hdg", std::fmod(std::round(course * 100), 36000.0));
                send(pos, target_);
            }
            break;
        }
        default: break;
    }
}

// Target 0 is a broadcast; otherwise the message's target system and component must match this
// vehicle's identity.
bool MavlinkVehicle::forUs(const MavMessage& m) const {
    const int system = static_cast<int>(m.get("target_system"));
    const int component = static_cast<int>(m.get("target_component"));
    return (system == 0 || system == sysid_) && (component == 0 || component == compid_);
}

void MavlinkVehicle::onDatagram(const uint8_t* data, size_t len, const MavPeer& from) {
    const MavDatagram d = parseMavDatagram(data, len);
    // One bad frame discards the whole datagram, and its sender is not recorded as heard.
    if (!d.wellFormed) {
        ++bad_;
        return;
    }
    const double now = clock_();
    heard_[from] = now;
    // Past kMaxKept senders, the one heard longest ago is dropped.
    if (heard_.size() > kMaxKept)
        heard_.erase(std::min_element(heard_.begin(), heard_.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; }));
    for (const MavReceived& r : d.messages) {
        ++taken_;
        const MavMessage& m = r.message;
        switch (m.schema().id()) {
            case mav_id::PARAM_REQUEST_LIST:
                if (!forUs(m)) break;
                // All six PID reports in hand answer the list at once; otherwise the request waits
                // while the board is asked.
                if (pid_.reportCount() == 6) {
                    for (int i = 0; i < mav::kParamCount; ++i) sendParam(i, from);
                } else {
                    wait(from, -1);
                    requestPid();
                }
                break;
            case mav_id::PARAM_REQUEST_READ: {
                if (!forUs(m)) break;
                const int asked = static_cast<int>(m.get("param_index"));
                // A negative param_index means the parameter is named by param_id.
                const int index = asked < 0 ? mavParamIndex(m.text("param_id")) : asked;
                if (index < 0 || index >= mav::kParamCount) break;  // no such parameter: nothing to say
                if (known(index)) {
                    sendParam(index, from);
                } else {
                    wait(from, index);
                    requestPid();
                }
                break;
            }
            case mav_id::PARAM_SET: {
                if (!forUs(m)) break;
                const std::string name = m.text("param_id");
                const int index = mavParamIndex(name);
                if (index < 0) {
                    board_.log(Fault::of(QT_TRANSLATE_NOOP("orq", "MAVLink：没有参数%1，未写入"), {name}));
                    break;
                }
                setParam(from, index, m.get("param_value"));
                break;
            }
            case mav_id::COMMAND_LONG:
                if (forUs(m)) command(r, from);
                break;
            case mav_id::MISSION_REQUEST_LIST: {
                if (!forUs(m)) break;
                // The vehicle holds no mission, so the answer is always a count of 0 for the asked
                // mission type.
                MavMessage count(mavSchema(mav_id::MISSION_COUNT));
                count.set("target_system", r.sysid)
                    .set("target_component", r.compid)
                    .set("count", 0)
                    .set("mission_type", m.get("mission_type"));
                send(count, from);
                break;
            }
            default: break;
        }
    }
}

// Counts senders whose last well-formed datagram came within the given seconds.
int MavlinkVehicle::groundStations(double seconds) const {
    const double now = clock_();
    int n = 0;
    for (const auto& h : heard_) n += now - h.second <= seconds;
    return n;
}

void MavlinkVehicle::sendParam(int index, const MavPeer& to) {
    // Every parameter is reported as a 32-bit float, carrying the board's whole number.
    MavMessage m(mavSchema(mav_id::PARAM_VALUE));
    m.setText("param_id", mavParamName(index))
        .set("param_value", value(index))
        .set("param_type", mav::kParamReal32)
        .set("param_count", mav::kParamCount)
        .set("param_index", index);
    send(m, to);
}

void MavlinkVehicle::wait(const MavPeer& peer, int index) {
    // At kMaxKept waits the oldest gives way; until is when tick stops waiting for the board.
    if (waiting_.size() >= kMaxKept) waiting_.erase(waiting_.begin());
    waiting_.push_back({peer, index, clock_() + reportWait});
}

void MavlinkVehicle::requestPid() {
    // Asked again after a second if the reports have not come; never more
    // often, however many requests wait.
    const double now = clock_();
    // Throttled to one board request a second, so many waiting requests share one read.
    if (now - pidAskedAt_ < 1.0) return;
    pidAskedAt_ = now;
    board_.send(buildCmd2(cmd2::READ_PID));
}

void MavlinkVehicle::answerWaiting(bool expired) {
    const double now = clock_();
    bool missing = false;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const bool late = expired && now >= it->until;
        bool done = false;
        // -2 waits for the version, -1 for the whole list, anything else for one parameter index.
        if (it->index == -2) {
            done = versionKnown_ || late;
            if (done) sendVersion(it->peer);
        } else if (it->index == -1) {
            done = pid_.reportCount() == 6 || late;
            // What the board reported by then is sent: the ground station
            // asks again for the indexes it lacks.
            if (done)
                for (int i = 0; i < mav::kParamCount; ++i)
                    if (known(i)) sendParam(i, it->peer);
            if (late && pid_.reportCount() < 6) missing = true;
        } else {
            done = known(it->index) || late;
            if (done && known(it->index)) sendParam(it->index, it->peer);
            if (late && !known(it->index)) missing = true;
        }
        // A parameter wait still open asks the board again, subject to requestPid's once-a-second
        // limit; version waits do not re-ask.
        if (!done && (it->index != -2)) requestPid();
        it = done ? waiting_.erase(it) : std::next(it);
    }
    if (missing) board_.log(Fault::of(QT_TRANSLATE_NOOP("orq", "MAVLink：飞控没有回报全部PID，地面站只收到已回报的参数")));
}

// Rejected values are logged and answered with the board's value when it is known, so the ground
// station sees the write did not happen.
void MavlinkVehicle::setParam(const MavPeer& to, int index, double v) {
    // The values are the board's whole numbers 0..65535; anything else is
    // answered with what the board holds and never written.
    if (!std::isfinite(v) || v < 0 || v > 65535 || v != std::floor(v)) {
        board_.log(Fault::of(QT_TRANSLATE_NOOP("orq", "MAVLink：参数%1的值%2不是0到65535的整数，未写入"),
                             {mavParamName(index), mavValueText(v)}));
        if (known(index)) sendParam(index, to);
        return;
    }
    // One write at a time, in the order the ground station asked: a
    // parameter file loaded at once becomes a queue of writes.
    if (sets_.size() >= kMaxKept) sets_.pop_front();
    sets_.push_back({to, index, static_cast<int32_t>(v), clock_() + reportWait});
    pumpSets();
}

void MavlinkVehicle::pumpSets() {
    while (!writing_ && !sets_.empty()) {
        PendingSet s = sets_.front();
        const int k = s.index / 9 + 1;
        // A value not yet reported keeps the queue waiting until its deadline while the board is
        // re-asked; after that the write is dropped with a log.
        if (!known(s.index)) {
            if (clock_() < s.until) {
                requestPid();
                return;
            }
            sets_.pop_front();
            board_.log(Fault::of(QT_TRANSLATE_NOOP("orq", "MAVLink：飞控没有回报参数%1所在的PID帧，未写入"),
                                 {mavParamName(s.index)}));
            continue;
        }
        sets_.pop_front();
        // A write that changes nothing is answered with no board write.
        if (value(s.index) == s.value) {
            sendParam(s.index, s.peer);
            continue;
        }
        // The frame carries three groups: the other two go with the values
        // the board reported.
        PidValues v = noPidValues();
        // The frame's two other groups are copied from what the board reported, so writing one
        // value leaves them as they were.
        for (size_t g = static_cast<size_t>(3 * (k - 1)); g < static_cast<size_t>(3 * k); ++g) v[g] = pid_.values[g];
        v[static_cast<size_t>(s.index / 3)][static_cast<size_t>(s.index % 3)] = s.value;
        current_ = s;
        old_ = value(s.index);
        // Kept so setDone can copy the frame's three groups into pid_ once the board confirms.
        written_ = v;
        board_.log(Fault::of(QT_TRANSLATE_NOOP("orq", "MAVLink：地面站把参数%1从%2改为%3"),
                             {mavParamName(s.index), std::to_string(old_), std::to_string(s.value)}));
        writing_ = true;
        // When the board refuses the write, writing_ is cleared again and the sender gets the
        // unchanged value; the loop then moves on to the next queued write.
        if (!board_.writePid(k, v, [this](bool confirmed) { setDone(confirmed); })) {
            writing_ = false;
            board_.log(Fault::of(QT_TRANSLATE_NOOP("orq", "MAVLink：参数%1现在无法写入（连接未打开或正在进行其他写入），仍为%2"),
                                 {mavParamName(s.index), std::to_string(old_)}));
            sendParam(s.index, s.peer);
        }
    }
}

// The completion of writePid: whether or not confirmed, the sender gets a PARAM_VALUE with the
// value now held, and the next queued write starts.
void MavlinkVehicle::setDone(bool confirmed) {
    writing_ = false;
    const int k = current_.index / 9 + 1;
    if (confirmed) {
        // Only a confirmed write changes the values this vehicle reports.
        for (size_t g = static_cast<size_t>(3 * (k - 1)); g < static_cast<size_t>(3 * k); ++g) pid_.values[g] = written_[g];
        board_.log(Fault::of(QT_TRANSLATE_NOOP("orq", "MAVLink：参数%1已写入飞控，值为%2"),
                             {mavParamName(current_.index), std::to_string(current_.value)}));
    } else {
        board_.log(Fault::of(QT_TRANSLATE_NOOP("orq", "MAVLink：飞控没有确认参数%1的写入，仍为%2"),
                             {mavParamName(current_.index), std::to_string(old_)}));
    }
    sendParam(current_.index, current_.peer);
    // Whoever else shows the board's PID values reads them again.
    if (confirmed) board_.send(buildCmd2(cmd2::READ_PID));
    pumpSets();
}

void MavlinkVehicle::ack(uint16_t command, uint8_t result, const MavReceived& r, const MavPeer& to) {
    MavMessage m(mavSchema(mav_id::COMMAND_ACK));
    // The ack is addressed to the sending system and component taken from the received frame.
    m.set("command", command).set("result", result).set("target_system", r.sysid).set("target_component", r.compid);
    send(m, to);
}

void MavlinkVehicle::command(const MavReceived& r, const MavPeer& from) {
    const MavMessage& m = r.message;
    const uint16_t cmd = static_cast<uint16_t>(m.get("command"));
    // Reads COMMAND_LONG's param1..param7 by number.
    auto param = [&](int i) { return m.get(("param" + std::to_string(i)).c_str()); };
    if (cmd == mav::kCmdPreflightCalibration) {
        std::vector<const Calibration*> asked;
        for (const Calibration& c : kCalibrations) {
            const double p = param(c.param);
            // The accelerometer's 2 (level) and 4 (simple) are the board's
            // one accelerometer calibration too.
            if (p == 1 || (c.param == 5 && (p == 2 || p == 4))) asked.push_back(&c);
        }
        // The checks run in order: nothing selected gives Unsupported, an unreachable board or an
        // armed craft gives TemporarilyRejected, and otherwise each selected calibration is sent
        // to the board.
        if (asked.empty()) {
            ack(cmd, mav::Unsupported, r, from);
        } else if (!board_.reachable()) {
            board_.log(Fault::of(QT_TRANSLATE_NOOP("orq", "MAVLink：现在没有飞控接收命令（正在回放），不执行地面站请求的校准")));
            ack(cmd, mav::TemporarilyRejected, r, from);
        } else if (rec_.FLY_ARMED) {
            // Calibrating a craft that may be flying is refused, as any
            // autopilot refuses it.
            board_.log(Fault::of(QT_TRANSLATE_NOOP("orq", "MAVLink：飞行器已解锁，不执行地面站请求的校准")));
            ack(cmd, mav::TemporarilyRejected, r, from);
        } else {
            for (const Calibration* c : asked) {
                board_.send(buildCmd1(c->command));
                board_.log(Fault::of(QT_TRANSLATE_NOOP("orq", "MAVLink：地面站请求%1校准，已发送给飞控"), {c->name}));
            }
            ack(cmd, mav::Accepted, r, from);
        }
        return;
    }
    // The version is asked for by REQUEST_MESSAGE naming AUTOPILOT_VERSION in param1, or by
    // REQUEST_CAPABILITIES with a nonzero param1.
    const bool version = (cmd == mav::kCmdRequestMessage && param(1) == mav_id::AUTOPILOT_VERSION) ||
                         (cmd == mav::kCmdRequestCapabilities && param(1) != 0);
    if (!version) {
        ack(cmd, mav::Unsupported, r, from);
        return;
    }
    // The command is acknowledged before the version is known; when it is not, AUTOPILOT_VERSION
    // follows once the board reports it or tick gives up.
    ack(cmd, mav::Accepted, r, from);
    if (versionKnown_) {
        sendVersion(from);
    } else {
        wait(from, -2);
        board_.send(buildCmd2(cmd2::READ_VERSION));
    }
}

void MavlinkVehicle::sendVersion(const MavPeer& to) {
    // 2.10 becomes major 2, minor 10, an official release (type 255).
    const double sw = std::max(0.0, static_cast<double>(rec_.VER_SOFTWARE));
    // The small offset keeps a version stored just under a whole number from losing a major step.
    // Example: 2.10 gives major 2 and minor 10, so flight_sw_version is 0x020A00FF.
    const double major = std::floor(sw + 1e-6);
    const double minor = std::round((sw - major) * 100);
    const uint32_t flight = (static_cast<uint32_t>(std::min(major, 255.0)) << 24) |
                            (static_cast<uint32_t>(std::min(minor, 255.0)) << 16) | 255u;
    MavMessage m(mavSchema(mav_id::AUTOPILOT_VERSION));
    m.set("capabilities", static_cast<double>(mav::kCapabilities))
        .set("flight_sw_version", flight)
        .set("board_version", std::round(rec_.VER_HARDWARE * 100.0))
        .set("product_id", rec_.HARDWARE_TYPE);
    send(m, to);
}

}  // namespace orq
