import QtQuick
import Tolvane

// The toast: a short message that goes by itself, placed over no control: the lowest band of the window
// that nothing to touch on the windows in sight crosses; where there is none, the lowest that crosses only a scrolling text; else
// the top of the window. It moves when the window under it changes.
Rectangle {
    id: toast
    property Item area: parent
    readonly property string path: "Shell/Toast"  // for the window's `drawn` command
    readonly property string drawRole: "text"
    x: (parent.width - width) / 2
    width: Math.min(parent.width - 2 * Theme.pad, message.implicitWidth + 32)
    height: message.implicitHeight + 20
    radius: Math.min(height / 2, 22)
    color: Theme.toast
    visible: Shell.toasts.text.length > 0

    Text {
        id: message
        anchors.centerIn: parent
        width: Math.min(implicitWidth, toast.parent.width - 2 * Theme.pad - 32)
        text: Shell.toasts.text
        color: "white"
        font.family: Theme.font
        font.pixelSize: 15
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    function collect(item, withScrolling, out) {
        if (!item.visible || item === toast || item.covered === true) return  // a window under another
        if ((item.drawRole === "control" || (withScrolling && item.drawRole === "scroll")) && item.width > 0 && item.height > 0)
            out.push(item.mapToItem(area, 0, 0, item.width, item.height))
        for (let i = 0; i < item.children.length; ++i) collect(item.children[i], withScrolling, out)
    }
    function freeAt(y, rects) {
        for (const r of rects)
            if (r.x < x + width && x < r.x + r.width && r.y < y + height && y < r.y + r.height) return false
        return true
    }
    function place() {
        if (!visible) return
        for (const withScrolling of [true, false]) {
            const rects = []
            collect(area, withScrolling, rects)
            for (let y = area.height - Theme.pad - height; y >= Theme.pad; y -= 4)
                if (freeAt(y, rects)) { toast.y = y; return }
        }
        toast.y = Theme.pad
    }
    onVisibleChanged: place()
    onHeightChanged: place()
    Connections { target: Shell.toasts; function onChanged() { Qt.callLater(toast.place) } }
    Connections { target: Scene; function onSynced() { if (toast.visible) toast.place() } }
}
