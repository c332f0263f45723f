// The 3-D view of the status page: a Qt Quick 3D scene in a window of its
// own inside the page. Where the display has no OpenGL it shows, in its
// place, why the model is missing.
#pragma once

#include <QElapsedTimer>
#include <QQuaternion>
#include <QWidget>

#include <atomic>

#include "status_logic.h"

class QQuickView;
class QLabel;

namespace orq {

class Scene3DView : public QWidget {
    Q_OBJECT
public:
    explicit Scene3DView(QWidget* parent = nullptr);
    ~Scene3DView() override;

    static bool available();           // false on displays without OpenGL
    // Whether the scene renders (or will, once first shown).
    bool active() const { return view_ != nullptr || pending_; }
    QString unavailableReason() const { return reason_; }

    void setPivot(const QQuaternion& q);
    void setModel(int index);          // 0 = 模型1, 1 = 模型2
    void setTextAngle(double degrees);
    const CameraRig& rig() const { return rig_; }
    CameraRig& rig() { return rig_; }
    void applyRig();
    QImage grabScene();                // the rendered scene, for screenshots
    // How long the last frame took, from synchronising to the swap (the
    // render thread's work); 0 before the first.
    double lastRenderMs() const { return renderUs_.load() / 1000.0; }
    // Frames rendered and shown so far.
    quint64 framesSwapped() const { return framesSwapped_.load(); }
    // A line under the tooltip's mouse hints (how fast it renders), or none.
    void setNote(const QString& note);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void showUnavailable(const QString& reason);

    static constexpr int kBuildDelayMs = 300;
    bool pending_ = false;  // to be built when first shown
    QQuickView* view_ = nullptr;
    QLabel* message_ = nullptr;
    QString reason_;
    CameraRig rig_;
    bool rightDown_ = false;
    QQuaternion pivot_;
    bool havePivot_ = false;
    int model_ = 0;
    double textAngle_ = -1;
    QElapsedTimer renderClock_;  // on the render thread
    std::atomic<qint64> renderUs_{0};
    std::atomic<quint64> framesSwapped_{0};
};

}  // namespace orq
