import QtQuick
import QtQuick.Controls.Basic
import Tolvane

// The simulated rewarded video: a full-screen countdown with a skip button.
SPanel {
    path: ""
    visible: Shell.video.playing
    fill: "#101820"

    Column {
        anchors.centerIn: parent
        spacing: 24
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Shell.video.secondsLeft
            color: "white"
            font.family: Theme.font
            font.pixelSize: 96
            font.bold: true
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 220; height: 6; radius: 3
            color: "#33FFFFFF"
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, Shell.video.secondsLeft / Shell.videoSeconds))
                height: parent.height; radius: 3
                color: Theme.accentSoft
            }
        }
    }
    Button {
        id: skip
        anchors { right: parent.right; top: parent.top; margins: Theme.pad }
        text: Scene.texts.CP_Video_Skip + " \u23ED"
        focusPolicy: Qt.StrongFocus
        Accessible.name: Scene.texts.CP_Video_Skip_Name
        onClicked: Shell.video.skip()
        Keys.onReturnPressed: Shell.video.skip()
        Keys.onEscapePressed: Shell.video.skip()
    }
}
