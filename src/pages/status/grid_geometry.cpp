/*
 * Builds the vertex buffer for a flat line grid centred on the origin in the XY plane. Each setter
 * stores its value and rebuilds the whole buffer, so the geometry always matches the latest width,
 * height and step. The buffer holds pairs of points, vertical lines first and then horizontal
 * ones, and changed is emitted after each rebuild.
 */
#include "grid_geometry.h"

#include <QVector3D>
#include <cmath>

namespace orq {

GridGeometry::GridGeometry(QQuick3DObject* parent) : QQuick3DGeometry(parent) { rebuild(); }

void GridGeometry::setWidth(float v) {
    w_ = v;
    rebuild();
}
void GridGeometry::setHeight(float v) {
    h_ = v;
    rebuild();
}
void GridGeometry::setStep(float v) {
    // A zero or negative step becomes 1, so the line count below never divides by zero.
    step_ = v > 0 ? v : 1;
    rebuild();
}

void GridGeometry::rebuild() {
    QByteArray data;
    auto add = [&](float x, float y) {
        const float v[3] = {x, y, 0};
        data.append(reinterpret_cast<const char*>(v), sizeof v);
    };
    const float hw = w_ / 2, hh = h_ / 2;
    // Line counts are rounded: width 10 with step 3 gives nx = 3, so vertical lines fall at x =
    // -5, -2, 1 and 4.
    const int nx = static_cast<int>(std::round(w_ / step_)), ny = static_cast<int>(std::round(h_ / step_));
    for (int i = 0; i <= nx; ++i) {
        add(-hw + i * step_, -hh);
        add(-hw + i * step_, hh);
    }
    for (int j = 0; j <= ny; ++j) {
        add(-hw, -hh + j * step_);
        add(hw, -hh + j * step_);
    }
    // Earlier data and attributes are cleared first, so each rebuild replaces the buffer rather
    // than adding to it.
    clear();
    setVertexData(data);
    setStride(3 * sizeof(float));
    setPrimitiveType(QQuick3DGeometry::PrimitiveType::Lines);
    setBounds(QVector3D(-hw, -hh, 0), QVector3D(hw, hh, 0));
    addAttribute(QQuick3DGeometry::Attribute::PositionSemantic, 0, QQuick3DGeometry::Attribute::F32Type);
    update();
    emit changed();
}

}  // namespace orq
