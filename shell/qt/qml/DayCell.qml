import QtQuick
import QtQuick.Controls.Basic
import Tolvane

// A day cell of the calendar: a clickable label. Its text colour is the scene's mark (black on a protest
// day, white otherwise). A protest day has a light face, a bold number and a bar under it, so it reads
// without the colours; today has a ring. A screen reader hears "23, protest day, today".
Button {
    id: cell
    property string path
    property bool today: false
    readonly property SceneElement el: Scene.element(path)
    readonly property bool marked: el.color == "#000000" && el.text.length > 0
    readonly property string drawRole: "control"
    readonly property bool busy: Scene.busyPath === path

    visible: el.exists
    enabled: el.active && el.clickable
    focusPolicy: el.text.length > 0 ? Qt.StrongFocus : Qt.NoFocus
    onClicked: el.click()
    Keys.onReturnPressed: el.click()
    Keys.onEnterPressed: el.click()
    Accessible.name: el.text + (marked ? ", " + Texts.protestDay : "") + (today ? ", " + Texts.today : "")
    Accessible.description: busy ? Texts.sending : ""
    // A cell before the first or after the last day, or in a window under the one on top.
    Accessible.ignored: el.text.length === 0 || (parent ? !parent.enabled : false)
    Accessible.role: Accessible.Button
    padding: 0
    implicitHeight: Theme.target
    // The grid puts no space between the cells: the face stands 1 pixel in on each side instead.
    leftInset: 1
    rightInset: 1

    contentItem: Item {
        Text {
            anchors.centerIn: parent
            text: cell.el.text
            color: cell.el.color
            font.family: Theme.font
            font.pixelSize: Theme.body
            font.bold: cell.marked || cell.today
            font.underline: cell.today
        }
        Rectangle {  // the protest day's bar
            visible: cell.marked
            anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 6 }
            width: Math.min(18, parent.width - 12); height: 3; radius: 1.5
            color: Theme.accent
        }
    }
    background: Rectangle {
        radius: 8
        color: cell.marked ? Theme.cellMarked : (cell.el.text.length > 0 ? Theme.cell : "transparent")
        border.width: cell.today ? 3 : (cell.marked ? 1 : 0)
        border.color: cell.today ? Theme.today : Theme.accent
        Rectangle {  // the focus ring, outside the cell
            anchors { fill: parent; margins: -3 }
            visible: cell.visualFocus
            radius: 10
            color: "transparent"
            border.width: 3
            border.color: Theme.focus
            z: 1
        }
    }
}
