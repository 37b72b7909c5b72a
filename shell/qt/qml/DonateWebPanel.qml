import QtQuick
import Tolvane

// The donation web view window: the cancel button where the scene places it (its anchored position, in
// screen pixels from the window's centre) and the status label; the page itself is drawn by WebPages.
SPanel {
    id: web
    path: "DonateWeb"
    escapePath: "DonateWeb/ButtonCancel"

    SButton {
        id: cancel
        path: "DonateWeb/ButtonCancel"
        labelPath: "DonateWeb/ButtonCancelText"
        width: Math.min(implicitWidth, web.width / 2)
        readonly property real unit: Shell.pixelsPerUnit
        x: Math.max(4, Math.min(web.width - width - 4, web.width / 2 + el.anchoredX / unit - width / 2))
        y: Math.max(4, Math.min(90 - height, web.height / 2 - el.anchoredY / unit - height / 2))
    }
    SLabel {
        path: "DonateWeb/status"
        anchors { left: cancel.right; right: parent.right; verticalCenter: cancel.verticalCenter; margins: 10 }
        font.pixelSize: Theme.small
        color: Theme.muted
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        maximumLineCount: 2
    }
}
