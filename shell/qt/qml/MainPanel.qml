import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tolvane

// The main window, over the start-up background: the counts with their refresh button, the status line,
// the participation button and the small buttons around them. The participation button takes what
// height is left (side by side with the rest when the window is wider than high) and shows a check mark
// once the day's participation is counted.
SPanel {
    id: main
    path: "Main"
    fill: "transparent"
    readonly property bool landscape: width > height
    readonly property SceneElement refresh: Scene.element("Main/ButonRefresh")
    readonly property SceneElement status: Scene.element("Main/MessageText")

    RowLayout {
        id: top
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.pad }
        SButton { path: "Main/OpenInfo"; sign: "i"; fallbackName: Texts.information; round: true }
        Item { Layout.fillWidth: true }
        SButton { path: "Main/ButonNotif"; sign: "!"; fallbackName: Texts.notice; round: true; tint: Theme.accentSoft }
    }

    GridLayout {
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: bottomRow.top; margins: Theme.pad }
        columns: main.landscape ? 2 : 1
        columnSpacing: Theme.gap
        rowSpacing: Theme.gap

        // The counts and the status line; on a low window (a phone on its side) they scroll beside the
        // button.
        Flickable {
            id: side
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: main.landscape
            Layout.preferredHeight: info.implicitHeight
            readonly property bool scrolls: info.implicitHeight > height + 0.5
            contentWidth: width
            contentHeight: info.implicitHeight
            clip: scrolls
            interactive: scrolls
            boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: info
            width: side.width
            y: side.scrolls ? 0 : (side.height - implicitHeight) / 2
            spacing: Theme.gap

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                visible: countCard.el.active || main.refresh.active  // not its children's `visible`: they follow it
                SBox {
                    id: countCard
                    path: "Main/MessageBackground"
                    Layout.fillWidth: true
                    Layout.preferredHeight: counts.implicitHeight + 24
                    color: "#F2FFFFFF"
                    border.color: Theme.line
                    CountsView {
                        id: counts
                        path: "Main/MessagePaysDate"
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                    }
                }
                SButton {
                    id: refreshButton
                    path: "Main/ButonRefresh"
                    sign: "\u21BB"
                    fallbackName: Texts.refresh
                    round: true
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: statusLine.implicitHeight + busyLine.height + 16
                visible: (main.status.active && main.status.text.length > 0) || busyLine.waiting
                radius: Theme.radius
                color: "#E6FFFFFF"
                Column {
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
                    spacing: 4
                    SLabel {
                        id: statusLine
                        path: "Main/MessageText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        color: Theme.ink
                    }
                    BusyLine {
                        id: busyLine
                        paths: ["Main/ButonRefresh"]
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                }
            }
        }
        }

        Item {
            id: buttonArea
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            Layout.minimumHeight: Theme.target
            SButton {
                path: "Main/ButonManifest"
                labelPath: "Main/ButonManifestText"
                primary: true
                round: true
                labelSize: 22
                anchors.centerIn: parent
                width: Math.max(Theme.target, Math.min(parent.width, parent.height, 230))
                height: width
                tint: "#F2FFFFFF"
                done: main.refresh.active
                description: done ? main.status.text : ""
            }
        }
    }

    RowLayout {
        id: bottomRow
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: Theme.pad }
        spacing: Theme.gap
        SButton { id: shareButton; path: "Main/ClickShare"; sign: "\u21AA"; fallbackName: Texts.share; round: true }
        Item { Layout.fillWidth: true }
        SButton {
            path: "Main/QuitWindow"
            labelPath: "Main/ButonQuitText"
            fallbackName: Texts.quit
            Layout.maximumWidth: bottomRow.width - shareButton.width - bottomRow.spacing
        }
    }

    // Covers the window while it starts.
    SBox {
        path: "Main/WindowMask"
        anchors.fill: parent
        radius: 0
        color: "#D9F3F5F7"
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
        BusyIndicator { anchors.centerIn: parent; running: parent.visible }
    }
}
