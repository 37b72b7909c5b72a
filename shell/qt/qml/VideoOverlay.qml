import QtQuick
import Tolvane

// The simulated rewarded video: a full-screen countdown with a skip button (Escape skips too).
SPanel {
    path: ""
    visible: Shell.video.playing
    fill: Theme.dark
    onEscape: function() { Shell.video.skip() }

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
            Accessible.role: Accessible.StaticText
            Accessible.name: text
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
    PlainButton {
        anchors { right: parent.right; top: parent.top; margins: Theme.pad }
        text: Texts.skip + " \u23ED"
        Accessible.name: Texts.skipName
        onClicked: Shell.video.skip()
    }
}
