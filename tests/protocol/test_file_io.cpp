// Files written in place of others: nothing at the path is ever lost or
// removed by a failed write, a folder is refused, a device is written into,
// a link stays a link; files read are bounded before they are read.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "file_io.h"
#include "helpers.h"
#include "ini_file.h"

using namespace orq;
using namespace orq::test;

namespace {

struct Folder {
    std::string path;
    Folder() {
        char t[] = "/tmp/orq-files-XXXXXX";
        path = mkdtemp(t);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        DIR* d = opendir(path.c_str());
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        closedir(d);
        std::sort(out.begin(), out.end());
        return out;
    }
};

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs `body` in a child whose files cannot grow past `limit` bytes: the
// disk is "full" at that size. Returns the child's exit status.
int withFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
        rlimit r{limit, limit};
        setrlimit(RLIMIT_FSIZE, &r);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace

TEST(FileWriter, ReplacingLeavesNothingBehindAndKeepsWhatIsThere) {
    Folder d;
    // A file replaced keeps its permissions; a new one gets the usual ones.
    put(d.file("old.INI"), "old");
    chmod(d.file("old.INI").c_str(), 0640);
    std::string err;
    ASSERT_TRUE(replaceFile(d.file("old.INI"), "new", &err)) << err;
    EXPECT_EQ(readFile(d.file("old.INI")), "new");
    struct stat st {};
    stat(d.file("old.INI").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_TRUE(replaceFile(d.file("fresh.INI"), "x", &err)) << err;
    const mode_t mask = umask(0);
    umask(mask);
    stat(d.file("fresh.INI").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
    // A folder is refused and stays a folder.
    mkdir(d.file("folder").c_str(), 0755);
    EXPECT_FALSE(replaceFile(d.file("folder"), "x", &err));
    EXPECT_NE(err.find("Is a directory"), std::string::npos) << err;
    stat(d.file("folder").c_str(), &st);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // A link stays a link: the file it points to takes the new text.
    put(d.file("target.INI"), "before");
    ASSERT_EQ(symlink(d.file("target.INI").c_str(), d.file("link.INI").c_str()), 0);
    ASSERT_TRUE(replaceFile(d.file("link.INI"), "after", &err)) << err;
    EXPECT_EQ(lstat(d.file("link.INI").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(d.file("target.INI")), "after");
    // A device is written into, and stays the device.
    ASSERT_TRUE(replaceFile("/dev/null", "nothing", &err)) << err;
    stat("/dev/null", &st);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(d.names(), (std::vector<std::string>{"folder", "fresh.INI", "link.INI", "old.INI", "target.INI"}));
}

// A settings file saved on a full disk: before, it was left cut at 8 KiB in
// the middle of a line, and the user's keys were gone at the next start.
TEST(FileWriter, AFullDiskLeavesTheOldFileWhole) {
    Folder d;
    const std::string path = d.file("RX2SET.INI");
    const std::string old = "[帧设置0]\r\n使能=1\r\n";
    put(path, old);
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "key" + std::to_string(i) + "=value\r\n";
    // The disk fills at 8 KiB, in the middle of the new text.
    EXPECT_EQ(withFileSizeLimit(8192, [&] {
                  IniFile ini;
                  ini.parse(text);
                  std::string err;
                  return ini.save(path, &err) || err.empty() ? 1 : 0;
              }),
              0);
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(d.names(), std::vector<std::string>{"RX2SET.INI"});  // no temporary file left
}

TEST(FileWriter, ARecordingIsReadableWhileNewAndReplacesAnOldFileOnlyAtTheEnd) {
    Folder d;
    std::string err;
    {
        FileWriter w(FileWriter::Mode::Stream);
        ASSERT_TRUE(w.open(d.file("new.csv"), &err)) << err;
        EXPECT_EQ(w.writingPath(), d.file("new.csv"));
        std::fputs("row\r\n", w.file());
        std::fflush(w.file());
        EXPECT_EQ(readFile(d.file("new.csv")), "row\r\n");
        EXPECT_TRUE(w.commit(&err)) << err;
    }
    put(d.file("old.csv"), "the old recording");
    {
        FileWriter w(FileWriter::Mode::Stream);
        ASSERT_TRUE(w.open(d.file("old.csv"), &err)) << err;
        EXPECT_NE(w.writingPath(), d.file("old.csv"));
        std::fputs("new rows\r\n", w.file());
        std::fflush(w.file());
        EXPECT_EQ(readFile(d.file("old.csv")), "the old recording");
        EXPECT_TRUE(w.commit(&err)) << err;
    }
    EXPECT_EQ(readFile(d.file("old.csv")), "new rows\r\n");
    // A recording over an old file whose disk fills keeps the rows written.
    EXPECT_EQ(withFileSizeLimit(4096, [&] {
                  FileWriter w(FileWriter::Mode::Stream);
                  std::string e;
                  if (!w.open(d.file("old.csv"), &e)) return 1;
                  const std::string row(100, 'r');
                  for (int i = 0; i < 100; ++i) std::fwrite(row.data(), 1, row.size(), w.file());
                  return w.commit(&e) ? 2 : 0;  // the failure is said
              }),
              0);
    EXPECT_EQ(readFile(d.file("old.csv")).size(), 4096u);
    EXPECT_EQ(d.names(), (std::vector<std::string>{"new.csv", "old.csv"}));
}

TEST(ReadWholeFile, ALargeFileIsRefusedByItsSizeAndADeviceAfterTheLimit) {
    Folder d;
    // A sparse terabyte: read, it would take hours; refused, it takes nothing.
    const int fd = open(d.file("huge.bin").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_EQ(ftruncate(fd, off_t{1} << 40), 0);
    close(fd);
    std::string text, err;
    EXPECT_EQ(readWholeFile(d.file("huge.bin"), &text, &err, 1 << 20), ReadResult::Failed);
    EXPECT_EQ(err, "cannot read " + d.file("huge.bin") + ": larger than 1 MiB");
    EXPECT_EQ(readWholeFile("/dev/zero", &text, &err, 100000), ReadResult::Failed);
    EXPECT_EQ(err, "cannot read /dev/zero: larger than 100000 bytes");
    EXPECT_TRUE(text.empty());
}
