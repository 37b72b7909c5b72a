import QtQuick
import QtQuick.Layouts
import Tolvane

// The frame shared by the full-screen windows: a title area, the body, and a close button at the foot.
SPanel {
    id: frame
    property string titlePath
    property string closePath
    property string closeLabelPath
    default property alias body: column.data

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
        SButton {
            path: frame.closePath
            labelPath: frame.closeLabelPath
            fallbackName: Scene.texts.CP_Btn_OK
            Layout.alignment: Qt.AlignHCenter
            Layout.minimumWidth: 160
        }
    }
}
