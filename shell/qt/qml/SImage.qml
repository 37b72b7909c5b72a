import QtQuick
import Tolvane

// An image element: the picture it names, from the shell's pictures.
Image {
    property string path
    readonly property SceneElement el: Scene.element(path)
    readonly property string drawRole: "surface"
    visible: el.active && status === Image.Ready
    source: el.pictureUrl
    fillMode: Image.PreserveAspectFit
    asynchronous: false
    Accessible.role: Accessible.Graphic
    Accessible.name: el.picture
    Accessible.ignored: parent ? !parent.enabled : false
}
