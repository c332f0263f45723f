// What went wrong in the core, kept apart from any language: a text of the
// program (marked for translation) with its values, or what the system
// said. The window shows it in the user's language, the command-line
// tools in English.
#pragma once

#include <string>
#include <vector>

namespace orq {

struct Fault {
    const char* text = nullptr;     // source text with %1.. for `args`
    std::vector<std::string> args;
    std::string system;             // "cannot read PATH: REASON", when `text` is null

    static Fault of(const char* text, std::vector<std::string> args = {}) { return Fault{text, std::move(args), {}}; }
    static Fault fromSystem(std::string said) { return Fault{nullptr, {}, std::move(said)}; }
    bool empty() const { return !text && system.empty(); }
};

}  // namespace orq
