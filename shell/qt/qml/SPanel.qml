import QtQuick
import Tolvane

// A window of the app: shown while its panel is active in the scene. A panel that another one covers is
// out of the keyboard's and the screen reader's reach (its items follow `enabled`); the one on top takes the
// keyboard focus on its first control when it comes up, and Escape presses its close button
// (`escapePath`), or runs `onEscape`.
FocusScope {
    id: panel
    property string path
    readonly property SceneElement el: Scene.element(path)
    property bool covered: false
    property color fill: Theme.background
    property string escapePath
    property var onEscape: null
    readonly property bool onTop: visible && !covered
    default property alias content: body.data

    anchors.fill: parent
    visible: el.active
    enabled: !covered

    Rectangle { anchors.fill: parent; color: panel.fill }
    // Clicks never fall through to a window underneath.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    Item { id: body; anchors.fill: parent }

    Keys.onEscapePressed: (event) => {
        if (panel.onEscape) panel.onEscape()
        else if (panel.escapePath.length > 0) Scene.element(panel.escapePath).click()
        else event.accepted = false
    }

    // The first control in reading order that takes the keyboard.
    function firstControl(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible || !child.enabled) continue
            if (child.activeFocusOnTab && child.width > 0) return child
            const inner = firstControl(child)
            if (inner) return inner
        }
        return null
    }
    // No focus frame shows until the keyboard is used: the focus comes without a keyboard reason.
    function focusFirst() {
        if (!onTop) return
        const first = firstControl(body)
        if (first) first.forceActiveFocus(Qt.OtherFocusReason)
        else panel.forceActiveFocus(Qt.OtherFocusReason)
    }
    onOnTopChanged: if (onTop) Qt.callLater(focusFirst)
}
