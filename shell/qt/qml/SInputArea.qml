import QtQuick
import QtQuick.Controls.Basic
import Tolvane

// A multi-line input field element; the same contract as SInput.
ScrollView {
    id: area
    property string path
    property string labelPath
    property string caption
    readonly property SceneElement el: Scene.element(path)
    readonly property string drawRole: "control"
    visible: el.active
    contentWidth: availableWidth  // the text wraps at the field's width

    TextArea {
        id: edit
        text: area.el.text
        wrapMode: TextArea.Wrap
        font.family: Theme.font
        font.pixelSize: Theme.body
        color: Theme.ink
        selectByMouse: true
        Accessible.name: area.caption
        Accessible.ignored: area.parent ? !area.parent.enabled : false
        KeyNavigation.priority: KeyNavigation.BeforeItem
        Keys.onTabPressed: (event) => { nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason) }
        Keys.onBacktabPressed: (event) => { nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason) }
        onTextChanged: if (activeFocus && text !== area.el.text) area.el.type(text)
        background: Rectangle {
            radius: 10
            color: Theme.surface
            border.width: edit.activeFocus ? 3 : 1
            border.color: edit.activeFocus ? Theme.focus : Theme.edge
        }
    }
}
