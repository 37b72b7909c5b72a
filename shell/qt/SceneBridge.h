#pragma once
// The scene as QML sees it: a SceneElement for every path a QML item asks for, refreshed after each frame.
//
// Registered as the QML singleton `Scene` (import Tolvane): `Scene.element("Main/MessageText").text`.

#include <QHash>
#include <QObject>
#include <QString>

#include "shell/qt/SceneElement.h"

namespace tolvane {

class Scene;

class SceneBridge : public QObject {
    Q_OBJECT
public:
    explicit SceneBridge(Scene& scene, QObject* parent = nullptr);

    // The one SceneElement of a path, made on first request and owned by the bridge.
    Q_INVOKABLE tolvane::SceneElement* element(const QString& path);
    // Refreshes every SceneElement from the scene. Called after each frame and after each click or typing.
    void Sync();

    // Paths of every element of the scene, in scene order.
    QStringList ScenePaths() const;

private:
    Scene& scene_;
    QHash<QString, SceneElement*> elements_;
    bool syncing_ = false;
};

}  // namespace tolvane
