/*
 * Asks for one CSV row, and counts it, when the chosen write event arrives while recording is
 * enabled and a row writer is set.
 */
#include "csv_trigger.h"

#include "frames.h"

namespace orq {

void CsvTrigger::onFrame(const FrameView& f) {
    if (!enabled || !writeRow) return;
    if ((f.fn == fn::STATUS && event >= csv_event::STATUS_FIRST && event <= csv_event::STATUS_LAST) ||
        (f.fn == fn::SENSER && event >= csv_event::SENSER_FIRST && event <= csv_event::SENSER_LAST)) {
        ++events;
        writeRow();
    }
}

void CsvTrigger::onUserSlot(int slot, int32_t, const uint8_t*) {
    // Slot 2 fires only for event USER_FIRST + 2.
    if (enabled && writeRow && event == csv_event::USER_FIRST + slot) {
        ++events;
        writeRow();
    }
}

}  // namespace orq
