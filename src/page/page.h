// The contract of a page: a widget built on the Station, in a folder of its
// own, registered by one row (ORQ_PAGE_ROW in the page's source). A page
// reads its own settings file when it is built, is told when it becomes the
// visible page and when it stops being it, and takes part in closing the
// window. It never knows the window or another page: what pages share lives
// in the Station or in the widget libraries below the pages.
#pragma once

#include <QWidget>

#include <vector>

namespace orq {

class Station;

class Page : public QWidget {
    Q_OBJECT
public:
    Page(Station& station, QWidget* parent = nullptr);

    Station& station() const { return station_; }

    // The window's first show: the moment the program settings are read.
    virtual void started() {}
    // Every attempt to close the window, before the close query: write the
    // settings file (a refused close writes it again at the next attempt).
    virtual void saveSettings() {}
    // May refuse to let the window close.
    virtual bool closeQuery() { return true; }
    // The window closes for good: stop what runs, write what is left.
    virtual void closing() {}
    // A start option of the command line that drives this page's controls
    // ("wave" = "fc", "timed" = "Ang.rol,Ang.pit", ...), once the window
    // has started. True when the page took it.
    virtual bool startOption(const QString& /*name*/, const QString& /*value*/) { return false; }

    // Whether this is the page the user sees (its tab and, for a nested
    // page, its parent's tab are the current ones). Set by the window.
    bool isCurrentPage() const { return current_; }
    void setCurrentPage(bool current);

protected:
    virtual void pageShown() {}
    virtual void pageHidden() {}
    // Writes a carried document into the working folder and opens it; an
    // error is shown in a message box.
    void openDocument(const QString& resource, const QString& fileName);

private:
    Station& station_;
    bool current_ = false;
};

// How the window finds a page: the page's row.
struct PageRow {
    const char* caption;     // the tab's caption (source text): the page's name everywhere
    const char* parent;      // the caption of the tab group holding it, or nullptr
    const char* objectName;  // the tab's object name
    const char* help;        // the help document of the help button, or nullptr
    int order;               // where its tab stands, smallest first
    Page* (*make)(Station& station, QWidget* parent);
    // A page larger than the window's room scrolls inside its tab, so that
    // the window fits small screens; a page that holds a view drawn in a
    // window of its own (a 3-D scene) fits itself instead.
    bool scrolls = true;
};

template <typename P>
Page* makePage(Station& station, QWidget* parent) {
    return new P(station, parent);
}

// Every registered page, in tab order. The build makes this list from the
// pages it builds (orq_add_page); only the window asks for it.
const std::vector<const PageRow*>& registeredPages();

}  // namespace orq

// A page's row, written once in its source:
//   ORQ_PAGE_ROW(status) = {QT_TRANSLATE_NOOP("orq", "飞控状态"), nullptr, "TabSheet_state", "HELP_STATE", 50,
//                           makePage<StatusPage>};
// `name` is the page's folder, as orq_add_page names it.
#define ORQ_PAGE_ROW(name)                   \
    extern const ::orq::PageRow kPageRow_##name; \
    const ::orq::PageRow kPageRow_##name
