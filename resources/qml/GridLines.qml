import QtQuick
import QtQuick3D
import Orq 1.0

// A grid of lines in the node's XY plane, centred on the node.
Model {
    id: grid
    property real width: 10
    property real height: 10
    geometry: GridGeometry { width: grid.width; height: grid.height; step: 1 }
    materials: DefaultMaterial {
        diffuseColor: Qt.rgba(0x50 / 255, 0x50 / 255, 0x50 / 255, 0x30 / 255)
        lighting: DefaultMaterial.NoLighting
    }
}
