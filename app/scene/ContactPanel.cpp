// The Contact panel: three captioned input fields, each showing what is typed in its own label, the size
// counter of the message, and the send and close buttons.

#include "app/info/ManageContacts.h"
#include "app/scene/BuildScene.h"

namespace tolvane {
namespace {

// A caption, then the input field with the label that displays its text as a child.
Element& AddField(Element& panel, const char* caption, const char* input, const char* shown,
                  Element*& captionField, Element*& shownField) {
    captionField = &Add(panel, caption, kLabel);
    Element& field = Add(panel, input, kInput);
    shownField = &Add(field, shown, kLabel);
    field.SetTextComponent(shownField);
    return field;
}

}  // namespace

void BuildContactPanel(Scene& scene) {
    Element& panel = *scene.Find("Contact");
    auto& form = scene.Attach<ManageContacts>(panel);
    form.ThisWindow = &panel;
    form.GoPopup = scene.Find("Popup");

    form.InputEmailLimit = &AddField(panel, "InputEmailText", "InputEmailLimit", "InputEmail",
                                     form.InputEmailText, form.InputEmail);
    form.InputSubjectLimit = &AddField(panel, "InputSubjectText", "InputSubjectLimit", "InputSubject",
                                       form.InputSubjectText, form.InputSubject);
    form.InputMessageLimit = &AddField(panel, "InputMessageText", "InputMessageLimit", "InputMessage",
                                       form.InputMessageText, form.InputMessage);
    form.TotalMessageSize = &Add(panel, "TotalMessageSize", kLabel);

    Element& send = Add(panel, "SendMessage", kButton);
    send.AddClickHandler([&form] { form.SendMessage(); });
    form.ButonSendText = &Add(send, "ButonSendText", kLabel);
    Element& close = Add(panel, "CloseWindow", kButton);
    close.AddClickHandler([&form] { form.CloseWindow(); });
    form.ButonQuitText = &Add(close, "ButonQuitText", kLabel);
}

}  // namespace tolvane
