import QtQuick
import Tolvane

// A label element: its text in its colour. Playing the label's animation gives a short pulse.
Text {
    id: label
    property string path
    readonly property SceneElement el: Scene.element(path)
    readonly property string drawRole: "text"

    visible: el.active && text.length > 0
    text: el.text
    color: el.color
    font.family: Theme.font
    font.pixelSize: Theme.body
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: parent ? !parent.enabled : false  // in a window under the one on top

    SequentialAnimation on scale {
        id: pulse
        running: false
        NumberAnimation { to: 1.08; duration: 120; easing.type: Easing.OutQuad }
        NumberAnimation { to: 1.0; duration: 200; easing.type: Easing.InQuad }
    }
    Connections {
        target: label.el
        property int seen: label.el.animations
        function onChanged() {
            if (label.el.animations !== seen) { seen = label.el.animations; pulse.restart() }
        }
    }
}
