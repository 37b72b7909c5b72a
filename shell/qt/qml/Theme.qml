pragma Singleton
import QtQuick

// Colours and sizes of the shell: calm, light surfaces, one blue-green accent.
QtObject {
    readonly property color background: "#F3F5F7"
    readonly property color surface: "#FFFFFF"
    readonly property color ink: "#1C2631"
    readonly property color muted: "#5E6D7C"
    readonly property color line: "#D9E0E6"
    readonly property color accent: "#2C6E8C"
    readonly property color accentSoft: "#DCEAF1"
    readonly property color accentDeep: "#1F5068"
    readonly property color focus: "#E0A526"
    readonly property color scrim: "#99101820"
    readonly property color cell: "#6C90AA"
    readonly property color cellMarked: "#E9F1F6"
    readonly property int radius: 14
    readonly property int gap: 12
    readonly property int pad: 20
    readonly property int body: 16
    readonly property int small: 13
    readonly property int title: 22
    readonly property string font: "Noto Sans"
}
