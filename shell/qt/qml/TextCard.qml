import QtQuick
import QtQuick.Layouts
import Tolvane

// A long text on a card, scrolling within it when the window is too small to show it whole.
Rectangle {
    property alias path: text.path
    property alias pixelSize: text.pixelSize
    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.minimumHeight: 96
    radius: Theme.radius
    color: Theme.surface
    border.color: Theme.line
    SScrollText {
        id: text
        anchors { fill: parent; margins: 10 }
        pixelSize: 17
    }
}
