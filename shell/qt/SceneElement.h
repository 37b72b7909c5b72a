#pragma once
// One scene element as QML sees it: its state as properties, and the two ways a person acts on it.
//
// A SceneElement is bound by path ("Main/ButonManifest"), not by pointer, so a QML item can name an element
// that the scene does not have (yet): it then reports exists=false and the item shows nothing. The bridge
// refreshes every SceneElement after each frame; `changed` fires only when something differs.

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>

namespace tolvane {

class Element;
class Scene;

class SceneElement : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(bool exists READ exists NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)  // active in the scene: it and every parent
    Q_PROPERTY(QString text READ text NOTIFY changed)   // a label's text, an input field's text
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(bool clickable READ clickable NOTIFY changed)
    Q_PROPERTY(double value READ value NOTIFY changed)
    Q_PROPERTY(QString picture READ picture NOTIFY changed)     // the picture's name
    Q_PROPERTY(QUrl pictureUrl READ pictureUrl NOTIFY changed)  // empty when we have no such picture
    Q_PROPERTY(int limit READ limit NOTIFY changed)             // character limit in 16-bit units, 0: none
    Q_PROPERTY(int animations READ animations NOTIFY changed)   // times the label's animation was played
    // Offset from the parent's centre in screen pixels, y upwards (zero unless the scene places it).
    Q_PROPERTY(double anchoredX READ anchoredX NOTIFY changed)
    Q_PROPERTY(double anchoredY READ anchoredY NOTIFY changed)

  public:
    SceneElement(Scene& scene, QString path, QObject* parent);

    QString path() const { return path_; }
    bool exists() const { return element_ != nullptr; }
    bool active() const { return active_; }
    QString text() const { return text_; }
    QColor color() const { return color_; }
    bool clickable() const { return clickable_; }
    double value() const { return value_; }
    QString picture() const { return picture_; }
    QUrl pictureUrl() const;
    int limit() const { return limit_; }
    int animations() const { return animations_; }
    double anchoredX() const { return x_; }
    double anchoredY() const { return y_; }

    // A click as a person makes it: the handlers run only if the button is active and clickable.
    Q_INVOKABLE void click();
    // Typing into an input field: the text is clipped to the limit and the change event fires.
    Q_INVOKABLE void type(const QString& text);
    // A person dragging a scrollbar.
    Q_INVOKABLE void setValue(double value);

    // Reads the element's state again; emits `changed` when it differs from what QML has.
    void Refresh();
    Element* element() const { return element_; }

  signals:
    void changed();

  private:
    Scene& scene_;
    QString path_;
    Element* element_ = nullptr;
    bool active_ = false;
    QString text_;
    QColor color_;
    bool clickable_ = false;
    double value_ = 0;
    QString picture_;
    int limit_ = 0;
    int animations_ = 0;
    double x_ = 0, y_ = 0;
};

}  // namespace tolvane
