import QtQuick
import QtQuick.Layouts
import Tolvane

// The contact form: three captioned fields, the live size counter and the send button.
WindowFrame {
    path: "Contact"
    closePath: "Contact/CloseWindow"
    closeLabelPath: "Contact/ButonQuitText"

    SLabel { id: emailCaption; path: "Contact/InputEmailText"; Layout.fillWidth: true; color: Theme.muted }
    SInput {
        path: "Contact/InputEmailLimit"
        labelPath: "Contact/InputEmail"
        caption: emailCaption.text
        Layout.fillWidth: true
        inputMethodHints: Qt.ImhEmailCharactersOnly
    }
    SLabel { id: subjectCaption; path: "Contact/InputSubjectText"; Layout.fillWidth: true; color: Theme.muted }
    SInput {
        path: "Contact/InputSubjectLimit"
        labelPath: "Contact/InputSubject"
        caption: subjectCaption.text
        Layout.fillWidth: true
    }
    SLabel { id: messageCaption; path: "Contact/InputMessageText"; Layout.fillWidth: true; color: Theme.muted }
    SInputArea {
        path: "Contact/InputMessageLimit"
        labelPath: "Contact/InputMessage"
        caption: messageCaption.text
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 96
    }
    SLabel {
        path: "Contact/TotalMessageSize"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignRight
        font.pixelSize: Theme.small
    }
    SButton {
        path: "Contact/SendMessage"
        labelPath: "Contact/ButonSendText"
        primary: true
        Layout.fillWidth: true
    }
}
