import QtQuick
import QtQuick.Controls.Basic
import Tolvane

// Every web view the app has created, each over the window within its margins, with a spinner until its
// page has loaded. The engine's page is loaded on demand, so a build or a machine without the web engine
// still shows the rest of the app.
Item {
    id: pages
    anchors.fill: parent
    Repeater {
        model: Shell.webViews.pages
        Item {
            id: slot
            required property var modelData
            x: modelData.marginLeft
            y: modelData.marginTop
            width: Math.max(0, pages.width - modelData.marginLeft - modelData.marginRight)
            height: Math.max(0, pages.height - modelData.marginTop - modelData.marginBottom)
            visible: modelData.shown
            Loader {
                id: engine
                anchors.fill: parent
                active: Shell.webEngine
                source: "WebPage.qml"
                onLoaded: item.page = slot.modelData
            }
            Column {
                anchors.centerIn: parent
                visible: engine.status === Loader.Ready && engine.item.loading
                spacing: 8
                BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Texts.loading
                    color: Theme.ink
                    font.family: Theme.font
                    font.pixelSize: Theme.small
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            // Shown where the engine is missing: the address, and the failure goes to the app.
            Rectangle {
                anchors.fill: parent
                visible: engine.status !== Loader.Ready
                color: Theme.surface
                border.color: Theme.line
                Text {
                    anchors { fill: parent; margins: 16 }
                    text: slot.modelData.url
                    color: Theme.muted
                    wrapMode: Text.WrapAnywhere
                    font.family: Theme.font
                }
                Component.onCompleted: if (engine.status !== Loader.Ready) slot.modelData.loadFailed("the web engine is not available")
            }
        }
    }
}
