import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Tolvane

// The frame shared by the full-screen windows: a title area, the body, and the foot with the close button
// (and the `foot` button before it, if any). Escape closes the window.
SPanel {
    id: frame
    property string titlePath
    property string closePath
    property string closeLabelPath
    default property alias body: column.data
    property string footPath       // a button beside the close button, if any
    property string footLabelPath
    readonly property bool landscape: width > height

    escapePath: closePath

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.pad
        spacing: Theme.gap

        SLabel {
            path: frame.titlePath
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.title
            font.bold: true
        }
        // The body takes the height between the title and the foot; when the window is too low for it (a
        // phone on its side) it scrolls there. Its scroll bar lies in the right margin, so the body keeps
        // its whole width whether it scrolls or not.
        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.rightMargin: -Theme.pad
            readonly property bool scrolls: column.implicitHeight > height + 0.5
            contentWidth: width
            contentHeight: column.height
            clip: scrolls
            interactive: scrolls
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: scroller.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
            // The keyboard's focus brings its control into view.
            Connections {
                target: frame.Window.window
                enabled: scroller.scrolls && frame.onTop
                function onActiveFocusItemChanged() {
                    const item = frame.Window.activeFocusItem
                    if (!item || !column.contains(column.mapFromItem(item, 0, 0))) return
                    const top = column.mapFromItem(item, 0, 0).y
                    if (top < scroller.contentY) scroller.contentY = top
                    else if (top + item.height > scroller.contentY + scroller.height)
                        scroller.contentY = Math.min(column.height - scroller.height, top + item.height - scroller.height)
                }
            }
            ColumnLayout {
                id: column
                // In a right-to-left window the margin with the scroll bar is on the left.
                x: scroller.LayoutMirroring.enabled ? Theme.pad : 0
                width: scroller.width - Theme.pad
                height: Math.max(scroller.height, implicitHeight)
                spacing: Theme.gap
            }
        }
        RowLayout {
            id: footRow
            Layout.fillWidth: true
            spacing: Theme.gap
            readonly property real full: frame.width - 2 * Theme.pad
            readonly property real half: (full - spacing) / 2
            Item { Layout.fillWidth: true; visible: !footButton.visible }
            SButton {
                id: footButton
                path: frame.footPath
                labelPath: frame.footLabelPath
                primary: true
                Layout.preferredWidth: footRow.half
            }
            SButton {
                path: frame.closePath
                labelPath: frame.closeLabelPath
                fallbackName: Texts.ok
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: footButton.visible ? footRow.half : Math.min(footRow.full, Math.max(160, implicitWidth))
            }
            Item { Layout.fillWidth: true; visible: !footButton.visible }
        }
    }
}
