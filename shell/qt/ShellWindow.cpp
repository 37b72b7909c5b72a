#include "shell/qt/ShellWindow.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include "platform/scene.h"
#include "shell/qt/Pictures.h"
#include "shell/qt/SceneBridge.h"
#include "shell/qt/ShellState.h"

namespace tolvane {

ShellWindow::ShellWindow(Scene& scene, ShellState& state, QObject* parent)
    : QObject(parent), scene_(scene), state_(state), bridge_(std::make_unique<SceneBridge>(scene)) {}

ShellWindow::~ShellWindow() {
    frames_.stop();
    engine_.reset();  // the QML goes before the bridge it reads
}

namespace {

// The QML singletons of each engine are the objects its window set on it, so that several windows (one
// after another in tests) each see their own scene.
void RegisterTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    qmlRegisterUncreatableType<SceneElement>("Tolvane", 1, 0, "SceneElement",
                                             "an element comes from Scene.element");
    auto fromEngine = [](const char* name) {
        return [name](QQmlEngine* engine, QJSEngine*) -> QObject* {
            QObject* object = engine->property(name).value<QObject*>();
            QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
            return object;
        };
    };
    qmlRegisterSingletonType<SceneBridge>("Tolvane", 1, 0, "Scene", fromEngine("tolvaneScene"));
    qmlRegisterSingletonType<ShellState>("Tolvane", 1, 0, "Shell", fromEngine("tolvaneShell"));
    qmlRegisterSingletonType(QUrl("qrc:/Tolvane/Theme.qml"), "Tolvane", 1, 0, "Theme");
    qmlRegisterSingletonType(QUrl("qrc:/Tolvane/Texts.qml"), "Tolvane", 1, 0, "Texts");
}

}  // namespace

bool ShellWindow::Load(QString& error) {
    RegisterTypes();
    engine_ = std::make_unique<QQmlApplicationEngine>();
    engine_->setProperty("tolvaneScene", QVariant::fromValue<QObject*>(bridge_.get()));
    engine_->setProperty("tolvaneShell", QVariant::fromValue<QObject*>(&state_));
    engine_->addImageProvider("device",
                              new DevicePictures(scene_.GetPlatform().device));  // the engine owns it
    QStringList warnings;
    // Collected for the error text while loading; later warnings go to standard error as usual.
    auto collect = connect(engine_.get(), &QQmlApplicationEngine::warnings, this,
                           [&warnings](const QList<QQmlError>& list) {
                               for (const QQmlError& e : list) warnings << e.toString();
                           });
    engine_->load(QUrl("qrc:/Tolvane/Main.qml"));
    disconnect(collect);
    if (engine_->rootObjects().isEmpty()) {
        error = "the window could not be loaded: " + warnings.join("; ");
        return false;
    }
    window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    if (!window_) {
        error = "the main QML file does not make a window";
        return false;
    }
    auto ratio = [this] { state_.SetPixelsPerUnit(window_->devicePixelRatio()); };
    connect(window_, &QWindow::screenChanged, this, ratio);
    ratio();
    bridge_->Sync();
    return true;
}

void ShellWindow::RunFrame() {
    scene_.RunFrame();
    bridge_->Sync();
}

void ShellWindow::StartFrameTimer(std::function<void()> beforeFrame, std::function<void()> onQuit) {
    frames_.setTimerType(Qt::PreciseTimer);
    frames_.setInterval(1000 / 60);
    connect(&frames_, &QTimer::timeout, this,
            [this, beforeFrame = std::move(beforeFrame), onQuit = std::move(onQuit)] {
                if (beforeFrame) beforeFrame();
                RunFrame();
                if (scene_.GetPlatform().device.QuitRequested()) {
                    frames_.stop();
                    onQuit();
                }
            });
    frames_.start();
}

bool ShellWindow::Screenshot(const QString& path, QString& error) {
    if (!window_) {
        error = "there is no window";
        return false;
    }
    QImage image = window_->grabWindow();
    if (image.isNull()) {
        error = "the window could not be drawn";
        return false;
    }
    if (!image.save(path, "PNG")) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace {

// Whether an item and all its parents are visible and it has a size on screen.
bool Drawn(const QQuickItem* item) {
    if (item->width() <= 0 || item->height() <= 0 || item->opacity() <= 0) return false;
    for (const QQuickItem* p = item; p; p = p->parentItem())
        if (!p->isVisible()) return false;
    return true;
}

void Collect(QQuickItem* item, const QString& path, QQuickItem*& found) {
    for (const char* name : {"path", "labelPath", "scrollPath"}) {
        QVariant v = item->property(name);
        if (v.isValid() && v.toString() == path && Drawn(item))
            found = item;  // later in tree order is on top
    }
    for (QQuickItem* child : item->childItems()) Collect(child, path, found);
}

}  // namespace

DrawnBox ShellWindow::Drawn(const QString& path) const {
    DrawnBox box;
    if (!window_ || path.isEmpty()) return box;
    QQuickItem* found = nullptr;
    Collect(window_->contentItem(), path, found);
    if (!found) return box;
    QRectF whole = found->mapRectToScene(QRectF(0, 0, found->width(), found->height()));
    const QRectF window(0, 0, window_->width(), window_->height());
    auto holds = [](const QRectF& outer, const QRectF& inner) {
        return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner);
    };
    // Whether all of it can be seen: it lies within the window and within every ancestor that clips, except
    // that inside a scrolling area only the area itself must: the rest of its content is a scroll away.
    QRectF measured = whole;
    QRectF shown = whole.intersected(window);
    bool cut = false;
    for (const QQuickItem* p = found->parentItem(); p; p = p->parentItem()) {
        if (!p->clip()) continue;
        QRectF area = p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
        shown = shown.intersected(area);
        if (p->inherits("QQuickFlickable"))
            measured = area;
        else if (!holds(area, measured))
            cut = true;
    }
    box.drawn = true;
    box.rect = shown.isEmpty() ? QRectF() : shown;
    box.size = whole.size();
    box.whole = !cut && holds(window, measured);
    box.role = found->property("drawRole").toString();
    QVariant item = found->property("drawItem");
    box.item = (item.isValid() ? item : found->property("path")).toString();
    return box;
}

}  // namespace tolvane
