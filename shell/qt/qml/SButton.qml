import QtQuick
import QtQuick.Controls.Basic
import Tolvane

// A button element, labelled by its label element (`labelPath`) or, for a button that has none, by a sign
// and a name of the shell's own. Its accessible name is its label text.
Button {
    id: button
    property string path
    property string labelPath
    property string sign          // a symbol drawn when the button has no label element
    property string fallbackName  // accessible name when the button has no label element
    property bool primary: false
    property bool round: false
    property color tint: primary ? Theme.accentSoft : Theme.surface
    property int labelSize: Theme.body
    readonly property SceneElement el: Scene.element(path)
    readonly property SceneElement labelEl: Scene.element(labelPath)
    readonly property string labelText: labelPath.length > 0 && labelEl.active ? labelEl.text : ""

    visible: el.active
    enabled: el.clickable
    focusPolicy: Qt.StrongFocus
    onClicked: el.click()
    Keys.onReturnPressed: el.click()
    Keys.onEnterPressed: el.click()

    Accessible.name: labelText.length > 0 ? labelText : fallbackName
    Accessible.role: Accessible.Button

    implicitHeight: 48
    implicitWidth: Math.max(48, contentItem.implicitWidth + 32)
    padding: 10
    contentItem: Text {
        text: button.labelText.length > 0 ? button.labelText : button.sign
        color: button.labelText.length > 0 ? button.labelEl.color : Theme.accentDeep
        font.family: Theme.font
        font.pixelSize: button.labelText.length > 0 ? button.labelSize : button.labelSize + 6
        font.bold: button.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        opacity: button.enabled ? 1 : 0.45
    }
    background: Rectangle {
        radius: button.round ? height / 2 : Theme.radius
        color: button.down ? Qt.darker(button.tint, 1.08) : button.tint
        border.width: button.visualFocus ? 3 : 1
        border.color: button.visualFocus ? Theme.focus : (button.primary ? Theme.accent : Theme.line)
        opacity: button.enabled ? 1 : 0.6
    }
}
