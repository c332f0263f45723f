#include "page.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "station.h"

namespace orq {

Page::Page(Station& station, QWidget* parent) : QWidget(parent), station_(station) {}

void Page::setCurrentPage(bool current) {
    if (current == current_) return;
    current_ = current;
    if (current)
        pageShown();
    else
        pageHidden();
}

void Page::openDocument(const QString& resource, const QString& fileName) {
    QString error;
    if (!station_.ExtractResAndRUN(resource, fileName, &error))
        QMessageBox::critical(this, QCoreApplication::translate("orq", "ORQzu地面站"), error);
}

}  // namespace orq
