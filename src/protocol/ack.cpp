/*
 * Implements the manual-reset event with a mutex-guarded flag and a condition variable that set
 * broadcasts to every waiter.
 */
#include "ack.h"

namespace orq {

void ManualResetEvent::set() {
    {
        std::lock_guard<std::mutex> lock(m_);
        set_ = true;
    }
    cv_.notify_all();
}

void ManualResetEvent::reset() {
    std::lock_guard<std::mutex> lock(m_);
    set_ = false;
}

bool ManualResetEvent::isSet() const {
    std::lock_guard<std::mutex> lock(m_);
    return set_;
}

bool ManualResetEvent::wait(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(m_);
    // The predicate returns at once for an event that is already set.
    return cv_.wait_for(lock, limit, [this] { return set_; });
}

}  // namespace orq
