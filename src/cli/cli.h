#pragma once

namespace orq {

// Strict decimal parse of a non-negative count.
bool parseCount(const char* text, long long* out);

int runDecode(int argc, char** argv);
int runSim(int argc, char** argv);
#ifdef ORQ_WITH_LINK
int runFlash(int argc, char** argv);
int runPid(int argc, char** argv);
#endif

}  // namespace orq
