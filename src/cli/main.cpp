// orq: the station's command-line tools.
#include <cstdio>
#include <string>

#include "cli.h"

static void usage(FILE* to) {
    std::fputs(
        "usage: orq <command> [options]     (orq <command> --help: that command's usage)\n"
        "       orq --version\n"
        "  decode [--chunk N] [--hid] [--no-sum-check] [--rx2set FILE] [--events] [--mavlink] FILE|-\n"
        "  csv --fields NAMES --trigger ITEM [--rate N] [--rx2set FILE] [--chunk N] [--out FILE]\n"
        "      (FILE | - | LINK [--seconds S])\n"
        "  sim [--pty [--pty-link PATH] [--replay FILE] | --port DEVICE | --tcp PORT | --udp PORT]\n"
        "      [--baud N] [--rate HZ] [--user-frames] [--mavlink [1|2]]\n"
        "      [--drop P] [--corrupt P] [--resend P] [--ack-delay MS] [--seed N] [--flash-out FILE]\n"
#ifdef ORQ_WITH_LINK
        "  flash LINK [--frame-kind 0..4] [--frame-len N] [--require-verify] FILE\n"
        "  pid read LINK\n"
        "  pid write LINK FILE\n"
        "LINK: --port DEVICE [--baud N] | --tcp HOST:PORT | --udp HOST:PORT\n"
        "FILE for decode and csv: raw bytes or a capture file (.orqcap)\n"
#endif
        ,
        to);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    const std::string cmd = argv[1];
    if (cmd == "decode") return orq::runDecode(argc - 2, argv + 2);
    if (cmd == "sim") return orq::runSim(argc - 2, argv + 2);
    if (cmd == "csv") return orq::runCsv(argc - 2, argv + 2);
#ifdef ORQ_WITH_LINK
    if (cmd == "flash") return orq::runFlash(argc - 2, argv + 2);
    if (cmd == "pid") return orq::runPid(argc - 2, argv + 2);
#endif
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
