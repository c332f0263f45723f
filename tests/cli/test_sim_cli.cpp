// `orq sim` on what it is given: a path for its terminal's link that is
// someone else's, and files that cannot be replayed, are refused before
// anything is printed or removed.
#include <sys/stat.h>

#include "capture.h"
#include "cli_run.h"
#include "helpers.h"
#include "sim_process.h"

using namespace orq;
using namespace orq::test;

// Before: whatever was at the path was unlinked, and again at exit.
TEST(SimCli, APtyLinkNeverReplacesWhatIsNotItsOwn) {
    const std::string file = writeTemp("precious.txt", "the user's file");
    CliResult r = runOrq("sim --pty --pty-link " + file);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(has(r.err, "something else is there")) << r.err;
    EXPECT_EQ(readFile(file), "the user's file");
    // A link an earlier run left behind (to a terminal long gone) is taken
    // over; at exit the link goes, unless something else took its place.
    const std::string link = tempPath("board");
    unlink(link.c_str());
    ASSERT_EQ(symlink("/dev/pts/4242", link.c_str()), 0);
    {
        SimProcess sim({"--pty-link", link});
        ASSERT_TRUE(sim.ok()) << sim.stderrText();
        EXPECT_EQ(sim.path(), link);
        struct stat st {};
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        // Another program puts its own file there while the simulator runs.
        unlink(link.c_str());
        writeTemp("board", "not the simulator's");
    }
    EXPECT_EQ(readFile(link), "not the simulator's");
    unlink(link.c_str());
}

// Before: a folder "played" nothing and said "replay done"; /dev/zero and
// a pipe were "an empty file"; a damaged capture said nothing.
TEST(SimCli, FilesThatCannotBeReplayedAreSaidForWhatTheyAre) {
    const std::string fifo = tempPath("replay.fifo");
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string file;
        const char* says;
    } cases[] = {
        {::testing::TempDir(), "is a folder"},
        {"/dev/zero", "is a device"},
        {fifo, "is a pipe"},
        {writeTemp("empty.bin", std::string()), "is empty"},
    };
    for (const auto& c : cases) {
        const CliResult r = runOrq("sim --pty --replay " + c.file);
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_TRUE(has(r.err, c.says)) << c.file << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.file;  // no terminal was made
    }
    unlink(fifo.c_str());
    // A capture damaged after two records: those are played, and the rest
    // is said to be lost, with where.
    const std::string damaged = tempPath("damaged.orqcap");
    {
        CaptureWriter w;
        std::string err;
        bool exists = false;
        unlink(damaged.c_str());
        ASSERT_TRUE(w.open(damaged, 0, &err, &exists)) << err;
        const Bytes f = buildCmd2(1);
        w.write(0, f.data(), f.size());
        w.write(1000, f.data(), f.size());
    }
    const size_t whole = readFile(damaged).size();
    std::ofstream(damaged, std::ios::binary | std::ios::app) << std::string(8, '\0') << std::string("\xFF\xFF\xFF\x7F", 4);
    SimProcess sim({"--replay", damaged});
    ASSERT_TRUE(sim.ok());
    const std::string said = sim.waitForStderr("replay done", 2000);
    EXPECT_TRUE(has(said, "damaged at byte " + std::to_string(whole))) << said;
}
