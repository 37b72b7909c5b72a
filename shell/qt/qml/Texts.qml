pragma Singleton
import QtQuick

// The shell's own texts, from the app's translation table (`Scene.texts`, set as `table` by the window):
// the names of sign buttons, the share sheet, the video, the busy line, the calendar's legend and the web
// view's loading line.
QtObject {
    property QtObject table: null
    function get(key, english) {
        const text = table ? table.texts[key] : undefined
        return text !== undefined && text.length > 0 ? text : english
    }

    readonly property string sending: get("CP_Sending", "Sending\u2026")
    readonly property string information: get("CP_Name_Information", "Information")
    readonly property string notice: get("CP_Name_Notice", "Notice")
    readonly property string refresh: get("CP_Name_Refresh", "Refresh the counts")
    readonly property string share: get("CP_Name_Share", "Share the app")
    readonly property string quit: get("CP_Btn_Quit", "Quit")
    readonly property string previousMonth: get("CP_Name_PreviousMonth", "Previous month")
    readonly property string nextMonth: get("CP_Name_NextMonth", "Next month")
    readonly property string calendar: get("CP_Name_Calendar", "Calendar")
    readonly property string cities: get("CP_Name_Cities", "Cities")
    readonly property string contact: get("CP_Name_Contact", "Contact")
    readonly property string ok: get("CP_Btn_OK", "OK")
    readonly property string search: get("CP_Name_Search", "Search for a city")
    readonly property string copy: get("CP_Share_Copy", "Copy to clipboard")
    readonly property string closeShare: get("CP_Share_Close", "Close the share sheet")
    readonly property string skip: get("CP_Video_Skip", "Skip")
    readonly property string skipName: get("CP_Video_Skip_Name", "Skip the video")
    readonly property string protestDay: get("CP_Legend_ProtestDay", "protest day")
    readonly property string today: get("CP_Legend_Today", "today")
    readonly property string loading: get("CP_Loading", "Loading\u2026")
}
