// The pages of the window, in tab order: one row per page. Adding a page is
// a folder under src/pages and one row here.
#pragma once

#include <vector>

class QWidget;

namespace orq {

class Page;
class Station;

struct PageRow {
    const char* caption;     // the tab's caption, used literally by the help table
    const char* parent;      // the caption of the tab holding it, or nullptr
    const char* objectName;  // the tab's name
    const char* help;        // the help document of the help button, or nullptr
    Page* (*make)(Station& station, QWidget* parent);
};

// Tabs that hold pages of their own, and their page controls' names.
struct TabGroupRow {
    const char* caption;
    const char* objectName;
};

const std::vector<PageRow>& pageTable();
const std::vector<TabGroupRow>& tabGroups();
// The page shown at start.
extern const char* const kStartPage;

}  // namespace orq
