import QtQuick
import QtQuick3D

// A small quadcopter built from primitives (which are 100 units across).
// Style 0: an X frame with a round canopy; style 1: a racing frame with a
// long body and coloured arms. The nose points along +Y.
Node {
    id: quad
    property int style: 0
    readonly property color frameColor: style === 0 ? "#2b2f36" : "#c0392b"
    readonly property color accent: style === 0 ? "#1e6fd9" : "#f1c40f"

    // Body.
    Model {
        source: style === 0 ? "#Sphere" : "#Cube"
        scale: style === 0 ? Qt.vector3d(0.0045, 0.006, 0.0022) : Qt.vector3d(0.0035, 0.009, 0.0018)
        materials: DefaultMaterial { diffuseColor: quad.accent; specularAmount: 0.3 }
    }
    // Nose marker.
    Model {
        source: "#Cone"
        position: Qt.vector3d(0, style === 0 ? 0.36 : 0.5, 0)
        eulerRotation.x: -90
        scale: Qt.vector3d(0.0012, 0.0018, 0.0012)
        materials: DefaultMaterial { diffuseColor: "#e74c3c" }
    }
    Repeater3D {
        model: 4
        Node {
            eulerRotation.z: 45 + index * 90
            Model {
                source: "#Cube"
                position: Qt.vector3d(0, 0.45, 0)
                scale: Qt.vector3d(0.0009, 0.009, 0.0006)
                materials: DefaultMaterial { diffuseColor: quad.frameColor }
            }
            Model {
                source: "#Cylinder"
                position: Qt.vector3d(0, 0.9, 0.04)
                eulerRotation.x: 90
                scale: Qt.vector3d(0.0018, 0.0012, 0.0018)
                materials: DefaultMaterial { diffuseColor: "#444b55"; specularAmount: 0.6 }
            }
            Model {
                source: "#Cylinder"
                position: Qt.vector3d(0, 0.9, 0.11)
                eulerRotation.x: 90
                scale: Qt.vector3d(0.0075, 0.0003, 0.0075)
                materials: DefaultMaterial {
                    diffuseColor: index < 2 ? quad.accent : "#7f8c8d"
                    opacity: 0.55
                }
            }
        }
    }
}
