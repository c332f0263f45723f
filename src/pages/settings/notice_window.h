// "特别提醒": a tool window of plain advice, a new one per click.
#pragma once

#include <QWidget>

namespace orq {

class NoticeWindow : public QWidget {
    Q_OBJECT
public:
    explicit NoticeWindow(QWidget* parent);
};

}  // namespace orq
