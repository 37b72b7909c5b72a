pragma Singleton
import QtQuick

// Colours and sizes of the shell: calm, light surfaces, one blue-green accent. `pairs` lists every colour
// drawn on another that must be told apart (a test measures each against its minimum contrast): 4.5 for
// text and for what carries meaning, 3 for the other indicators.
QtObject {
    readonly property color background: "#F3F5F7"
    readonly property color surface: "#FFFFFF"
    readonly property color ink: "#1C2631"
    readonly property color muted: "#56606B"
    readonly property color line: "#D9E0E6"
    readonly property color edge: "#6B7886"          // the edge of a field or a plain button
    readonly property color accent: "#2C6E8C"
    readonly property color accentSoft: "#DCEAF1"
    readonly property color accentDeep: "#1F5068"
    readonly property color focus: "#A34A00"         // the keyboard's focus ring
    readonly property color scrim: "#99101820"
    readonly property color toast: "#F0202A33"
    readonly property color cell: "#3F6680"          // a day, under the scene's white
    readonly property color cellMarked: "#E9F1F6"    // a protest day, under the scene's black
    readonly property color mark: "#1F5068"          // the protest day's bar and the legend's sample
    readonly property color today: "#1C2631"         // today's ring
    readonly property color dark: "#101820"          // behind the video
    readonly property int radius: 14
    readonly property int gap: 12
    readonly property int pad: 16
    readonly property int target: 48                 // the least width and height of anything to touch
    readonly property int body: 16
    readonly property int small: 14
    readonly property int title: 22
    readonly property string font: "Noto Sans"

    readonly property var pairs: [
        { what: "text", fg: ink, bg: surface, min: 4.5 },
        { what: "text on the window", fg: ink, bg: background, min: 4.5 },
        { what: "captions and disabled labels", fg: muted, bg: surface, min: 4.5 },
        { what: "captions on the window", fg: muted, bg: background, min: 4.5 },
        { what: "links and signs", fg: accentDeep, bg: surface, min: 4.5 },
        { what: "signs on a primary button", fg: accentDeep, bg: accentSoft, min: 4.5 },
        { what: "the scene's black on a primary button", fg: "#000000", bg: accentSoft, min: 4.5 },
        { what: "a day", fg: "#FFFFFF", bg: cell, min: 4.5 },
        { what: "a protest day", fg: "#000000", bg: cellMarked, min: 4.5 },
        { what: "the protest day's bar", fg: mark, bg: cellMarked, min: 4.5 },
        { what: "today's ring on the window", fg: today, bg: background, min: 3 },
        { what: "a toast", fg: "#FFFFFF", bg: toast, over: background, min: 4.5 },
        { what: "the video's countdown", fg: "#FFFFFF", bg: dark, min: 4.5 },
        { what: "the focus ring on the window", fg: focus, bg: background, min: 3 },
        { what: "the focus ring on a surface", fg: focus, bg: surface, min: 3 },
        { what: "the focus ring on a day", fg: focus, bg: cellMarked, min: 3 },
        { what: "a field's or button's edge", fg: edge, bg: surface, min: 3 },
        { what: "a field's or button's edge on the window", fg: edge, bg: background, min: 3 },
        { what: "the primary button's edge", fg: accent, bg: background, min: 3 },
        { what: "the primary button's edge on white", fg: accent, bg: surface, min: 3 },
        { what: "the spinner", fg: accentDeep, bg: surface, min: 3 }
    ]
}
