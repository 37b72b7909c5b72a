import QtQuick
import QtQuick.Layouts
import Tolvane

// The calendar: the month header with its paging buttons, the weekday headings, six weeks of day cells
// (protest days are drawn in black), the line under the grid and the details button.
WindowFrame {
    id: calendar
    path: "Calendar"
    closePath: "Calendar/CloseWindow"
    closeLabelPath: "Calendar/OkText"

    RowLayout {
        Layout.fillWidth: true
        SButton { path: "Calendar/previousMonth"; sign: "\u2039"; fallbackName: Scene.texts.CP_Name_PreviousMonth; round: true; implicitWidth: 48 }
        SLabel {
            path: "Calendar/HeaderLabel"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.title
            font.bold: true
            font.letterSpacing: 1
        }
        SButton { path: "Calendar/nextMonth"; sign: "\u203A"; fallbackName: Scene.texts.CP_Name_NextMonth; round: true; implicitWidth: 48 }
    }

    GridLayout {
        id: grid
        Layout.fillWidth: true
        columns: 7
        columnSpacing: 4
        rowSpacing: 4
        // The weekdays run left to right whatever the writing direction, as the day cells do.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        Repeater {
            model: 7
            SLabel {
                required property int index
                path: "Calendar/DayText[" + index + "]"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Theme.small
                font.bold: true
            }
        }
        Repeater {
            model: 42
            DayCell {
                required property int index
                path: "Calendar/DayLabels[" + index + "]"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 44
            }
        }
    }

    SLabel {
        path: "Calendar/MessagePaysDate"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        color: el.color
    }
    SButton {
        path: "Calendar/DetailsButton"
        labelPath: "Calendar/DetailsText"
        primary: true
        Layout.alignment: Qt.AlignHCenter
        Layout.minimumWidth: 160
    }
    Item { Layout.fillHeight: true }
}
