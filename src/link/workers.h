// The two long exchanges with the device, free of any window: the PID write
// sequence and the firmware upload. Each runs on a worker thread, logs
// through the link's AddLog and can be stopped between frames.
#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "firmware.h"
#include "link_manager.h"
#include "reason.h"

namespace orq {


// Writes the 18 PID groups as six acknowledged frames; frames whose nine
// values are all 65535 (no value) are skipped. `readFields` is asked for the
// values each time a frame is considered. True when every frame that was
// sent was confirmed and the sequence was not stopped; otherwise `reason`
// names the frame and why it failed.
bool runPidWrite(LinkManager& link, const std::function<PidValues()>& readFields, const std::atomic<bool>& stop,
                 QString* reason = nullptr);
// PID frame k (1..6) alone, acknowledged, with the same attempts and log.
bool runPidFrameWrite(LinkManager& link, int k, const PidValues& values, const std::atomic<bool>& stop,
                      QString* reason = nullptr);

struct UploadOptions {
    int frameKind = 3;        // item of the link-kind list, 0..4
    int customFrameLen = 100; // frame length for item 4
};

// How an upload ended. After the end frames a bootloader may say whether
// the image's length and CRC matched (reply code 4); an older one says
// nothing, and then the upload cannot know.
enum class UploadOutcome { Failed, Verified, Unconfirmed };

// Writes the image through the bootloader: synchronisation, erase, numbered
// data frames with resends, end frames, then up to one attempt's time for
// the bootloader's verdict. `progress` gets 0..100. On failure `reason` says
// why.
UploadOutcome runFirmwareUpload(LinkManager& link, const FirmwareImage& image, const UploadOptions& opt,
                                const std::function<void(int)>& progress, const std::atomic<bool>& stop,
                                Reason* reason);

// Checks what can be checked before anything is sent.
bool checkUpload(const FirmwareImage& image, const UploadOptions& opt, int* bytesPerFrame, int* frames,
                 Reason* reason);

// A worker thread with a stop request. Stopping never blocks: the thread
// ends at its next check, and its object is kept until it has.
class Worker {
public:
    ~Worker();
    // Stops a running job (it sends nothing further) and starts `job`.
    void start(std::function<void(const std::atomic<bool>& stop)> job);
    void requestStop();
    bool running() const;
    // Waits for every job to end while `pump` keeps the link's thread
    // serving the jobs' sends; for shutdown.
    void stopAndWait(const std::function<void()>& pump);

private:
    struct Job {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::thread thread;
    };
    void reap();
    std::vector<std::unique_ptr<Job>> jobs_;
};

}  // namespace orq
