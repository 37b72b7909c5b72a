#include "shell/qt/SceneElement.h"

#include "platform/scene.h"
#include "shell/qt/Pictures.h"
#include "shell/qt/SceneBridge.h"

namespace tolvane {

SceneElement::SceneElement(Scene& scene, QString path, QObject* parent)
    : QObject(parent), scene_(scene), path_(std::move(path)) {
    Refresh();
}

QUrl SceneElement::pictureUrl() const { return PictureUrl(picture_); }

void SceneElement::click() {
    bool ran = element_ && element_->Click();
    // The handlers may have changed anything; QML sees it at once rather than a frame later.
    if (auto* bridge = qobject_cast<SceneBridge*>(parent())) {
        if (ran) bridge->Pressed(path_);
        bridge->Sync();
    }
}

void SceneElement::type(const QString& text) {
    if (!element_ || !element_->Is(kInput)) return;
    std::string utf8 = text.toStdString();
    if (utf8 == element_->InputText()) return;  // the field echoing what the scene set is no typing
    element_->Type(std::move(utf8));
    if (auto* bridge = qobject_cast<SceneBridge*>(parent())) bridge->Sync();
}

void SceneElement::setValue(double value) {
    if (!element_ || !element_->Is(kScrollbar)) return;
    element_->SetValue(static_cast<float>(value));
    Refresh();
}

void SceneElement::Refresh() {
    // Elements are never removed while the scene lives, so a found element stays valid; one that is not
    // there yet is looked for again at each refresh.
    bool first = false;
    if (!element_) {
        element_ = scene_.Find(path_.toStdString());
        if (!element_) return;
        first = true;
    }
    const Element& e = *element_;
    bool active = e.ActiveInScene();
    QString text = QString::fromStdString(e.Is(kInput) ? e.InputText() : e.Text());
    Color c = e.TextColor();
    QColor color(c.r, c.g, c.b);
    bool clickable = e.Is(kButton) && e.Interactable();
    double value = e.Value();
    QString picture = QString::fromStdString(e.Picture());
    int limit = e.CharacterLimit();
    int animations = e.AnimationPlays();
    double x = e.AnchoredX(), y = e.AnchoredY();
    bool differs = first || active != active_ || text != text_ || color != color_ ||
                   clickable != clickable_ || value != value_ || picture != picture_ || limit != limit_ ||
                   animations != animations_ || x != x_ || y != y_;
    active_ = active, text_ = std::move(text), color_ = color, clickable_ = clickable, value_ = value;
    picture_ = std::move(picture), limit_ = limit, animations_ = animations, x_ = x, y_ = y;
    if (differs) emit changed();
}

}  // namespace tolvane
