// The splash window, the notice window and the help page.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QTextBrowser>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace orq {

// The animated splash of the start: the layer swings in, the title slides,
// the tagline and the links fade in; it stays until "进入地面站" is clicked.
class SplashWindow : public QDialog {
    Q_OBJECT
public:
    explicit SplashWindow(std::function<void(const QString&)> openLink, QWidget* parent = nullptr);
    // Runs every animation to its end at once (tests and screenshots).
    void finishAnimations();
    double layerRotation() const { return rotation_; }
    double titleX() const { return titleX_; }
    double enterOpacity() const { return enterOpacity_; }
    QRectF textRect(int index) const;   // 0..2 the links, 3 "进入地面站", in widget coordinates

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QTransform layerTransform() const;
    int textAt(const QPointF& p) const;
    void hover(int index);

    std::function<void(const QString&)> openLink_;
    double rotation_ = 90, titleX_ = 500, taglineOpacity_ = 0, enterOpacity_ = 0;
    double hoverMix_[4] = {};
    QVariantAnimation* hoverAnim_[4] = {};
    int hovered_ = -1;
    QPoint dragFrom_;
    bool dragging_ = false;
    QObject* chain_ = nullptr;
};

// "特别提醒": a tool window of plain advice, one per click.
class NoticeWindow : public QWidget {
    Q_OBJECT
public:
    explicit NoticeWindow(QWidget* parent);
};

// "帮助信息": what the station does, and where its documents are.
class HelpPage : public QWidget {
    Q_OBJECT
public:
    explicit HelpPage(QWidget* parent = nullptr);
    QTextBrowser* text = nullptr;
    static QString exampleCodeNotice();
};

// The addresses the station names. The project's documentation travels
// with the program, so the "web site" and "forum" lead to it.
namespace address {
inline const QString kSite = QStringLiteral("help:帮助信息");
inline const QString kForum = QStringLiteral("help:帮助文档");
inline const QString kShop = QStringLiteral("help:帮助信息");
inline const QString kSiteText = QStringLiteral("程序内“其他功能—帮助信息”页");
inline const QString kForumText = QStringLiteral("程序内帮助文档（状态栏右下角的帮助按钮）");
inline const QString kGroupText = QStringLiteral("暂无（问题请记录在日志中反馈给维护者）");
}  // namespace address

}  // namespace orq
