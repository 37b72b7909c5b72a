pragma Singleton
import QtQuick

// The shell's own texts, from the app's translation table (`Scene.texts`, set as `table` by the window):
// the names of sign buttons, the share sheet, the video, the busy line, the calendar's legend and the web
// view's loading line. The table always holds the built-in English, so no text is written twice here.
QtObject {
    property QtObject table: null
    function get(key) {
        const text = table ? table.texts[key] : undefined
        return text !== undefined ? text : ""
    }

    readonly property string sending: get("CP_Sending")
    readonly property string information: get("CP_Name_Information")
    readonly property string notice: get("CP_Name_Notice")
    readonly property string refresh: get("CP_Name_Refresh")
    readonly property string share: get("CP_Name_Share")
    readonly property string quit: get("CP_Btn_Quit")
    readonly property string previousMonth: get("CP_Name_PreviousMonth")
    readonly property string nextMonth: get("CP_Name_NextMonth")
    readonly property string calendar: get("CP_Name_Calendar")
    readonly property string cities: get("CP_Name_Cities")
    readonly property string contact: get("CP_Name_Contact")
    readonly property string ok: get("CP_Btn_OK")
    readonly property string search: get("CP_Name_Search")
    readonly property string copy: get("CP_Share_Copy")
    readonly property string closeShare: get("CP_Share_Close")
    readonly property string skip: get("CP_Video_Skip")
    readonly property string skipName: get("CP_Video_Skip_Name")
    readonly property string protestDay: get("CP_Legend_ProtestDay")
    readonly property string today: get("CP_Legend_Today")
    readonly property string loading: get("CP_Loading")
}
