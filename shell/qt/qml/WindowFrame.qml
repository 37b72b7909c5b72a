import QtQuick
import QtQuick.Layouts
import Tolvane

// The frame shared by the full-screen windows: a title area, the body, and the foot with the close button
// (and the `foot` button before it, if any). Escape closes the window.
SPanel {
    id: frame
    property string titlePath
    property string closePath
    property string closeLabelPath
    default property alias body: column.data
    property string footPath       // a button beside the close button, if any
    property string footLabelPath
    readonly property bool landscape: width > height

    escapePath: closePath

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.pad
        spacing: Theme.gap

        SLabel {
            path: frame.titlePath
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.title
            font.bold: true
        }
        ColumnLayout {
            id: column
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.gap
        }
        RowLayout {
            id: footRow
            Layout.fillWidth: true
            spacing: Theme.gap
            readonly property real full: frame.width - 2 * Theme.pad
            readonly property real half: (full - spacing) / 2
            Item { Layout.fillWidth: true; visible: !footButton.visible }
            SButton {
                id: footButton
                path: frame.footPath
                labelPath: frame.footLabelPath
                primary: true
                Layout.preferredWidth: footRow.half
            }
            SButton {
                path: frame.closePath
                labelPath: frame.closeLabelPath
                fallbackName: Texts.ok
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: footButton.visible ? footRow.half : Math.min(footRow.full, Math.max(160, implicitWidth))
            }
            Item { Layout.fillWidth: true; visible: !footButton.visible }
        }
    }
}
