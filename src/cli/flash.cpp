// orq flash: writes a firmware file into a board through its bootloader.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli.h"
#include "errors.h"
#include "firmware.h"
#include "link_cli.h"
#include "workers.h"

namespace orq {

namespace {

// Shown by --help and after usage errors; the exit statuses listed here match those returned by
// runFlash.
const char kUsage[] =
                 "usage: orq flash (--port DEVICE [--baud N] | --tcp HOST:PORT | --udp HOST:PORT)\n"
                 "                 [--frame-kind 0..4] [--frame-len N] [--attempt-ms MS] [--require-verify] FILE\n"
                 "  frame kinds: 0 NRF24L01 (32-byte frames), 1 radio serial (50), 2 USB HID (50),\n"
                 "               3 wired serial (256, the default), 4 custom (--frame-len 10..260)\n"
                 "  exit status: 0 verified by the bootloader, or written but not verified (an older\n"
                 "  bootloader: warning on stderr); 1 failed; 2 bad usage or input; 3 not verified\n"
                 "  with --require-verify\n";

int usage(const std::string& msg) { return usageError("flash", msg, kUsage); }

// last persists between calls, so the bar is redrawn only when the percentage changes; "\r"
// rewrites the same line.
void drawProgress(int percent) {
    static int last = -1;
    if (percent == last) return;
    last = percent;
    // With width 40, 50% gives 20 '#' and 20 spaces.
    const int width = 40, filled = percent * width / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(width - filled), ' ').c_str(), percent);
    std::fflush(stderr);
}

}  // namespace

// Loads and checks the image before the link opens, then runs the upload on a worker while the Qt
// event loop serves the link, and turns the outcome into the exit status.
int runFlash(int argc, char** argv) {
    if (helpRequested(argc, argv, kUsage)) return 0;
    LinkOptions lo;
    std::string err;
    // The link options are consumed here; rest holds the remaining arguments in order.
    std::vector<std::string> rest = parseLinkOptions(argc, argv, &lo, &err);
    if (!err.empty()) return usage(err);
    UploadOptions uo;
    std::string file;
    bool requireVerify = false;
    for (size_t i = 0; i < rest.size(); ++i) {
        long long n = 0;
        if (rest[i] == "--require-verify") {
            requireVerify = true;
        } else if (rest[i] == "--frame-kind" || rest[i] == "--frame-len") {
            if (i + 1 >= rest.size() || !parseCount(rest[i + 1].c_str(), &n)) return usage(rest[i] + " needs a number");
            (rest[i] == "--frame-kind" ? uo.frameKind : uo.customFrameLen) = static_cast<int>(std::min(n, 100000LL));
            ++i;
        } else if (rest[i].size() > 1 && rest[i][0] == '-') {
            return usage("unknown option " + rest[i]);
        } else if (file.empty()) {
            file = rest[i];
        } else {
            return usage("only one firmware file");
        }
    }
    if (file.empty()) return usage("no firmware file");
    // Only the frame kind is checked here; the frame length and the image itself are left to
    // checkUpload.
    if (uo.frameKind < 0 || uo.frameKind > 4) return usage("--frame-kind must be 0..4");

    FirmwareImage image;
    Fault fault;
    if (!loadFirmwareFile(file, &image, &fault)) {
        // What the system said names the file already.
        const std::string why = faultInEnglish(fault).toStdString();
        std::fprintf(stderr, "orq flash: %s\n", (fault.text ? file + ": " + why : why).c_str());
        return 2;
    }
    // checkUpload fills D and F, which the summary line prints as the maximum frame bytes and the
    // frame count.
    int D = 0, F = 0;
    Reason reason;
    if (!checkUpload(image, uo, &D, &F, &reason)) {
        std::fprintf(stderr, "orq flash: %s\n", reason.english().toUtf8().constData());
        return 2;
    }
    const std::string where = image.hasAddress ? " at " + addressRange(image) : "";
    std::fprintf(stderr, "orq flash: %s image%s, %zu bytes, CRC 0x%04X, %d frames of up to %d bytes\n",
                 image.hasHeader ? "ORQ" : formatName(image.format), where.c_str(), image.data.size(), image.crc, F, D);

    LinkSession s(lo);
    if (!s.open(&err)) {
        std::fprintf(stderr, "orq flash: %s\n", err.c_str());
        return 1;
    }
    // The progress bar is drawn only when stderr is a terminal, so redirected output carries no
    // carriage returns.
    const bool tty = isatty(2);
    UploadOutcome outcome = UploadOutcome::Failed;
    Worker worker;
    // The upload runs off the event loop; the queued quit makes exec return once it has finished.
    worker.start([&](const std::atomic<bool>& stop) {
        outcome = runFirmwareUpload(
            *s.link, image, uo,
            [&](int p) {
                if (tty) drawProgress(p);
            },
            stop, &reason);
        QMetaObject::invokeMethod(&s.app(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    s.app().exec();
    // Events are processed while waiting, so anything the worker queued for the main thread can
    // still run.
    worker.stopAndWait([] { QCoreApplication::processEvents(); });
    if (tty) std::fprintf(stderr, "\n");
    switch (outcome) {
        case UploadOutcome::Verified:
            return 0;
        case UploadOutcome::Unconfirmed:
            std::fprintf(stderr,
                         "orq flash: warning: the image was written, but the bootloader did not confirm it "
                         "(no verdict after the end frames; an older bootloader?)\n");
            // Unconfirmed is success by default, or status 3 with --require-verify.
            return requireVerify ? 3 : 0;
        case UploadOutcome::Failed:
            break;
    }
    std::fprintf(stderr, "orq flash: %s\n", reason.english().toUtf8().constData());
    return 1;
}

}  // namespace orq
