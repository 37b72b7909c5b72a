import QtQuick
import QtQuick.Controls.Basic
import Tolvane

// A label whose text scrolls within its box, with its scrollbar element when it has one (`scrollPath`).
// The scrollbar's value 1 is the top of the text and 0 its end; scrolling by hand moves the value, and a
// value the scene sets moves the text. The scrollbar sits on the side where lines end, clear of the text.
Item {
    id: box
    property string path        // the label
    property string scrollPath  // the scrollbar, if any
    property int pixelSize: Theme.body
    readonly property SceneElement el: Scene.element(path)
    readonly property SceneElement bar: Scene.element(scrollPath)
    readonly property real travel: Math.max(0, flick.contentHeight - flick.height)
    readonly property string drawRole: "scroll"
    readonly property int barWidth: 12
    visible: el.active

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight + 16
        boundsBehavior: Flickable.StopAtBounds
        onMovementEnded: if (box.bar.exists && box.travel > 0) box.bar.setValue(1 - contentY / box.travel)
        activeFocusOnTab: box.travel > 0
        Keys.onUpPressed: box.step(-1)
        Keys.onDownPressed: box.step(1)
        Accessible.role: Accessible.StaticText
        Accessible.name: body.text
        Accessible.ignored: box.parent ? !box.parent.enabled : false

        Binding on contentY {
            when: box.bar.exists
            value: box.travel * (1 - box.bar.value)
        }

        Text {
            id: body
            // The side of the scrollbar is left free: the right in a left-to-right window, the left otherwise.
            x: Shell.rightToLeft ? box.barWidth + 4 : 4
            y: 8
            width: flick.width - box.barWidth - 8
            text: box.el.text
            color: box.el.color
            font.family: Theme.font
            font.pixelSize: box.pixelSize
            lineHeight: 1.25
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
    ScrollBar {
        property string path: box.scrollPath
        readonly property string drawRole: "scroll"
        readonly property string drawItem: box.path  // part of the list
        orientation: Qt.Vertical
        size: flick.visibleArea.heightRatio
        position: flick.visibleArea.yPosition
        visible: box.bar.exists ? box.bar.active : box.travel > 0
        policy: box.travel > 0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        width: box.barWidth
        x: Shell.rightToLeft ? 0 : box.width - width
        height: box.height
        onPositionChanged: if (pressed && box.travel > 0) {
            flick.contentY = position * flick.contentHeight
            if (box.bar.exists) box.bar.setValue(1 - flick.contentY / box.travel)
        }
    }
    function step(lines) {
        if (travel <= 0) return
        const y = Math.max(0, Math.min(travel, flick.contentY + lines * 0.1 * travel))
        if (bar.exists) bar.setValue(1 - y / travel)
        else flick.contentY = y
    }
}
