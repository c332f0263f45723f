// The animated splash window of the start.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <vector>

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

    // A text of the splash on its 500 x 300 layer, in the largest font up
    // to its design size that fits its room in the window's language.
    struct Text {
        QString text;
        QFont font;
        QRectF rect;
        int flags;
    };
    // The title (where it comes to rest), the tagline, the three links and
    // "进入地面站".
    const std::vector<Text>& texts() const { return texts_; }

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
    std::vector<Text> texts_;
    double rotation_ = 90, titleX_ = 500, taglineOpacity_ = 0, enterOpacity_ = 0;
    double hoverMix_[4] = {};
    QVariantAnimation* hoverAnim_[4] = {};
    int hovered_ = -1;
    QPoint dragFrom_;
    bool dragging_ = false;
    QObject* chain_ = nullptr;
};

}  // namespace orq
