// "帮助信息": what the station does, and where its documents are.
#pragma once

#include "page.h"

class QTextBrowser;

namespace orq {

class HelpPage : public Page {
    Q_OBJECT
public:
    explicit HelpPage(Station& station, QWidget* parent = nullptr);
    QTextBrowser* text = nullptr;
    static QString exampleCodeNotice();
};

}  // namespace orq
