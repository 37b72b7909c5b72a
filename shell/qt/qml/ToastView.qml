import QtQuick
import Tolvane

// The toast: a short message near the foot of the window that goes by itself.
Rectangle {
    anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 96 }
    width: Math.min(parent.width - 48, message.implicitWidth + 36)
    height: message.implicitHeight + 22
    radius: height / 2
    color: "#E6202A33"
    visible: Shell.toasts.text.length > 0
    Text {
        id: message
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.parent.width - 84)
        text: Shell.toasts.text
        color: "white"
        font.family: Theme.font
        font.pixelSize: 15
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
}
