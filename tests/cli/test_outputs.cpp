// What `orq` writes, and where: an output never removes what is at its
// path (a device is written into, a folder is refused, a file replaced only
// once the new one is whole), every write is checked, and a command ended
// by a signal ends its file properly.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <thread>

#include "cli_run.h"
#include "csv_recorder.h"
#include "frames.h"
#include "helpers.h"
#include "senser_frame.h"

using namespace orq;
using namespace orq::test;

namespace {

int crlfLines(const std::string& s) {
    int n = 0;
    for (size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", at + 2)) ++n;
    return n;
}

}  // namespace

// Before: whatever was at the path was removed and a file made in its
// place, exit 0 (a folder, a device node).
TEST(CliOutputs, CsvNeverRemovesWhatIsAtItsPath) {
    const std::string capture = writeTemp("out-cap.bin", concat({senser(5), senser(6)}));
    const std::string args = "csv --fields ACC_X --trigger ACC-Y ";
    // A folder is refused, and stays.
    const std::string folder = tempPath("folder.csv");
    mkdir(folder.c_str(), 0755);
    CliResult r = runOrq(args + "--out " + folder + " " + capture);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.err, "Is a directory")) << r.err;
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // A device is written into as it is.
    r = runOrq(args + "--out /dev/null " + capture);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // A pipe is written into too: its reader gets the rows.
    const std::string fifo = tempPath("out.fifo");
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string piped;
    std::thread reader([&] { piped = readFile(fifo); });
    r = runOrq(args + "--out " + fifo + " " + capture);
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(crlfLines(piped), 3 + 2 + 1);
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    unlink(fifo.c_str());
    // A file is replaced by the new recording; a link to it stays a link.
    const std::string target = writeTemp("old.csv", "the old recording");
    const std::string link = tempPath("link.csv");
    unlink(link.c_str());
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    r = runOrq(args + "--out " + link + " " + capture);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    const std::string replaced = readFile(target);
    EXPECT_EQ(replaced.substr(replaced.size() - 6), "6,\r\n\r\n");
    unlink(link.c_str());
}

// Before: the output was lost on a full device and the commands said 0.
TEST(CliOutputs, AnOutputThatCannotBeWrittenIsExitOneWithTheReason) {
    const std::string capture = writeTemp("full-cap.bin", concat({senser(5), senser(6)}));
    const struct {
        std::string args;
    } cases[] = {
        {"decode " + capture + " > /dev/full"},
        {"decode --events " + capture + " > /dev/full"},
        {"csv --fields ACC_X --trigger ACC-Y " + capture + " > /dev/full"},
        {"csv --fields ACC_X --trigger ACC-Y --out /dev/full " + capture},
    };
    for (const auto& c : cases) {
        const CliResult r = runOrq(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_TRUE(has(r.err, "No space left on device")) << c.args << "\n" << r.err;
    }
}

// Before: 100000000000 was taken, and the buffer for it aborted orq.
TEST(CliOutputs, ChunkSizesOutsideTheirRangeAreRefused) {
    const std::string capture = writeTemp("chunk-cap.bin", senser(1));
    for (const char* cmd : {"decode --chunk 100000000000 ", "decode --chunk 1048577 ",
                            "csv --fields ACC_X --trigger ACC-Y --chunk 100000000000 "}) {
        const CliResult r = runOrq(std::string(cmd) + capture);
        EXPECT_EQ(r.status, 2) << cmd;
        EXPECT_TRUE(has(r.err, "from 1 to 1048576")) << cmd << r.err;
    }
    EXPECT_EQ(runOrq("decode --chunk 1048576 " + capture).status, 0);
}

// A live standard input ended by Ctrl+C or SIGTERM: every frame read is a
// row, and the file ends whole (before: the last second was lost and the
// last row torn).
TEST(CliOutputs, CsvOnALiveInputEndsItsFileOnASignal) {
    for (const int sig : {SIGINT, SIGTERM}) {
        int toOrq[2];
        ASSERT_EQ(pipe(toOrq), 0);
        const std::string out = tempPath("signal.csv");
        const pid_t orq = fork();
        if (orq == 0) {
            dup2(toOrq[0], 0);
            close(toOrq[1]);
            execl(ORQ_BIN, ORQ_BIN, "csv", "--fields", "ACC_X", "--trigger", "ACC-Y", "--out", out.c_str(), "-",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toOrq[0]);
        const int frames = 3000;
        for (int i = 0; i < frames; ++i) {
            const Bytes f = senser(static_cast<int16_t>(i));
            ASSERT_EQ(write(toOrq[1], f.data(), f.size()), static_cast<ssize_t>(f.size()));
        }
        // orq has read every frame (the pipe is empty) but not the end of its
        // input, which never comes: it is stopped by the signal.
        for (int left = 1, tries = 0; left > 0 && tries < 5000; ++tries) {
            ioctl(toOrq[1], FIONREAD, &left);
            if (left > 0) usleep(1000);
        }
        kill(orq, sig);
        int status = 0;
        waitpid(orq, &status, 0);
        close(toOrq[1]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const std::string file = readFile(out);
        EXPECT_EQ(crlfLines(file), 3 + frames + 1) << sig;
        EXPECT_EQ(file.substr(file.size() - 9), "2999,\r\n\r\n") << sig;
    }
}
