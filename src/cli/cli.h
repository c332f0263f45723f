// The `orq` subcommands and the small helpers they share.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "receiver.h"

namespace orq {

// Strict decimal parse of a non-negative count.
bool parseCount(const char* text, long long* out);

// Feeds the input to the receive path as it comes, in pieces of at most
// `chunk` bytes (see cli.cpp); `afterBlock` runs after each block read.
bool feedInput(int fd, size_t chunk, Receiver& rx, std::string* error,
               const std::function<void()>& afterBlock = nullptr);

// The options that name a link: --port, --tcp, --udp.
bool isLinkOption(const std::string& arg);

// True, with the usage printed on stdout, when the arguments ask for help
// (--help or -h anywhere): help is an answer, not an error.
bool helpRequested(int argc, char** argv, const char* usage);

// "orq COMMAND: MESSAGE" and the command's usage on stderr; returns the exit
// status of bad usage, 2.
int usageError(const char* command, const std::string& message, const char* usage);

int runDecode(int argc, char** argv);
int runSim(int argc, char** argv);
int runCsv(int argc, char** argv);
#ifdef ORQ_WITH_LINK
int runFlash(int argc, char** argv);
int runPid(int argc, char** argv);
#endif

}  // namespace orq
