import QtQuick
import QtQuick.Window
import Tolvane

// The window, shaped like a phone screen. The panels stack in the order of the app's windows, with the
// popup and the shell's own sheets over everything; a panel covered by a visible one above it is out of
// the keyboard's and the screen reader's reach.
Window {
    id: window
    width: 400
    height: 860
    minimumWidth: 320
    minimumHeight: 560
    visible: true
    title: "Tolvane"
    color: Theme.background
    Component.onCompleted: Texts.table = Scene

    Item {
        id: root
        objectName: "root"
        anchors.fill: parent
        LayoutMirroring.enabled: Shell.rightToLeft
        LayoutMirroring.childrenInherit: true

        readonly property var stack: [start, main, info, calendar, villes, villesDetail, contact, donate, donateWeb,
                                      popup, video, share]
        function coveredAt(i) {
            for (let j = i + 1; j < stack.length; ++j) if (stack[j].visible) return true
            return false
        }

        StartPanel { id: start; covered: root.coveredAt(0) }
        MainPanel { id: main; covered: root.coveredAt(1) }
        InfoPanel { id: info; covered: root.coveredAt(2) }
        CalendarPanel { id: calendar; covered: root.coveredAt(3) }
        VillesPanel { id: villes; path: "Villes"; covered: root.coveredAt(4) }
        VillesPanel { id: villesDetail; path: "VillesDetail"; titlePath: "VillesDetail/TextDateSearch"; covered: root.coveredAt(5) }
        ContactPanel { id: contact; covered: root.coveredAt(6) }
        DonatePanel { id: donate; covered: root.coveredAt(7) }
        DonateWebPanel { id: donateWeb; covered: root.coveredAt(8) }
        WebPages {}
        PopupPanel { id: popup; covered: root.coveredAt(9) }
        VideoOverlay { id: video; covered: root.coveredAt(10) }
        ShareSheet { id: share; covered: false }
        ToastView { area: root }
    }
}
