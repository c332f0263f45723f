#include "scene3d.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlEngine>
#include <QQuick3D>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QSurfaceFormat>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "grid_geometry.h"

namespace orq {

bool Scene3DView::available() {
    // The offscreen and minimal platforms have no OpenGL to render with.
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal") &&
           qEnvironmentVariableIsEmpty("ORQ_NO_3D");
}

Scene3DView::Scene3DView(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    setNote(QString());
    // The scene (an OpenGL context, a software rasterizer where there is no
    // graphics hardware: more than half the program's memory) is built the
    // first time it is shown, not for a window that never shows this page.
    if (available()) {
        pending_ = true;
        return;
    }
    showUnavailable(QCoreApplication::translate("orq", "当前显示环境没有OpenGL（例如无显卡的远程会话或无界面运行），3D模型无法显示；"
                                                "页面上的其余数据照常刷新。"));
}

void Scene3DView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The scene's first frame (its shaders compiled, at length where the
    // rasterizer is software) holds the window's thread: the window and the
    // board's first values come first, the scene a moment later.
    if (pending_)
        QTimer::singleShot(kBuildDelayMs, this, [this] {
            if (pending_) build();  // once, however often it was shown meanwhile
        });
}

void Scene3DView::showUnavailable(const QString& reason) {
    reason_ = reason;
    message_ = new QLabel(reason_, this);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    message_->setObjectName(QStringLiteral("scene3d_unavailable"));
    // Room for the reason in three lines, however small the window.
    message_->setMinimumHeight(message_->fontMetrics().lineSpacing() * 3 + 4);
    layout()->addWidget(message_);
}

void Scene3DView::build() {
    pending_ = false;
    static const bool registered = [] {
        qmlRegisterType<GridGeometry>("Orq", 1, 0, "GridGeometry");
        return true;
    }();
    (void)registered;
    view_ = new QQuickView;
    // The surface format the scene renders best with; finding it opens an
    // OpenGL context, so it is asked here and not at start.
    view_->setFormat(QQuick3D::idealSurfaceFormat());
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    view_->setColor(QColor(0xF0, 0xEF, 0xEF));
    view_->setSource(QUrl(QStringLiteral("qrc:/qml/StatusScene.qml")));
    if (view_->status() != QQuickView::Ready || !view_->rootObject()) {
        QStringList errors;
        for (const auto& e : view_->errors()) errors << e.toString();
        delete view_;
        view_ = nullptr;
        showUnavailable(QCoreApplication::translate("orq", "3D场景无法加载：") + errors.join(QLatin1Char('\n')));
        return;
    }
    view_->installEventFilter(this);
    // Multisampling on a software rasterizer costs more than the rest
    // of the scene together: leave it to real graphics hardware.
    connect(view_, &QQuickWindow::sceneGraphInitialized, this, [this] {
        QOpenGLContext* gl = QOpenGLContext::currentContext();
        if (!gl) return;
        const QByteArray renderer(reinterpret_cast<const char*>(gl->functions()->glGetString(GL_RENDERER)));
        const bool software = renderer.contains("llvmpipe") || renderer.contains("softpipe") ||
                              renderer.contains("SwiftShader");
        if (software)
            QMetaObject::invokeMethod(this, [this] { view_->rootObject()->setProperty("antialias", false); },
                                      Qt::QueuedConnection);
    }, Qt::DirectConnection);
    connect(view_, &QQuickWindow::beforeSynchronizing, this, [this] { renderClock_.start(); },
            Qt::DirectConnection);
    connect(view_, &QQuickWindow::frameSwapped, this, [this] {
        if (renderClock_.isValid()) renderUs_ = renderClock_.nsecsElapsed() / 1000;
        ++framesSwapped_;
    }, Qt::DirectConnection);
    // What was set before the scene existed.
    QQuickItem* root = view_->rootObject();
    root->setProperty("model", model_);
    if (havePivot_) root->setProperty("pivot", QVariant::fromValue(pivot_));
    if (textAngle_ >= 0) root->setProperty("textAngle", textAngle_);
    QWidget* container = QWidget::createWindowContainer(view_, this);
    container->setMinimumSize(200, 150);
    container->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(container);
    applyRig();
}

Scene3DView::~Scene3DView() = default;

void Scene3DView::setNote(const QString& note) {
    const QString how = QCoreApplication::translate("orq", "鼠标滚轮缩放，按住鼠标右键拖动改变视角");
    setToolTip(note.isEmpty() ? how : how + QLatin1Char('\n') + note);
}

// A property set to the value it has would still cost a frame: only
// changes reach the scene.
void Scene3DView::setPivot(const QQuaternion& q) {
    if (havePivot_ && q == pivot_) return;
    pivot_ = q;
    havePivot_ = true;
    if (view_) view_->rootObject()->setProperty("pivot", QVariant::fromValue(q));
}

void Scene3DView::setModel(int index) {
    model_ = index;
    if (view_) view_->rootObject()->setProperty("model", index);
}

void Scene3DView::setTextAngle(double degrees) {
    if (degrees == textAngle_) return;
    textAngle_ = degrees;
    if (view_) view_->rootObject()->setProperty("textAngle", degrees);
}

void Scene3DView::applyRig() {
    if (!view_) return;
    QQuickItem* r = view_->rootObject();
    r->setProperty("camZ", rig_.camerazZ);
    r->setProperty("camX", rig_.cameraxX);
    r->setProperty("camY", rig_.camera1Y);
}

QImage Scene3DView::grabScene() { return view_ ? view_->grabWindow() : QImage(); }

bool Scene3DView::eventFilter(QObject* o, QEvent* e) {
    if (o != view_) return QWidget::eventFilter(o, e);
    switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            rig_.press(static_cast<float>(m->position().x()), static_cast<float>(m->position().y()));
            if (m->button() == Qt::RightButton) rightDown_ = true;
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) rightDown_ = false;
            return true;
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->buttons() & Qt::RightButton) {
                rig_.dragRight(static_cast<float>(m->position().x()), static_cast<float>(m->position().y()));
                applyRig();
            }
            return true;
        }
        case QEvent::Wheel:
            rig_.wheel(static_cast<QWheelEvent*>(e)->angleDelta().y());
            applyRig();
            return true;
        default:
            return QWidget::eventFilter(o, e);
    }
}

}  // namespace orq
