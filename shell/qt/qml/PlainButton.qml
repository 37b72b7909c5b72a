import QtQuick
import QtQuick.Controls.Basic
import Tolvane

// A button of the shell's own (the share sheet's, the video's), drawn as the scene's are.
Button {
    id: button
    readonly property string drawRole: "control"
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.name: text
    Accessible.role: Accessible.Button
    implicitHeight: Math.max(Theme.target, contentItem.implicitHeight + topPadding + bottomPadding)
    implicitWidth: Math.max(Theme.target, contentItem.implicitWidth + leftPadding + rightPadding)
    padding: 10
    leftPadding: 14
    rightPadding: 14
    contentItem: Text {
        text: button.text
        color: Theme.ink
        font.family: Theme.font
        font.pixelSize: Theme.body
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
    background: ButtonFace { button: button }
}
