import QtQuick
import QtQuick.Controls.Basic
import Tolvane

// A button element, labelled by its label element (`labelPath`) or, for a button that has none, by a sign
// and a name of the shell's own. Its accessible name is its label text. A long label wraps between words and the
// button grows to hold it. While what it asked for is
// on its way it shows a spinner and "sending…"; `done` draws a check mark instead of the call to action.
Button {
    id: button
    property string path
    property string labelPath
    property string sign          // a symbol drawn when the button has no label element
    property string fallbackName  // accessible name when the button has no label element
    property bool primary: false
    property bool round: false
    property bool done: false
    property string description   // what a screen reader adds to the name
    property color tint: primary ? Theme.accentSoft : Theme.surface
    property int labelSize: Theme.body
    readonly property string drawRole: "control"
    readonly property SceneElement el: Scene.element(path)
    readonly property SceneElement labelEl: Scene.element(labelPath)
    readonly property string labelText: labelPath.length > 0 && labelEl.active ? labelEl.text : ""
    readonly property bool busy: path.length > 0 && Scene.busyPath === path

    visible: el.active
    enabled: el.clickable
    focusPolicy: Qt.StrongFocus
    onClicked: el.click()
    Keys.onReturnPressed: el.click()
    Keys.onEnterPressed: el.click()

    Accessible.name: labelText.length > 0 ? labelText : fallbackName
    Accessible.description: busy ? Texts.sending : description
    Accessible.role: Accessible.Button
    Accessible.ignored: parent ? !parent.enabled : false  // in a window under the one on top

    implicitHeight: Math.max(Theme.target, contentItem.implicitHeight + topPadding + bottomPadding)
    implicitWidth: Math.max(Theme.target, contentItem.implicitWidth + leftPadding + rightPadding)
    padding: 10
    leftPadding: round ? 10 : 14
    rightPadding: leftPadding

    contentItem: Item {
        implicitWidth: button.busy ? spinnerRow.implicitWidth : face.implicitWidth
        implicitHeight: button.busy ? spinnerRow.implicitHeight : face.implicitHeight
        Text {
            id: face
            anchors.fill: parent
            visible: !button.busy
            readonly property bool signOnly: button.labelText.length === 0 || button.done
            text: button.done ? "\u2713" : (signOnly ? button.sign : button.labelText)
            color: !button.enabled ? Theme.muted : (signOnly ? Theme.accent : button.labelEl.color)
            font.family: Theme.font
            font.pixelSize: button.done ? 2.5 * button.labelSize : (signOnly ? button.labelSize + 6 : button.labelSize)
            font.bold: button.primary || button.done
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap  // between words; inside one only when it is wider than the whole button
        }
        Row {
            id: spinnerRow
            anchors.centerIn: parent
            visible: button.busy
            spacing: 6
            BusyIndicator {
                running: button.busy
                implicitWidth: 26
                implicitHeight: 26
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                // Only where it fits; a sign button's "sending…" line is the window's busy line.
                visible: button.labelText.length > 0
                text: Texts.sending
                color: Theme.ink
                font.family: Theme.font
                font.pixelSize: Theme.small
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    // Dashed only when the button itself cannot be pressed, not when a window above it holds the keyboard.
    background: ButtonFace {
        button: button
        tint: button.tint
        strong: button.primary
        round: button.round
        dashed: !button.el.clickable
    }
}
