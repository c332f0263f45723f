// The board as a MAVLink 2 vehicle: what the receive path decodes goes out
// as the common set's telemetry, and what a ground station asks of a
// vehicle (its parameters, which are the 54 PID values, calibrations, its
// version) is carried to the board and answered. No sockets and no clock of
// its own: datagrams come in through onDatagram and go out through the
// sender it is given, time through the clock, so tests drive it directly.
//
// Attitude: MAVLink's roll is positive with the right wing down, pitch
// positive with the nose up, yaw positive clockwise seen from above (north
// to east), all in radians. The board reports ANGLE_X/Y/Z in degrees in the
// same senses; they go out converted, signs unchanged, yaw brought into
// -pi..pi.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "commands.h"
#include "fault.h"
#include "mavlink_messages.h"
#include "pid_table.h"
#include "receiver.h"
#include "record.h"

namespace orq {

// Where a datagram came from or goes: an IPv4 address (host order) and a
// port.
struct MavPeer {
    uint32_t address = 0;
    uint16_t port = 0;
    bool operator<(const MavPeer& o) const { return std::tie(address, port) < std::tie(o.address, o.port); }
    bool operator==(const MavPeer& o) const { return address == o.address && port == o.port; }
};

namespace mav {
constexpr uint8_t kDefaultSysId = 1;
constexpr uint8_t kCompAutopilot = 1;  // MAV_COMP_ID_AUTOPILOT1
constexpr int kParamCount = 54;
constexpr uint8_t kParamReal32 = 9;  // MAV_PARAM_TYPE_REAL32
// MAV_PROTOCOL_CAPABILITY_PARAM_FLOAT | _MAVLINK2 | _PARAM_ENCODE_C_CAST:
// parameters are floats holding their value (C cast), framing MAVLink 2.
constexpr uint64_t kCapabilities = 2 | 8192 | 131072;
constexpr uint16_t kCmdPreflightCalibration = 241;
constexpr uint16_t kCmdRequestMessage = 512;
constexpr uint16_t kCmdRequestCapabilities = 520;
enum Result : uint8_t { Accepted = 0, TemporarilyRejected = 1, Denied = 2, Unsupported = 3, Failed = 4 };
enum State : uint8_t { Standby = 3, Active = 4, Critical = 5 };
constexpr uint8_t kModeCustomEnabled = 1, kModeSafetyArmed = 128;
constexpr uint8_t kTypeQuadrotor = 2, kAutopilotGeneric = 0;
}  // namespace mav

// "PID1_P" .. "PID18_D" for 0..53; -1 for any other name.
int mavParamIndex(const std::string& name);
std::string mavParamName(int index);

class MavlinkVehicle : public FrameSubscriber {
public:
    // What the vehicle asks of the board's side.
    struct Board {
        // A command frame to the board (calibrations, read requests).
        std::function<void(const Bytes&)> send;
        // Starts the acknowledged write of PID frame k (1..6) holding
        // `values`' groups 3k-2..3k; `done(confirmed)` comes later on the
        // vehicle's thread. False: it cannot start now (another exchange
        // runs, the link is closed), and `done` never comes.
        std::function<bool(int k, const PidValues& values, std::function<void(bool)> done)> writePid;
        std::function<void(const Fault&)> log;
        // Whether a board can take commands now (a replay has none).
        std::function<bool()> reachable = [] { return true; };
    };
    using Sender = std::function<void(const std::vector<uint8_t>& datagram, const MavPeer& to)>;

    // `clock` in seconds, any origin.
    MavlinkVehicle(const FlightRecord& rec, Board board, Sender send, std::function<double()> clock);

    void setIdentity(uint8_t sysid, uint8_t compid = mav::kCompAutopilot);
    // Where telemetry goes (nowhere until it is set); replies go to
    // whoever asked.
    void setTarget(const MavPeer& target) { target_ = target; }

    // The heartbeat and the waits for the board's reports; call it ten
    // times a second or more.
    void tick();
    void onDatagram(const uint8_t* data, size_t len, const MavPeer& from);

    void onFrame(const FrameView& frame) override;

    // Senders of well-formed datagrams heard within `seconds`.
    int groundStations(double seconds = 5) const;
    uint64_t badDatagrams() const { return bad_; }
    uint64_t messagesSent() const { return sent_; }
    uint64_t messagesTaken() const { return taken_; }

    // The longest wait for the board's PID or version report before what is
    // known is answered.
    double reportWait = 2.0;

private:
    void send(const MavMessage& m, const MavPeer& to);
    // Whether a message of this kind may go now (at most 50 a second);
    // asked before it is built.
    bool due(int kind);
    bool forUs(const MavMessage& m) const;
    void sendHeartbeat();
    void telemetryFor(uint8_t fn);
    // Parameters.
    bool known(int index) const { return pid_.reported[index / 9]; }
    int32_t value(int index) const { return pid_.values[static_cast<size_t>(index / 3)][static_cast<size_t>(index % 3)]; }
    void sendParam(int index, const MavPeer& to);
    void wait(const MavPeer& peer, int index);
    void requestPid();
    void answerWaiting(bool expired);
    void setParam(const MavPeer& to, int index, double value);
    void pumpSets();
    void setDone(bool confirmed);
    // Commands.
    void command(const MavReceived& r, const MavPeer& from);
    void ack(uint16_t command, uint8_t result, const MavReceived& r, const MavPeer& to);
    void sendVersion(const MavPeer& to);

    const FlightRecord& rec_;
    Board board_;
    Sender out_;
    std::function<double()> clock_;
    double start_;
    uint8_t sysid_ = mav::kDefaultSysId, compid_ = mav::kCompAutopilot;
    uint8_t seq_ = 0;
    MavPeer target_;

    double lastFrame_ = -1e300, lastHeartbeat_ = -1e300;
    static constexpr int kTelemetryKinds = 8;
    double credit_[kTelemetryKinds] = {};
    double creditAt_[kTelemetryKinds] = {};
    // Angles and altitude of the last attitude report, for the rates and
    // the climb.
    bool haveAttitude_ = false;
    double lastAttitudeAt_ = 0, lastAngles_[3] = {};
    double climbAt_ = -1, climbAlt_ = 0, climb_ = 0;

    PidTable pid_;
    bool versionKnown_ = false;
    double pidAskedAt_ = -1e300;
    struct Waiting {
        MavPeer peer;
        int index;  // -1: the whole list; -2: the version
        double until;
    };
    std::vector<Waiting> waiting_;
    struct PendingSet {
        MavPeer peer;
        int index;
        int32_t value;
        double until;
    };
    std::deque<PendingSet> sets_;
    bool writing_ = false;
    PendingSet current_{};
    int32_t old_ = 0;
    PidValues written_{};

    std::map<MavPeer, double> heard_;
    uint64_t bad_ = 0, sent_ = 0, taken_ = 0;
};

}  // namespace orq
