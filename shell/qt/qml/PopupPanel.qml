import QtQuick
import QtQuick.Layouts
import Tolvane

// The message popup, over everything: the text (scrolling when the window is too short for it), the heart
// picture of a thank-you, and the buttons of its kind. Escape presses OK.
SPanel {
    id: popup
    path: "Popup"
    fill: Theme.scrim
    escapePath: "Popup/ButtonOk"

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.pad, 360)
        height: Math.min(parent.height - 2 * Theme.pad, column.implicitHeight + 2 * Theme.pad)
        radius: Theme.radius + 4
        color: Theme.surface

        ColumnLayout {
            id: column
            anchors { fill: parent; margins: Theme.pad }
            spacing: 16
            SImage {
                path: "Popup/ImageCoeur"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
            }
            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: message.implicitHeight
                contentHeight: message.implicitHeight
                clip: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                SLabel {
                    id: message
                    path: "Popup/MessagePopup"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 17
                    lineHeight: 1.2
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.gap
                SButton { path: "Popup/ButtonUpdate"; labelPath: "Popup/ButtonUpdateText"; primary: true; Layout.fillWidth: true; Layout.preferredWidth: 1 }
                SButton {
                    path: "Popup/ButtonOk"
                    labelPath: "Popup/OkText"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.maximumWidth: Scene.element("Popup/ButtonUpdate").active ? 10000 : 200
                    Layout.alignment: Qt.AlignHCenter
                }
            }
        }
    }
}
