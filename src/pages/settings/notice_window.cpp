#include "notice_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace orq {

NoticeWindow::NoticeWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QCoreApplication::translate("orq", "特别提醒"));
    resize(657, 175);
    auto* l = new QLabel(this);
    l->setWordWrap(true);
    l->setTextFormat(Qt::RichText);
    l->setText(QCoreApplication::translate("orq", "<b>特别提醒：</b><br>"
        "<b>1. 本程序在持续更新，请确认您使用的是最新版本（当前版本 v4.06，见“帮助信息”页）。</b><br>"
        "<b>2. 通信协议的问题，请查看程序内的协议文档（程序设置—“通信协议”），它由程序的帧定义直接生成，与解码器完全一致。</b><br>"
        "<b>3. 发现问题请保存日志面板中的内容与复现步骤，反馈给本项目的维护者。</b><br>"
        "<b>4. 编写下位机程序时，请参考程序内附带的示例代码（“通信协议下位机示例代码”）。</b><br>"
        "<b>5. 讨论群：暂无。</b>"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(l);
    // As wide as it always was, as tall as the text in the window's
    // language needs (the English one takes another line).
    l->ensurePolished();
    const QMargins m = lay->contentsMargins();
    resize(width(), std::max(height(), l->heightForWidth(width() - m.left() - m.right()) + m.top() + m.bottom()));
    const QRect pg = parent ? parent->geometry() : QRect();
    if (pg.isValid()) move(pg.center() - rect().center());
}

}  // namespace orq
