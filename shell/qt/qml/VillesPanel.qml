import QtQuick
import QtQuick.Layouts
import Tolvane

// A city list window (the cities of the protests, or one day's per-city counts): the search field over
// the scrolling list.
WindowFrame {
    id: villes
    closePath: path + "/CloseWindow"
    closeLabelPath: path + "/ButonQuitText"

    SInput {
        path: villes.path + "/InputSearchVille"
        Layout.fillWidth: true
        placeholderText: "\u2315"
        caption: Texts.search
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        radius: Theme.radius
        color: Theme.surface
        border.color: Theme.line
        SScrollText {
            path: villes.path + "/ScrollTextVilles"
            scrollPath: villes.path + "/ScrollTextBar"
            anchors { fill: parent; margins: 10 }
        }
    }
}
