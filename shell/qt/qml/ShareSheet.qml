import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tolvane

// The share sheet: what would be shared, a button that copies it to the clipboard, and one that closes.
SPanel {
    path: ""
    visible: Shell.share.open
    fill: Theme.scrim

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: sheet.implicitHeight + 2 * Theme.pad
        radius: Theme.radius + 6
        color: Theme.surface
        ColumnLayout {
            id: sheet
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.pad }
            spacing: 10
            Text {
                text: Shell.share.subject
                font.family: Theme.font; font.pixelSize: 19; font.bold: true
                color: Theme.ink
                Layout.fillWidth: true; wrapMode: Text.Wrap
            }
            Text {
                text: Shell.share.text
                font.family: Theme.font; font.pixelSize: Theme.body
                color: Theme.ink
                Layout.fillWidth: true; wrapMode: Text.Wrap
            }
            Text {
                text: Shell.share.link
                visible: text.length > 0
                font.family: Theme.font; font.pixelSize: Theme.small
                color: Theme.accent
                Layout.fillWidth: true; wrapMode: Text.WrapAnywhere
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: Theme.gap
                Button {
                    text: Scene.texts.CP_Share_Copy
                    Accessible.name: text
                    Layout.fillWidth: true
                    onClicked: Shell.share.copyToClipboard()
                    Keys.onReturnPressed: Shell.share.copyToClipboard()
                }
                Button {
                    text: Scene.texts.CP_Btn_OK
                    Accessible.name: Scene.texts.CP_Share_Close
                    Layout.fillWidth: true
                    onClicked: Shell.share.dismiss()
                    Keys.onReturnPressed: Shell.share.dismiss()
                    Keys.onEscapePressed: Shell.share.dismiss()
                }
            }
        }
    }
}
