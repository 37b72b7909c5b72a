import QtQuick
import QtQuick.Layouts
import Tolvane

// The information window: the two paragraphs and the way to the other windows.
WindowFrame {
    path: "Info"
    closePath: "Info/CloseWindow"
    closeLabelPath: "Info/OkText"

    TextCard { path: "Info/MessagePopup" }
    GridLayout {
        Layout.fillWidth: true
        columns: 3
        columnSpacing: Theme.gap
        rowSpacing: Theme.gap
        SButton { path: "Info/OpenCalendar"; sign: "\u25A6"; fallbackName: Texts.calendar; Layout.fillWidth: true }
        SButton { path: "Info/OpenVillesManif"; sign: "\u2630"; fallbackName: Texts.cities; Layout.fillWidth: true }
        SButton { path: "Info/OpenContact"; sign: "\u2709"; fallbackName: Texts.contact; Layout.fillWidth: true }
    }
    SButton {
        path: "Info/OpenDonateWindow"
        labelPath: "Info/DonateText"
        primary: true
        Layout.fillWidth: true
    }
}
