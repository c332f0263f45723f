// The 18 PID groups as the device reported them, and the plain text form in
// which they are saved, shared and written back: one "group P I D" line per
// group, '#' starting a comment.
#pragma once

#include <functional>
#include <string>

#include "commands.h"
#include "receiver.h"

namespace orq {

PidValues noPidValues();  // every value 65535

// A PID file is a few hundred bytes; anything beyond this is refused unread.
constexpr size_t kMaxPidFileSize = size_t{1} << 20;

// Filled by PID reports: report k carries groups 3k - 2 .. 3k. Values are
// the device's raw unsigned 16-bit numbers, so what was written reads back
// unchanged (65535 included).
class PidTable : public FrameSubscriber {
public:
    PidTable() { clear(); }
    PidValues values;
    bool reported[6];
    int reportCount() const;
    void clear();  // all "no value", nothing reported
    std::function<void(int k)> onReport;

    void onFrame(const FrameView& frame) override;
    bool wantsFrames(uint8_t fn) const override;
};

// The text form of a PID set: one "group P I D" line per group. Groups of a
// report that did not arrive (`reported[k - 1]` false) become one comment
// line, so they are never taken for values and the text still loads. With
// `names`, each group's name (if any) goes on a comment line "# name: ..."
// before it.
std::string formatPidText(const PidValues& values, const bool reported[6], const std::string* names = nullptr);

// Reads "group P I D" lines (group 1..18, values 0..65535, blank lines and
// comments allowed); groups not listed stay 65535. On a malformed line
// returns false with `error` naming the line and nothing changed. With
// `names` (18 of them), a "# name: ..." line right before a group's line
// gives that group's name.
bool parsePidText(const std::string& text, PidValues* out, std::string* error, std::string* names = nullptr);

}  // namespace orq
