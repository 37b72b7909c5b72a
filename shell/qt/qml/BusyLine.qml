import QtQuick
import QtQuick.Controls.Basic
import Tolvane

// "sending…" with a spinner, while one of `paths` (buttons whose sign has no room for it) waits.
Row {
    property var paths: []
    readonly property string drawRole: "text"
    readonly property bool waiting: Scene.busyPath.length > 0 && paths.indexOf(Scene.busyPath) >= 0
    visible: waiting
    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: Texts.sending
    BusyIndicator { running: parent.waiting; implicitWidth: 24; implicitHeight: 24 }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: Texts.sending
        color: Theme.ink
        font.family: Theme.font
        font.pixelSize: Theme.small
    }
}
