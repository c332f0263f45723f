// The tab groups of the window and the page it starts on. The pages
// themselves register their own rows (page.h).
#pragma once

#include <vector>

namespace orq {

// Tabs that hold pages of their own, and their page controls' names.
struct TabGroupRow {
    const char* caption;
    const char* objectName;
};

const std::vector<TabGroupRow>& tabGroups();
// The page shown at start.
extern const char* const kStartPage;

}  // namespace orq
