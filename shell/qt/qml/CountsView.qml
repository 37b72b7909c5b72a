import QtQuick
import QtQuick.Layouts
import Tolvane

// The day's counts as the main window writes them ("France\n1523\nParis\n87"): each count large and bold
// under its place, the place as its caption. Any other text is shown as it is.
Item {
    id: counts
    property string path
    readonly property SceneElement el: Scene.element(path)
    readonly property string drawRole: "text"
    readonly property var lines: el.text.split("\n")
    readonly property bool paired: lines.length === 4 && /^[0-9]+$/.test(lines[1]) && /^[0-9]+$/.test(lines[3])
    visible: el.active && el.text.length > 0
    implicitHeight: paired ? pairs.implicitHeight : plain.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: paired ? lines[0] + ": " + lines[1] + ", " + lines[2] + ": " + lines[3] : el.text
    Accessible.ignored: parent ? !parent.enabled : false

    RowLayout {
        id: pairs
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        visible: counts.paired
        spacing: Theme.gap
        Repeater {
            model: 2
            ColumnLayout {
                required property int index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 0
                Text {
                    Layout.fillWidth: true
                    text: counts.lines[2 * parent.index] || ""
                    color: Theme.muted
                    font.family: Theme.font
                    font.pixelSize: Theme.small
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    text: counts.lines[2 * parent.index + 1] || ""
                    color: counts.el.color
                    font.family: Theme.font
                    font.pixelSize: 32
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 16
                }
            }
        }
    }
    Text {
        id: plain
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        visible: !counts.paired
        text: counts.el.text
        color: counts.el.color
        font.family: Theme.font
        font.pixelSize: Theme.body
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
