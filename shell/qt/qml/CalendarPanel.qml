import QtQuick
import QtQuick.Layouts
import Tolvane

// The calendar: the month header with its paging buttons (pointing outward, previous month at the start
// of the line), the weekday headings, six weeks of day cells running in the writing direction (protest
// days are drawn in black, with a face, a bar and a name of their own; today has a ring), the legend,
// the line under the grid, and the details button beside the close button. The arrow keys move between
// the days.
WindowFrame {
    id: calendar
    path: "Calendar"
    closePath: "Calendar/CloseWindow"
    closeLabelPath: "Calendar/OkText"
    footPath: "Calendar/DetailsButton"
    footLabelPath: "Calendar/DetailsText"
    readonly property bool rtl: Shell.rightToLeft
    readonly property SceneElement header: Scene.element("Calendar/HeaderLabel")
    readonly property bool thisMonth: header.text === Scene.todayHeader

    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            SButton {
                path: "Calendar/previousMonth"
                sign: calendar.rtl ? "\u203A" : "\u2039"
                fallbackName: Texts.previousMonth
                round: true
            }
            SLabel {
                path: "Calendar/HeaderLabel"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Theme.title
                font.bold: true
                font.letterSpacing: 1
            }
            SButton {
                path: "Calendar/nextMonth"
                sign: calendar.rtl ? "\u2039" : "\u203A"
                fallbackName: Texts.nextMonth
                round: true
            }
        }

        GridLayout {
            id: grid
            Layout.fillWidth: true
            columns: 7
            // The cells share the width whole (their faces keep a gap of their own), so that a day is
            // 40 wide or more on a 320-pixel screen.
            columnSpacing: 0
            rowSpacing: 2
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
                    color: Theme.ink
                    // A heading is one word: a long one (Urdu's Thursday, on a 320-pixel screen) is drawn
                    // smaller rather than broken.
                    wrapMode: Text.NoWrap
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                }
            }
            Repeater {
                id: days
                model: 42
                DayCell {
                    required property int index
                    path: "Calendar/DayLabels[" + index + "]"
                    today: calendar.thisMonth && el.text === String(Scene.todayDay)
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: Theme.target
                    // Left and right follow the screen: in a right-to-left grid the next day is on the left.
                    Keys.onLeftPressed: calendar.moveFrom(index, calendar.rtl ? 1 : -1)
                    Keys.onRightPressed: calendar.moveFrom(index, calendar.rtl ? -1 : 1)
                    Keys.onUpPressed: calendar.moveFrom(index, -7)
                    Keys.onDownPressed: calendar.moveFrom(index, 7)
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: Theme.gap
            Accessible.ignored: true  // the cells say it themselves
            Row {
                spacing: 6
                Rectangle {
                    width: 24; height: 20; radius: 5
                    color: Theme.cellMarked
                    border.color: Theme.accent
                    Rectangle {
                        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 3 }
                        width: 12; height: 3; color: Theme.accent
                    }
                }
                LegendText { text: Texts.protestDay }
            }
            Row {
                spacing: 6
                Rectangle { width: 24; height: 20; radius: 5; color: Theme.cell; border.width: 3; border.color: Theme.today }
                LegendText { text: Texts.today }
            }
        }

        SLabel {
            path: "Calendar/MessagePaysDate"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            color: el.color
        }
        BusyLine {
            paths: calendar.dayPaths
            Layout.alignment: Qt.AlignHCenter
        }
        Item { Layout.fillHeight: true }
    }

    component LegendText: Text {
        color: Theme.ink
        font.family: Theme.font
        font.pixelSize: Theme.small
        anchors.verticalCenter: parent.verticalCenter
    }

    readonly property var dayPaths: {
        const out = []
        for (let i = 0; i < 42; ++i) out.push("Calendar/DayLabels[" + i + "]")
        return out
    }
    // The keyboard's focus goes to the nearest day with a number in that direction.
    function moveFrom(index, step) {
        for (let i = index + step; i >= 0 && i < 42; i += step) {
            const cell = days.itemAt(i)
            if (cell && cell.el.text.length > 0) {
                cell.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }
}
