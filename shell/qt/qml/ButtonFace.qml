import QtQuick
import QtQuick.Shapes
import Tolvane

// The face of every button: its tint, an edge that reads on the window, and the keyboard's focus ring
// outside the edge. A button that cannot be pressed keeps its face and its edge's colour, but the edge is
// dashed, so that it reads without the colours.
Rectangle {
    id: face
    property Item button  // the button it is the face of
    property color tint: Theme.surface
    property bool strong: false
    property bool round: false
    property bool dashed: button ? !button.enabled : false
    readonly property int edgeWidth: strong ? 2 : 1
    readonly property color edgeColor: strong ? Theme.accent : Theme.edge
    radius: round ? height / 2 : Theme.radius
    color: button && button.down ? Qt.darker(tint, 1.08) : tint
    border.width: dashed ? 0 : edgeWidth
    border.color: edgeColor
    Shape {
        id: dashes
        // The dashed edge on the line the solid one takes: inside the face, along its rounded corners.
        anchors.fill: parent
        visible: face.dashed
        antialiasing: true
        readonly property real inset: face.edgeWidth / 2
        readonly property real corner: Math.max(0, Math.min(face.radius, width / 2, height / 2) - inset)
        readonly property real x0: inset
        readonly property real y0: inset
        readonly property real x1: width - inset
        readonly property real y1: height - inset
        ShapePath {
            strokeColor: face.edgeColor
            strokeWidth: face.edgeWidth
            strokeStyle: ShapePath.DashLine
            dashPattern: [4, 3]
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            startX: dashes.x0 + dashes.corner
            startY: dashes.y0
            PathLine { x: dashes.x1 - dashes.corner; y: dashes.y0 }
            PathArc { x: dashes.x1; y: dashes.y0 + dashes.corner; radiusX: dashes.corner; radiusY: dashes.corner }
            PathLine { x: dashes.x1; y: dashes.y1 - dashes.corner }
            PathArc { x: dashes.x1 - dashes.corner; y: dashes.y1; radiusX: dashes.corner; radiusY: dashes.corner }
            PathLine { x: dashes.x0 + dashes.corner; y: dashes.y1 }
            PathArc { x: dashes.x0; y: dashes.y1 - dashes.corner; radiusX: dashes.corner; radiusY: dashes.corner }
            PathLine { x: dashes.x0; y: dashes.y0 + dashes.corner }
            PathArc { x: dashes.x0 + dashes.corner; y: dashes.y0; radiusX: dashes.corner; radiusY: dashes.corner }
        }
    }
    Rectangle {
        anchors { fill: parent; margins: -4 }
        visible: parent.button ? parent.button.visualFocus : false
        radius: parent.radius + 4
        color: "transparent"
        border.width: 3
        border.color: Theme.focus
    }
}
