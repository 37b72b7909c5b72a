import QtQuick
import Tolvane

// The face of every button: its tint, an edge that reads on the window, and the keyboard's focus ring
// outside the edge.
Rectangle {
    property Item button  // the button it is the face of
    property color tint: Theme.surface
    property bool strong: false
    property bool round: false
    radius: round ? height / 2 : Theme.radius
    color: button && button.down ? Qt.darker(tint, 1.08) : tint
    border.width: strong ? 2 : 1
    border.color: strong ? Theme.accent : Theme.edge
    Rectangle {
        anchors { fill: parent; margins: -4 }
        visible: parent.button ? parent.button.visualFocus : false
        radius: parent.radius + 4
        color: "transparent"
        border.width: 3
        border.color: Theme.focus
    }
}
