import QtQuick
import Tolvane

// The start-up element: only its background picture is drawn; it stays behind the main window, whose
// backdrop it becomes.
SPanel {
    path: "Start"
    fill: Theme.accent
    SImage {
        path: "Start/BackgroundImage"
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
    }
}
