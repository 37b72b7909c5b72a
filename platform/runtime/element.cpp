/*
 * Elements form a tree in which each parent owns its children and activity is inherited from
 * above. Input text is stored through one helper that applies the character limit and copies the
 * result to the linked label. Handlers run through the scene's Guard, from a copy of their list,
 * so one may register others or throw without disturbing the rest.
 */
#include <algorithm>
#include <cstdio>

#include "platform/scene.h"
#include "platform/text.h"

namespace tolvane {

std::string Color::Hex() const {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
    return buf;
}

Element::Element(Scene& scene, Element* parent, std::string name, unsigned kinds)
    : scene_(scene), parent_(parent), name_(std::move(name)), kinds_(kinds) {}

std::string Element::Path() const {
    if (!parent_) return {};
    // Climbs to the ancestor just below the root. Levels in between are left out: Ok inside Row
    // inside Menu gives "Menu/Ok", a form that Scene::Find can look up.
    const Element* panel = this;
    while (panel->parent_ && panel->parent_->parent_) panel = panel->parent_;
    return panel == this ? name_ : panel->name_ + "/" + name_;
}

Element& Element::AddChild(std::string name, unsigned kinds) {
    children_.push_back(std::make_unique<Element>(scene_, this, std::move(name), kinds));
    return *children_.back();
}

bool Element::ActiveInScene() const {
    for (const Element* e = this; e; e = e->parent_)
        if (!e->active_) return false;
    return true;
}

bool Element::Click() {
    if (!Is(kButton) || !interactable_ || !ActiveInScene()) return false;
    // A handler may add handlers; run the ones present at the click.
    auto handlers = clickHandlers_;
    for (auto& h : handlers) scene_.Guard("click handler", h);
    return true;
}

void Element::SetCharacterLimit(int units) {
    characterLimit_ = std::max(0, units);
    // A limit of 0 means no limit. Shortening the text here updates the label but runs no change
    // handlers.
    if (characterLimit_ > 0 && Utf16Length(inputText_) > characterLimit_) StoreInput(inputText_);
}

void Element::SetTextComponent(Element* label) {
    textComponent_ = label;
    if (textComponent_) textComponent_->SetText(inputText_);
}

void Element::StoreInput(std::string text) {
    inputText_ = characterLimit_ > 0 ? ClipUtf16(text, characterLimit_) : std::move(text);
    if (textComponent_) textComponent_->SetText(inputText_);
}

void Element::SetInputText(std::string text) {
    std::string before = inputText_;
    StoreInput(std::move(text));
    // Compared after clipping, so text cut back to what was there before counts as no change.
    if (inputText_ == before) return;
    auto handlers = changeHandlers_;
    for (auto& h : handlers) scene_.Guard("change handler", [&] { h(inputText_); });
}

// Unlike SetInputText, this runs the change handlers even when the stored text stays the same.
void Element::Type(std::string text) {
    StoreInput(std::move(text));
    auto handlers = changeHandlers_;
    for (auto& h : handlers) scene_.Guard("change handler", [&] { h(inputText_); });
}

// NaN is the one value unequal to itself; clamp would let it through, so it becomes 0.
void Element::SetValue(float value) { value_ = value == value ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

}  // namespace tolvane
