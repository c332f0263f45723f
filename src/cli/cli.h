// The `orq` subcommands and the small helpers they share.
#pragma once

#include <csignal>
#include <cstddef>
#include <functional>
#include <string>

#include "receiver.h"

namespace orq {

// Strict decimal parse of a non-negative count.
bool parseCount(const char* text, long long* out);

// The pieces the input is fed in (--chunk): as a link delivers them, from a
// byte to a megabyte.
constexpr long long kMaxChunk = 1 << 20;

// Feeds the input to the receive path as it comes, in pieces of at most
// `chunk` bytes (see cli.cpp); `afterBlock` runs after each block read.
// When `stop` becomes true (a signal) it stops reading, feeds what it has
// read and returns true.
bool feedInput(int fd, size_t chunk, Receiver& rx, std::string* error,
               const std::function<void()>& afterBlock = nullptr, const volatile std::sig_atomic_t* stop = nullptr);

// Ctrl+C and a termination request set `flag` and interrupt a read in
// progress (no restart), so a command can end its output properly.
void catchStopSignals(volatile std::sig_atomic_t* flag);

// The options that name a link: --port, --tcp, --udp.
bool isLinkOption(const std::string& arg);

// True, with the usage printed on stdout, when the arguments ask for help
// (--help or -h anywhere): help is an answer, not an error.
bool helpRequested(int argc, char** argv, const char* usage);

// "orq COMMAND: MESSAGE" and the command's usage on stderr; returns the exit
// status of bad usage, 2.
int usageError(const char* command, const std::string& message, const char* usage);
// "orq COMMAND: MESSAGE" on stderr, what the command could not do with
// what it was given; returns `status`.
int commandError(const char* command, const std::string& message, int status = 2);

int runDecode(int argc, char** argv);
int runSim(int argc, char** argv);
int runCsv(int argc, char** argv);
int runTune(int argc, char** argv);
int runLogs(int argc, char** argv);
#ifdef ORQ_WITH_LINK
int runFlash(int argc, char** argv);
int runPid(int argc, char** argv);
int runMavlink(int argc, char** argv);
#endif

}  // namespace orq
