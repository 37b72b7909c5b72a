#include "shell/qt/SceneBridge.h"

#include "app/calendar/CalendarPopup.h"
#include "app/core/LanguageClass.h"
#include "platform/platform.h"
#include "platform/scene.h"

namespace tolvane {

SceneBridge::SceneBridge(Scene& scene, QObject* parent) : QObject(parent), scene_(scene) { ReadTexts(); }

SceneElement* SceneBridge::element(const QString& path) {
    auto it = elements_.find(path);
    if (it != elements_.end()) return *it;
    // Parented to the bridge, so QML never takes ownership of it.
    auto* e = new SceneElement(scene_, path, this);
    elements_.insert(path, e);
    return e;
}

void SceneBridge::Sync() {
    // A change handler of QML may click again while we refresh; one pass at a time is enough.
    if (syncing_) return;
    syncing_ = true;
    for (SceneElement* e : elements_) e->Refresh();
    if (textsRevision_ != LanguageClass::Revision()) {
        ReadTexts();
        emit textsChanged();
    }
    RefreshBusy();
    RefreshToday();
    syncing_ = false;
    emit synced();
}

void SceneBridge::Pressed(const QString& path) {
    const std::string before = busy_.Path();
    busy_.Pressed(scene_, path.toStdString());
    busy_.Refresh(scene_);
    if (busy_.Path() != before) emit busyChanged();
}

void SceneBridge::RefreshBusy() {
    if (busy_.Refresh(scene_)) emit busyChanged();
}

void SceneBridge::RefreshToday() {
    Platform& platform = scene_.GetPlatform();
    DateTime now = platform.clock.Now();
    int key = now.year * 10000 + now.month * 100 + now.day;
    if (key == todayKey_) return;
    todayKey_ = key;
    todayHeader_ = QString::fromStdString(
        CalendarHeader(platform.text, MonthNameOf(platform.clock, now.month), now.year));
    todayDay_ = now.day;
    emit todayChanged();
}

void SceneBridge::ReadTexts() {
    // The built-in English first: the window is drawn before the translation controller fills the table.
    textsRevision_ = LanguageClass::Revision();
    texts_.clear();
    for (const auto& [key, text] : LanguageClass::EnglishTexts())
        texts_.insert(QString::fromUtf8(key), QString::fromUtf8(text));
    for (const auto& [key, text] : LanguageClass::LaLangue)
        texts_.insert(QString::fromStdString(key), QString::fromStdString(text));
}

QStringList SceneBridge::ScenePaths() const {
    QStringList out;
    for (Element* e : scene_.Elements()) out << QString::fromStdString(e->Path());
    return out;
}

}  // namespace tolvane
