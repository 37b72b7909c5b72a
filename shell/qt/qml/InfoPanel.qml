import QtQuick
import QtQuick.Layouts
import Tolvane

// The information window: the two paragraphs and the way to the other windows.
WindowFrame {
    path: "Info"
    closePath: "Info/CloseWindow"
    closeLabelPath: "Info/OkText"

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        radius: Theme.radius
        color: Theme.surface
        border.color: Theme.line
        SLabel {
            path: "Info/MessagePopup"
            anchors { fill: parent; margins: 18 }
            font.pixelSize: 17
            lineHeight: 1.3
            verticalAlignment: Text.AlignVCenter
        }
    }
    GridLayout {
        Layout.fillWidth: true
        columns: 3
        columnSpacing: Theme.gap
        rowSpacing: Theme.gap
        SButton { path: "Info/OpenCalendar"; sign: "\u25A6"; fallbackName: Scene.texts.CP_Name_Calendar; Layout.fillWidth: true }
        SButton { path: "Info/OpenVillesManif"; sign: "\u2630"; fallbackName: Scene.texts.CP_Name_Cities; Layout.fillWidth: true }
        SButton { path: "Info/OpenContact"; sign: "\u2709"; fallbackName: Scene.texts.CP_Name_Contact; Layout.fillWidth: true }
    }
    SButton {
        path: "Info/OpenDonateWindow"
        labelPath: "Info/DonateText"
        primary: true
        Layout.fillWidth: true
    }
}
