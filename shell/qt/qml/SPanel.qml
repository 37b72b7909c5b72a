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

    // The window on top holds the keyboard: the next Tab goes to its first control. No focus frame shows
    // until the keyboard is used.
    function focusFirst() {
        if (onTop) panel.forceActiveFocus(Qt.OtherFocusReason)
    }
    onOnTopChanged: if (onTop) Qt.callLater(focusFirst)
}
