import QtQuick
import QtQuick.Layouts
import Tolvane

// The donation form: the appeal, the amount, validate, and the video instead of a donation.
WindowFrame {
    path: "Donate"
    closePath: "Donate/CloseWindow"
    closeLabelPath: "Donate/DonateCloseButtonText"

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        radius: Theme.radius
        color: Theme.surface
        border.color: Theme.line
        SLabel {
            path: "Donate/DonateSpeach"
            anchors { fill: parent; margins: 18 }
            font.pixelSize: 17
            lineHeight: 1.3
            verticalAlignment: Text.AlignVCenter
        }
    }
    SLabel { id: amountCaption; path: "Donate/DonateAmountText"; Layout.fillWidth: true; color: Theme.muted }
    SInput {
        path: "Donate/DonateAmount"
        caption: amountCaption.text
        Layout.fillWidth: true
        inputMethodHints: Qt.ImhFormattedNumbersOnly
    }
    SButton {
        path: "Donate/ConnectPaypal"
        labelPath: "Donate/DonateAmountButtonText"
        primary: true
        Layout.fillWidth: true
    }
    SButton {
        path: "Donate/ButtonPlay"
        labelPath: "Donate/DonateVideoButtonText"
        Layout.fillWidth: true
    }
}
