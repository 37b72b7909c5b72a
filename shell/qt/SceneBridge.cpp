#include "shell/qt/SceneBridge.h"

#include "platform/scene.h"

namespace tolvane {

SceneBridge::SceneBridge(Scene& scene, QObject* parent) : QObject(parent), scene_(scene) {}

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
    syncing_ = false;
}

QStringList SceneBridge::ScenePaths() const {
    QStringList out;
    for (Element* e : scene_.Elements()) out << QString::fromStdString(e->Path());
    return out;
}

}  // namespace tolvane
