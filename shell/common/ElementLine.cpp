/*
 * Turns a scene element into its one-line report and carries text through the escapes of the line
 * protocol. DescribeElement passes label and input texts through EscapeText, so a line feed inside
 * a text cannot split the report; UnescapeTyped reads the escapes of typed text back.
 */
#include "shell/common/ElementLine.h"

#include "platform/scene.h"
#include "platform/text.h"

namespace tolvane {

std::string EscapeText(std::string_view text, bool quotes) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '"' && quotes)
            out += "\\\"";
        else
            out += c;
    }
    return out;
}

// Not a full inverse of EscapeText with `quotes` set: an escaped double quote is refused here, so
// a quote is typed bare. The four characters `a\nb` come back as three, with a line feed in the
// middle.
std::optional<std::string> UnescapeTyped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 >= text.size()) return std::nullopt;
        char next = text[++i];
        if (next == 'n')
            out += '\n';
        else if (next == '\\')
            out += '\\';
        else
            return std::nullopt;
    }
    return out;
}

std::string DescribeElement(const Element& e) {
    std::string line = e.Path() + " active=" + (e.ActiveInScene() ? "1" : "0");
    if (e.Is(kButton)) line += std::string(" clickable=") + (e.Interactable() ? "1" : "0");
    if (e.Is(kLabel)) line += " color=" + e.TextColor().Hex();
    if (e.Is(kScrollbar)) line += " value=" + FormatGeneral(e.Value());
    if (e.Is(kImage)) line += " picture=" + e.Picture();
    // The input field's text wins for an element that is also a label, so `text=` appears at most
    // once.
    if (e.Is(kInput))
        line += " text=\"" + EscapeText(e.InputText(), true) + "\"";
    else if (e.Is(kLabel))
        line += " text=\"" + EscapeText(e.Text(), true) + "\"";
    return line;
}

}  // namespace tolvane
