#pragma once
// The scene as QML sees it: a SceneElement for every path a QML item asks for, refreshed after each frame.
//
// Registered as the QML singleton `Scene` (import Tolvane): `Scene.element("Main/MessageText").text`, and
// the translation table for the texts the shell draws itself: `Scene.texts.CP_Video_Skip`.

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "platform/busy_button.h"
#include "shell/qt/SceneElement.h"

namespace tolvane {

class Scene;

class SceneBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    // The button a person pressed while what it asked for is still on its way (see BusyButton). Empty when
    // nothing is awaited.
    Q_PROPERTY(QString busyPath READ busyPath NOTIFY busyChanged)
    // Today as the calendar's header writes its month ("SEPTEMBER 2021") and today's day of the month.
    Q_PROPERTY(QString todayHeader READ todayHeader NOTIFY todayChanged)
    Q_PROPERTY(int todayDay READ todayDay NOTIFY todayChanged)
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

    // A person pressed the button at `path` and the scene took the press (by pointer, keyboard or a
    // command line).
    void Pressed(const QString& path);
    QString busyPath() const { return QString::fromStdString(busy_.Path()); }
    QString todayHeader() const { return todayHeader_; }
    int todayDay() const { return todayDay_; }

  signals:
    void textsChanged();
    void busyChanged();
    void synced();  // after every Sync: what QML places by the scene's items may follow
    void todayChanged();

  private:
    void ReadTexts();
    void RefreshBusy();
    void RefreshToday();

    Scene& scene_;
    BusyButton busy_;
    QString todayHeader_;
    int todayDay_ = 0;
    int todayKey_ = 0;
    QHash<QString, SceneElement*> elements_;
    bool syncing_ = false;
    QVariantMap texts_;
    unsigned textsRevision_ = 0;
};

}  // namespace tolvane
