import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tolvane

// The main window, over the start-up background: the count display, the status line, the participation
// button and the small buttons around them.
SPanel {
    id: main
    path: "Main"
    fill: "transparent"

    RowLayout {
        id: top
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.pad }
        SButton { path: "Main/OpenInfo"; sign: "i"; fallbackName: Scene.texts.CP_Name_Information; round: true; implicitWidth: 48 }
        Item { Layout.fillWidth: true }
        SButton { path: "Main/ButonNotif"; sign: "!"; fallbackName: Scene.texts.CP_Name_Notice; round: true; implicitWidth: 48; tint: Theme.accentSoft }
    }

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: bottomRow.top; margins: Theme.pad }
        spacing: 18

        Item { Layout.fillHeight: true; Layout.preferredHeight: 1 }

        SBox {
            id: countCard
            path: "Main/MessageBackground"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(150, counts.implicitHeight + 36)
            color: "#EEFFFFFF"
            border.color: Theme.line
            SLabel {
                id: counts
                path: "Main/MessagePaysDate"
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 18 }
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 20
                lineHeight: 1.2
            }
        }

        SLabel {
            path: "Main/MessageText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.body
            style: Text.Outline
            styleColor: "#80FFFFFF"
        }

        SButton {
            path: "Main/ButonManifest"
            labelPath: "Main/ButonManifestText"
            primary: true
            round: true
            labelSize: 22
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(main.width - 2 * Theme.pad, 230)
            Layout.preferredHeight: Layout.preferredWidth
            tint: "#F2FFFFFF"
        }

        SButton {
            path: "Main/ButonRefresh"
            sign: "\u21BB"
            fallbackName: Scene.texts.CP_Name_Refresh
            round: true
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 56
            implicitHeight: 56
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 1 }
    }

    RowLayout {
        id: bottomRow
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: Theme.pad }
        SButton { path: "Main/ClickShare"; sign: "\u21AA"; fallbackName: Scene.texts.CP_Name_Share; round: true; implicitWidth: 48 }
        Item { Layout.fillWidth: true }
        SButton { path: "Main/QuitWindow"; labelPath: "Main/ButonQuitText"; fallbackName: Scene.texts.CP_Btn_Quit; implicitWidth: 110 }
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
