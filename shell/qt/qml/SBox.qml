import QtQuick
import Tolvane

// A plain or image element used as a surface (a backdrop, a mask): its picture when it names one the
// shell has, a calm rounded surface otherwise; shown while the element is active.
Rectangle {
    property string path
    readonly property SceneElement el: Scene.element(path)
    readonly property string drawRole: "surface"
    visible: el.active
    radius: Theme.radius
    color: Theme.surface
    Image {
        anchors.fill: parent
        source: parent.el.pictureUrl
        visible: status === Image.Ready
        fillMode: Image.PreserveAspectCrop
    }
}
