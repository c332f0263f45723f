// Runs the `orq` command as a script would and collects what it said.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orq::test {

struct CliResult {
    int status;
    std::string out, err;
};

// A file of this test process's own: tests of one binary run side by side.
inline std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "orq-cli-" + std::to_string(getpid()) + "-" + name;
}

inline std::string writeTemp(const std::string& name, const std::string& bytes) {
    const std::string path = tempPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

inline std::string writeTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    return writeTemp(name, std::string(bytes.begin(), bytes.end()));
}

// `args` goes through the shell, so redirections work.
inline CliResult runOrq(const std::string& args) {
    const std::string errFile = tempPath("stderr");
    const std::string cmd = std::string(ORQ_BIN) + " " + args + " 2>" + errFile;
    FILE* p = popen(cmd.c_str(), "r");
    CliResult r{};
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream e(errFile);
    r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    return r;
}

inline bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace orq::test
