/*
 * Gives every page the bookkeeping for whether it is the visible one, calling its show and hide
 * hooks only when that changes, and opens carried documents through the Station with errors shown
 * to the user.
 */
#include "page.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "documents.h"
#include "station.h"

namespace orq {

Page::Page(Station& station, QWidget* parent) : QWidget(parent), station_(station) {}

void Page::setCurrentPage(bool current) {
    // Repeating the same state does nothing, so each real change calls pageShown or pageHidden
    // exactly once.
    if (current == current_) return;
    current_ = current;
    if (current)
        pageShown();
    else
        pageHidden();
}

void Page::openDocument(const QString& resource, const QString& fileName) {
    // A help document has its English twin for the English window.
    const QString shown = documentInLanguage(resource);
    QString error;
    // When a twin in the window's language is used, the file is named by documentFileName of that
    // twin instead of the caller's fileName.
    if (!station_.ExtractResAndRUN(shown, shown == resource ? fileName : documentFileName(shown), &error))
        QMessageBox::critical(this, QCoreApplication::translate("orq", "ORQzu地面站"), error);
}

}  // namespace orq
