import QtQuick
import QtQuick.Layouts
import Tolvane

// The share sheet: what would be shared, a button that copies it to the clipboard, and one that closes
// (Escape closes too). A long text scrolls within the sheet.
SPanel {
    id: sheetPanel
    path: ""
    visible: Shell.share.open
    fill: Theme.scrim
    onEscape: function() { Shell.share.dismiss() }

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: Math.min(parent.height - 2 * Theme.pad, sheet.implicitHeight + 2 * Theme.pad)
        radius: Theme.radius + 6
        color: Theme.surface
        ColumnLayout {
            id: sheet
            anchors { fill: parent; margins: Theme.pad }
            spacing: 10
            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: texts.implicitHeight
                contentHeight: texts.implicitHeight
                clip: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: texts
                    width: parent.width
                    spacing: 10
                    Text {
                        width: parent.width
                        text: Shell.share.subject
                        font.family: Theme.font; font.pixelSize: 19; font.bold: true
                        color: Theme.ink
                        wrapMode: Text.Wrap
                    }
                    Text {
                        width: parent.width
                        text: Shell.share.text
                        font.family: Theme.font; font.pixelSize: Theme.body
                        color: Theme.ink
                        wrapMode: Text.Wrap
                    }
                    Text {
                        width: parent.width
                        text: Shell.share.link
                        visible: text.length > 0
                        font.family: Theme.font; font.pixelSize: Theme.small
                        color: Theme.accent
                        wrapMode: Text.WrapAnywhere
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: Theme.gap
                PlainButton {
                    text: Texts.copy
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: Shell.share.copyToClipboard()
                }
                PlainButton {
                    text: Texts.ok
                    Accessible.name: Texts.closeShare
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: Shell.share.dismiss()
                }
            }
        }
    }
}
