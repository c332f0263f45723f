// The `orq` subcommands and the small helpers they share.
#pragma once

#include <string>

namespace orq {

// Strict decimal parse of a non-negative count.
bool parseCount(const char* text, long long* out);

// "orq COMMAND: MESSAGE" and the command's usage on stderr; returns the exit
// status of bad usage, 2.
int usageError(const char* command, const std::string& message, const char* usage);

int runDecode(int argc, char** argv);
int runSim(int argc, char** argv);
#ifdef ORQ_WITH_LINK
int runFlash(int argc, char** argv);
int runPid(int argc, char** argv);
#endif

}  // namespace orq
