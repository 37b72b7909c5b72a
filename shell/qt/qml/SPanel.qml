import QtQuick
import Tolvane

// A window of the app: shown while its panel is active in the scene. A panel that another one covers is
// out of the keyboard's reach, and the uncovered one takes the keyboard focus when it comes up.
FocusScope {
    id: panel
    property string path
    readonly property SceneElement el: Scene.element(path)
    property bool covered: false
    property color fill: Theme.background
    readonly property bool onTop: visible && !covered
    default property alias content: body.data

    anchors.fill: parent
    visible: el.active
    enabled: !covered

    Rectangle { anchors.fill: parent; color: panel.fill }
    // Clicks never fall through to a window underneath.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    Item { id: body; anchors.fill: parent }

    function focusFirst() {
        if (!onTop) return
        const first = body.nextItemInFocusChain(true)
        if (first && panel.isAncestorOf(first)) first.forceActiveFocus(Qt.TabFocusReason)
        else panel.forceActiveFocus()
    }
    function isAncestorOf(item) {
        for (let p = item; p; p = p.parent) if (p === panel) return true
        return false
    }
    onOnTopChanged: if (onTop) Qt.callLater(focusFirst)
}
