// The 3-D view of the status page. The scene is laid out with Z up, as the
// aircraft's own axes are; the root node turns it into Qt Quick 3D's Y-up
// world. The page sets the properties; nothing here animates by itself.
import QtQuick
import QtQuick3D
import Orq 1.0

Rectangle {
    id: root
    color: "#f0efef"
    property quaternion pivot: Qt.quaternion(1, 0, 0, 0)
    property int model: 0           // 0 = 模型1, 1 = 模型2
    property real camZ: -2          // cameraz, degrees about Z
    property real camX: 25          // camerax, degrees about X
    property real camY: -18.4472    // Camera1 along its parent's Y axis
    property real textAngle: 45     // the swing of "ORQ TC"
    property bool antialias: true   // off on software renderers, where it costs too much

    View3D {
        anchors.fill: parent
        environment: SceneEnvironment {
            clearColor: "#f0efef"
            backgroundMode: SceneEnvironment.Color
            antialiasingMode: root.antialias ? SceneEnvironment.MSAA : SceneEnvironment.NoAA
            antialiasingQuality: SceneEnvironment.Medium
        }

        DirectionalLight {
            eulerRotation: Qt.vector3d(-55, -35, 0)
            ambientColor: "#202020"
            brightness: 1.2
        }
        DirectionalLight {
            eulerRotation: Qt.vector3d(-20, 150, 0)
            brightness: 0.35
        }

        Node {
            id: world
            eulerRotation.x: -90   // Z up

            Node {
                id: cameraz
                eulerRotation.z: root.camZ
                Node {
                    id: camerax
                    position: Qt.vector3d(0.169573, 0.172569, 0)
                    // A positive tilt lifts the camera to look down on the scene.
                    eulerRotation.x: -root.camX
                    PerspectiveCamera {
                        id: camera1
                        position: Qt.vector3d(-0.562083, root.camY, 4.79145)
                        eulerRotation.x: 90      // looks along +Y with Z up
                        fieldOfView: 45
                        clipNear: 0.1
                        clipFar: 500
                    }
                }
            }

            GridLines { width: 12; height: 10; position: Qt.vector3d(1, 0, 0) }
            GridLines { width: 12; height: 10; position: Qt.vector3d(1, 5, 5); eulerRotation.x: 90 }
            GridLines { width: 10; height: 10; position: Qt.vector3d(-5, 0, 5); eulerRotation.y: 90 }

            Node {
                position: Qt.vector3d(-4, 4, 10)
                eulerRotation: Qt.vector3d(90, 0, 0)
                Node {
                    eulerRotation.y: root.textAngle
                    scale: Qt.vector3d(0.06, 0.06, 0.06)
                    Text {
                        anchors.centerIn: parent
                        text: "ORQ TC"
                        font.family: "Microsoft YaHei"
                        font.pixelSize: 26
                        font.bold: true
                        color: "#1e6fd9"
                    }
                }
            }

            Node {
                id: dummyRoate
                position: Qt.vector3d(0, 0, 5)
                rotation: root.pivot
                Quadcopter {
                    id: dummyPlaneLd
                    visible: root.model === 0
                    scale: Qt.vector3d(3, 3, 3)
                    style: 0
                }
                Quadcopter {
                    id: dummyPlaneJl
                    visible: root.model !== 0
                    scale: Qt.vector3d(3, 3, 3)
                    eulerRotation.z: -48
                    style: 1
                }
            }
        }
    }
}
