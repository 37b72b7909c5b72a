import QtQuick
import QtQuick.Layouts
import Tolvane

// The message popup, over everything: the text, the heart picture of a thank-you, and the buttons of its
// kind.
SPanel {
    path: "Popup"
    fill: Theme.scrim

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.pad, 360)
        height: column.implicitHeight + 2 * Theme.pad
        radius: Theme.radius + 4
        color: Theme.surface

        ColumnLayout {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.pad }
            spacing: 16
            SImage {
                path: "Popup/ImageCoeur"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
            }
            SLabel {
                path: "Popup/MessagePopup"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 17
                lineHeight: 1.2
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.gap
                SButton { path: "Popup/ButtonUpdate"; labelPath: "Popup/ButtonUpdateText"; primary: true; Layout.minimumWidth: 120 }
                SButton { path: "Popup/ButtonOk"; labelPath: "Popup/OkText"; Layout.minimumWidth: 120 }
            }
        }
    }
}
