// orq logs: the flight logs the station keeps by itself, without a window:
// list them, show one, export one as CSV (as `orq csv` would), and prune
// the folder to its limits.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "cli.h"
#include "ini_file.h"
#include "log_folder.h"
#include "settings_files.h"

namespace orq {

namespace {

// The shared --dir option comes first, then one action and that action's own arguments.
const char kUsage[] =
    "usage: orq logs [--dir DIR] list\n"
    "       orq logs [--dir DIR] show ID\n"
    "       orq logs [--dir DIR] export ID --fields NAMES --trigger ITEM [--out FILE] [--plain [--crlf]] [--rx2set FILE]\n"
    "       orq logs [--dir DIR] replay ID [--pty-link PATH] [--baud N]\n"
    "       orq logs [--dir DIR] prune [--max-size SIZE] [--max-age DAYS] [--dry-run]\n"
    "  --dir       the station's working folder, whose logs/ holds the sessions (or that folder itself);\n"
    "              default ORQ_DATA_DIR, else the documents folder's ORQ_TC, as the station finds it\n"
    "  list        one JSON object a line per session, oldest first; missing or damaged summaries are rebuilt\n"
    "  show        the session's JSON object and its capture's path\n"
    "  export      the session's capture as orq csv writes it (NAMES and ITEM as for orq csv)\n"
    "  replay      plays the session into a pseudo-terminal at its recorded pace, as the simulator replays\n"
    "  prune       removes the oldest sessions beyond the limits (SIZE as 2G, 500M, bytes; DAYS 0: no age\n"
    "              limit); the defaults are the station's settings (MainSet.INI); never a kept session or one\n"
    "              a station is recording; one JSON line per session removed (--dry-run: that would be)\n";

int usage(const std::string& msg) { return usageError("logs", msg, kUsage); }

int fail(const std::string& why) { return commandError("logs", why); }

// True only when stat succeeds and the path is a directory. A missing path and a plain file both
// give false.
bool isDirectory(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Splices a "capture" key in just before the object's closing brace, so json must end in '}'.
// Quotes and backslashes in the path are escaped, so a"b becomes a\"b.
std::string withCapture(const std::string& json, const std::string& capture) {
    std::string quoted;
    for (char c : capture) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return json.substr(0, json.size() - 1) + ",\"capture\":\"" + quoted + "\"}";
}

}  // namespace

int runLogs(int argc, char** argv) {
    if (helpRequested(argc, argv, kUsage)) return 0;
    std::string dir;
    int i = 0;
    // --dir is recognised only as the very first argument. Anywhere later it counts as an unknown
    // argument of the action.
    if (i < argc && std::string(argv[i]) == "--dir") {
        if (i + 1 >= argc) return usage("--dir needs a folder");
        dir = argv[i + 1];
        i += 2;
    }
    if (i >= argc) return usage("say list, show, export, replay or prune");
    const std::string what = argv[i++];
    const std::string work = dir.empty() ? defaultWorkingFolder() : dir;
    // If the folder has a logs subfolder, the sessions are looked for there; otherwise the folder
    // itself is taken as the sessions folder.
    const std::string logs = isDirectory(work + "/" + kLogFolderName) ? work + "/" + kLogFolderName : work;
    // Only an explicit --dir is checked. The default working folder is not checked here, and
    // listing or lookup reports its own error.
    if (!dir.empty() && !isDirectory(dir)) return fail("no folder " + dir);

    if (what == "list") {
        if (i != argc) return usage("list takes no more arguments");
        std::vector<LogSession> sessions;
        std::string err;
        // Prints one line per session, in the order listSessions returns them.
        if (!listSessions(logs, true, &sessions, &err)) return fail(err);
        for (const LogSession& s : sessions) std::printf("%s\n", s.summary.json(s.id, s.bytes, s.kept, s.recording).c_str());
        return 0;
    }
    if (what == "show" || what == "export" || what == "replay") {
        if (i >= argc) return usage(what + " needs a session ID (orq logs list names them)");
        const std::string id = argv[i++];
        LogSession s;
        std::string err;
        if (!findSession(logs, id, &s, &err)) return fail(err);
        if (what == "show") {
            if (i != argc) return usage("show takes one ID");
            std::printf("%s\n", withCapture(s.summary.json(s.id, s.bytes, s.kept, s.recording), s.capture).c_str());
            return 0;
        }
        if (what == "replay") {
            // The simulator's replay into a pseudo-terminal, where the
            // station (or any program) opens it as a board.
            std::vector<std::string> args = {"--pty", "--replay", s.capture};
            // After the ID, only --pty-link and --baud are accepted, each with a value, and both
            // are passed on unchanged after --pty --replay CAPTURE.
            for (; i < argc; ++i) {
                const std::string a = argv[i];
                if ((a != "--pty-link" && a != "--baud") || i + 1 >= argc)
                    return usage("replay takes one ID, then --pty-link PATH or --baud N");
                args.push_back(a);
                args.push_back(argv[++i]);
            }
            std::vector<char*> simArgv;
            // The char pointers point into args, which outlives runSim, so the simulator's argv
            // stays valid throughout.
            for (std::string& a : args) simArgv.push_back(a.data());
            return runSim(static_cast<int>(simArgv.size()), simArgv.data());
        }
        // The CSV recorder's own command on the session's capture: the same
        // options, the same file.
        std::vector<std::string> args(argv + i, argv + argc);
        // Options that only make sense for a live link are refused. Options of orq csv that take a
        // value skip over it, and any other bare word is refused because the capture is added as
        // the one FILE.
        for (size_t k = 0; k < args.size(); ++k) {
            const std::string& a = args[k];
            if (isLinkOption(a) || a == "--seconds" || a == "--baud")
                return usage(a + " is for a live link; export reads the session's capture");
            if (a == "--fields" || a == "--trigger" || a == "--out" || a == "--rx2set" || a == "--rate" || a == "--chunk")
                ++k;  // its value
            else if (a.empty() || a[0] != '-')
                return usage("export takes one ID, then the options of orq csv");
        }
        // The capture path goes last, in the FILE position orq csv expects.
        args.push_back(s.capture);
        std::vector<char*> csvArgv;
        for (std::string& a : args) csvArgv.push_back(a.data());
        return runCsv(static_cast<int>(csvArgv.size()), csvArgv.data());
    }
    if (what == "prune") {
        PruneLimits limits;
        // The station's own limits, where it keeps its settings.
        IniFile ini;
        ini.load(work + "/" + main_set::kFile);
        // The stored size is in MiB, at least 1, and shifting by 20 turns it into bytes: 500
        // becomes 524288000.
        limits.maxBytes = static_cast<uint64_t>(std::max(1, readSettingInteger(ini, main_set::kFlightLogMaxMiB))) << 20;
        // A negative stored age is taken as 0, which means no age limit.
        limits.maxAgeDays = std::max(0, readSettingInteger(ini, main_set::kFlightLogMaxDays));
        bool dry = false;
        for (; i < argc; ++i) {
            const std::string a = argv[i];
            if (a == "--max-size") {
                // The command-line limits override the station's settings, in whatever order they
                // are given.
                if (i + 1 >= argc || !parseSize(argv[++i], &limits.maxBytes))
                    return usage("--max-size needs a size such as 2G, 500M or a number of bytes");
            } else if (a == "--max-age") {
                long long days = 0;
                // A day count above 100000 is refused.
                if (i + 1 >= argc || !parseCount(argv[++i], &days) || days > 100000)
                    return usage("--max-age needs a whole number of days (0: no age limit)");
                limits.maxAgeDays = static_cast<double>(days);
            } else if (a == "--dry-run") {
                dry = true;
            } else {
                return usage("unknown option " + a);
            }
        }
        std::vector<LogSession> sessions;
        std::string err;
        // A dry run passes false where list passes true, so it asks for the listing in the other
        // mode.
        if (!listSessions(logs, !dry, &sessions, &err)) return fail(err);
        // The current time is counted in microseconds since the Unix epoch for planPrune.
        const uint64_t now = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
        int status = 0;
        for (const LogSession* s : planPrune(sessions, limits, now, std::string())) {
            // On a dry run nothing is removed, and every planned session is printed with removed
            // false.
            const bool removed = !dry && removeSession(*s, &err);
            if (!dry && !removed) {
                // A failed removal is reported but does not stop the loop. It makes the exit
                // status nonzero, and the failed session is not printed.
                status = commandError("logs", err, 1);
                continue;
            }
            std::printf("{\"id\":\"%s\",\"bytes\":%llu,\"removed\":%s}\n", s->id.c_str(),
                        static_cast<unsigned long long>(s->bytes), dry ? "false" : "true");
        }
        return status;
    }
    return usage("unknown action " + what + "; say list, show, export, replay or prune");
}

}  // namespace orq
