import QtQuick
import QtQuick.Layouts
import Tolvane

// The donation form: the appeal, the amount, validate, and the video instead of a donation.
WindowFrame {
    path: "Donate"
    closePath: "Donate/CloseWindow"
    closeLabelPath: "Donate/DonateCloseButtonText"

    TextCard { path: "Donate/DonateSpeach" }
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
