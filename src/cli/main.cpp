// orq: the station's command-line tools.
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <string>

#include <limits.h>
#include <unistd.h>

#include "cli.h"

// The link commands and the LINK/FILE lines appear only in builds with the link code or its
// helper.
static void usage(FILE* to) {
    std::fputs(
        "usage: orq <command> [options]     (orq <command> --help: that command's usage)\n"
        "       orq --version\n"
        "  decode [--chunk N] [--hid] [--no-sum-check] [--rx2set FILE] [--events] [--mavlink] FILE|-\n"
        "  csv --fields NAMES --trigger ITEM [--rate N] [--rx2set FILE] [--chunk N] [--out FILE]\n"
        "      (FILE | - | LINK [--seconds S])\n"
        "  tune spectrum --field NAME [--from S] [--to S] [--segment N] [--rate HZ] FILE\n"
        "  tune step --input NAME --output NAME [--from S] [--to S] [--rate HZ] FILE\n"
        "  logs [--dir DIR] list | show ID | export ID --fields NAMES --trigger ITEM [--out FILE] [--plain]\n"
        "       | replay ID [--pty-link PATH] | prune [--max-size SIZE] [--max-age DAYS] [--dry-run]\n"
        "  sim [--pty [--pty-link PATH] [--replay FILE] | --port DEVICE | --tcp PORT | --udp PORT]\n"
        "      [--baud N] [--rate HZ] [--user-frames] [--craft] [--mavlink [1|2]]\n"
        "      [--drop P] [--corrupt P] [--resend P] [--ack-delay MS] [--seed N] [--flash-out FILE]\n"
#if defined(ORQ_WITH_LINK) || defined(ORQ_LINK_HELPER)
        "  flash LINK [--frame-kind 0..4] [--frame-len N] [--require-verify] FILE\n"
        "  pid read LINK\n"
        "  pid write LINK FILE\n"
        "  mavlink (LINK | FILE) [--to HOST:PORT] [--sysid N] [--seconds S]\n"
        "LINK: --port DEVICE [--baud N] | --tcp HOST:PORT | --udp HOST:PORT\n"
        "FILE for decode and csv: raw bytes or a capture file (.orqcap)\n"
#endif
        ,
        to);
}

#ifdef ORQ_LINK_HELPER
// The commands that talk to a board over a link need Qt; loading it costs
// more than decoding a megabyte. They run in the helper installed beside
// this program, so decoding, CSV from a file and the simulator start at
// once.
static bool needsLink(const std::string& cmd, int argc, char** argv) {
    // csv needs the helper only when an argument after the command name is a link option. Reading
    // a file or stdin runs in this program.
    if (cmd == "flash" || cmd == "pid" || cmd == "mavlink") return true;
    if (cmd != "csv") return false;
    for (int i = 2; i < argc; ++i)
        if (orq::isLinkOption(argv[i])) return true;
    return false;
}

// Replaces this process with the helper from the same folder as this executable, passing the same
// arguments.
static int runLinkHelper(char** argv) {
    char self[PATH_MAX];
    // readlink does not write a terminating NUL, so n is used as the length. One byte is held back
    // from the buffer.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(argv[0]);
    // Keeps the trailing slash. If the path has none, rfind's npos plus one is 0, the folder is
    // empty, and the helper's bare name is what execv is given.
    dir = dir.substr(0, dir.rfind('/') + 1);
    const std::string helper = dir + ORQ_LINK_HELPER;
    // Only argv[0] changes, so the helper sees the same command and options.
    argv[0] = const_cast<char*>(helper.c_str());
    // execv returns only on failure, and then errno says why.
    execv(helper.c_str(), argv);
    std::fprintf(stderr, "orq: cannot start %s, which the link commands run in: %s\n", helper.c_str(),
                 std::strerror(errno));
    return 2;
}
#endif

// Whatever a command printed must have reached its output: a full disk or a
// closed pipe under standard output is a failure, said, never exit 0.
static int outputChecked(int status) {
    // errno is cleared first so a stale value from earlier work is not reported as the write
    // error.
    errno = 0;
    bool ok = std::fflush(stdout) == 0 && !std::ferror(stdout);
    // If a stream error left errno unset, EIO stands in as the reason.
    int err = ok ? 0 : (errno ? errno : EIO);
    // fclose flushes as well and can fail on its own. Only the first error found is reported.
    if (std::fclose(stdout) != 0 && ok) {
        ok = false;
        err = errno ? errno : EIO;
    }
    if (ok) return status;
    std::fprintf(stderr, "orq: cannot write the output: %s\n", std::strerror(err));
    // Keeps a command's own failure status and turns a successful 0 into 1.
    return status == 0 ? 1 : status;
}

// Each command gets the arguments after its own name, so its argv[0] is its first option.
static int run(int argc, char** argv) {
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    const std::string cmd = argv[1];
#ifdef ORQ_LINK_HELPER
    // Link commands go to the helper before any local dispatch is tried.
    if (needsLink(cmd, argc, argv)) return runLinkHelper(argv);
#endif
    if (cmd == "decode") return orq::runDecode(argc - 2, argv + 2);
    if (cmd == "sim") return orq::runSim(argc - 2, argv + 2);
    if (cmd == "csv") return orq::runCsv(argc - 2, argv + 2);
    if (cmd == "tune") return orq::runTune(argc - 2, argv + 2);
    if (cmd == "logs") return orq::runLogs(argc - 2, argv + 2);
#ifdef ORQ_WITH_LINK
    if (cmd == "flash") return orq::runFlash(argc - 2, argv + 2);
    if (cmd == "pid") return orq::runPid(argc - 2, argv + 2);
    if (cmd == "mavlink") return orq::runMavlink(argc - 2, argv + 2);
#endif
    // --version and help are checked after the commands, so they are never taken as a command
    // name.
    if (cmd == "--version" || cmd == "-V") {
        std::printf("orq %s\n", ORQ_VERSION);
        return 0;
    }
    if (cmd == "-h" || cmd == "--help" || cmd == "help") {
        usage(stdout);
        return 0;
    }
    std::fprintf(stderr, "orq: unknown command %s\n", cmd.c_str());
    usage(stderr);
    return 2;
}

// Every exit path of run goes through the output check.
int main(int argc, char** argv) { return outputChecked(run(argc, argv)); }
