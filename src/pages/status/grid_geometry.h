#pragma once

#include <QQuick3DGeometry>

namespace orq {

// Lines of a grid in the XY plane, centred on the origin.
class GridGeometry : public QQuick3DGeometry {
    Q_OBJECT
    Q_PROPERTY(float width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(float height READ height WRITE setHeight NOTIFY changed)
    Q_PROPERTY(float step READ step WRITE setStep NOTIFY changed)
public:
    explicit GridGeometry(QQuick3DObject* parent = nullptr);
    float width() const { return w_; }
    float height() const { return h_; }
    float step() const { return step_; }
    void setWidth(float v);
    void setHeight(float v);
    void setStep(float v);

signals:
    void changed();

private:
    void rebuild();
    float w_ = 10, h_ = 10, step_ = 1;
};

}  // namespace orq
