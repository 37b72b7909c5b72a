#pragma once
// The scene as QML sees it: a SceneElement for every path a QML item asks for, refreshed after each frame.
//
// Registered as the QML singleton `Scene` (import Tolvane): `Scene.element("Main/MessageText").text`, and
// the translation table for the texts the shell draws itself: `Scene.texts.CP_Video_Skip`.

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "shell/qt/SceneElement.h"

namespace tolvane {

class Scene;

class SceneBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
public:
    explicit SceneBridge(Scene& scene, QObject* parent = nullptr);

    // The one SceneElement of a path, made on first request and owned by the bridge.
    Q_INVOKABLE tolvane::SceneElement* element(const QString& path);
    // Refreshes every SceneElement from the scene, and the texts when the table changed. Called after each
    // frame and after each click or typing.
    void Sync();

    // Every key of the translation table to its text, as the table was at the last Sync; the built-in
    // English for a key the table does not hold yet.
    QVariantMap texts() const { return texts_; }

    // Paths of every element of the scene, in scene order.
    QStringList ScenePaths() const;

signals:
    void textsChanged();

private:
    void ReadTexts();

    Scene& scene_;
    QHash<QString, SceneElement*> elements_;
    bool syncing_ = false;
    QVariantMap texts_;
    unsigned textsRevision_ = 0;
};

}  // namespace tolvane
