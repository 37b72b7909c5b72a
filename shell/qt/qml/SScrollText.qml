import QtQuick
import QtQuick.Controls.Basic
import Tolvane

// A scrolling text label with its scrollbar element. The scrollbar's value 1 is the top of the text and 0
// its end; scrolling by hand moves the value, and a value the scene sets moves the text.
Item {
    id: box
    property string path        // the label
    property string scrollPath  // the scrollbar
    readonly property SceneElement el: Scene.element(path)
    readonly property SceneElement bar: Scene.element(scrollPath)
    readonly property real travel: Math.max(0, flick.contentHeight - flick.height)
    visible: el.active

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight + 16
        boundsBehavior: Flickable.StopAtBounds
        contentY: box.travel * (1 - box.bar.value)
        onMovementEnded: if (box.travel > 0) box.bar.setValue(1 - contentY / box.travel)
        activeFocusOnTab: true
        Keys.onUpPressed: box.bar.setValue(Math.min(1, box.bar.value + 0.1))
        Keys.onDownPressed: box.bar.setValue(Math.max(0, box.bar.value - 0.1))
        Accessible.role: Accessible.List
        Accessible.name: body.text

        Text {
            id: body
            width: flick.width - 20
            x: 4
            y: 8
            text: box.el.text
            color: box.el.color
            font.family: Theme.font
            font.pixelSize: Theme.body
            lineHeight: 1.25
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        ScrollBar.vertical: ScrollBar {
            property string path: box.scrollPath
            visible: box.bar.active
            policy: box.travel > 0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            onPositionChanged: if (pressed && box.travel > 0) box.bar.setValue(1 - flick.contentY / box.travel)
        }
    }
}
