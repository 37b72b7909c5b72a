import QtQuick
import QtQuick.Controls.Basic
import Tolvane

// An input field element. What the person types goes to the scene, which clips it to the field's limit;
// the field then shows the scene's text. `labelPath` names the label that echoes the typed text in the
// scene, which this field stands for on screen.
TextField {
    id: field
    property string path
    property string labelPath
    property string caption  // accessible name, from the caption element
    readonly property SceneElement el: Scene.element(path)
    readonly property string drawRole: "control"

    visible: el.active
    text: el.text
    maximumLength: el.limit > 0 ? el.limit : 32767
    onTextEdited: el.type(text)
    font.family: Theme.font
    font.pixelSize: Theme.body
    color: Theme.ink
    placeholderTextColor: Theme.muted
    selectByMouse: true
    Accessible.name: caption
    Accessible.ignored: parent ? !parent.enabled : false
    leftPadding: 12
    rightPadding: 12
    implicitHeight: Theme.target
    background: Rectangle {
        implicitHeight: Theme.target
        radius: 10
        color: Theme.surface
        border.width: field.activeFocus ? 3 : 1
        border.color: field.activeFocus ? Theme.focus : Theme.edge
    }
}
