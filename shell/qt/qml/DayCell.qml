import QtQuick
import QtQuick.Controls.Basic
import Tolvane

// A day cell of the calendar: a clickable label. Its text colour is the scene's mark (black on a protest
// day, white otherwise); a black cell also gets a light face so the mark reads at a glance.
Button {
    id: cell
    property string path
    readonly property SceneElement el: Scene.element(path)
    readonly property bool marked: el.color == "#000000" && el.text.length > 0

    visible: el.exists
    enabled: el.active && el.clickable
    focusPolicy: el.text.length > 0 ? Qt.StrongFocus : Qt.NoFocus
    onClicked: el.click()
    Keys.onReturnPressed: el.click()
    Accessible.name: el.text
    Accessible.ignored: el.text.length === 0  // a cell before the first or after the last day
    Accessible.role: Accessible.Button

    contentItem: Text {
        text: cell.el.text
        color: cell.el.color
        font.family: Theme.font
        font.pixelSize: Theme.body
        font.bold: cell.marked
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 8
        color: cell.marked ? Theme.cellMarked : (cell.el.text.length > 0 ? Theme.cell : "transparent")
        border.width: cell.visualFocus ? 3 : (cell.marked ? 2 : 0)
        border.color: cell.visualFocus ? Theme.focus : Theme.ink
    }
}
