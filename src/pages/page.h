// The contract of a page: a widget built on the Station, registered by one
// row of the window's page table. A page reads its own settings file when it
// is built, is told when it becomes the visible page and when it stops
// being it, and takes part in closing the window. It never knows the window
// or another page: what pages share lives in the Station.
#pragma once

#include <QWidget>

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

}  // namespace orq
