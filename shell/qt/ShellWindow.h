#pragma once
// The window: loads the QML of every panel, binds it to the scene through the bridge, and runs the frame
// loop from a 60 Hz timer (or lets a driver run frames, for --commands).

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace tolvane {

class Scene;
class SceneBridge;
class ShellState;

// Where an item bound to an element is drawn, in window units: the part that shows (empty when it is
// scrolled away), its whole size, whether all of it can be seen (within the window and what clips it, or a
// scroll away inside a scrolling area), what kind of item it is ("control", "scroll" for a scrolling text,
// "text" or "surface") and the path of the element the item itself stands for (a button, for its label).
struct DrawnBox {
    bool drawn = false;  // some visible item stands for the element
    QRectF rect;
    QSizeF size;
    bool whole = false;
    QString role;
    QString item;
};

class ShellWindow : public QObject {
    Q_OBJECT
  public:
    ShellWindow(Scene& scene, ShellState& state, QObject* parent = nullptr);
    ~ShellWindow() override;

    // Loads qrc:/Tolvane/Main.qml. False, with `error` set, when the window cannot be made.
    bool Load(QString& error);
    QQuickWindow* Window() const { return window_; }
    SceneBridge& Bridge() { return *bridge_; }

    // One frame of the scene, then every QML item brought up to date.
    void RunFrame();
    // Runs `beforeFrame` and RunFrame 60 times a second until the app asks to quit; then `onQuit` runs.
    void StartFrameTimer(std::function<void()> beforeFrame, std::function<void()> onQuit);

    // A PNG of the window as it is drawn now. False, with `error` set, when it cannot be taken or saved.
    bool Screenshot(const QString& path, QString& error);
    // Where the topmost visible item bound to `path` is drawn.
    DrawnBox Drawn(const QString& path) const;

  private:
    Scene& scene_;
    ShellState& state_;
    std::unique_ptr<SceneBridge> bridge_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
    QTimer frames_;
};

}  // namespace tolvane
