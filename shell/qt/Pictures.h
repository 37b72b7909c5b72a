#pragma once
// The pictures the scene names: the shell's own drawings first, then the app's resources as the device
// loads them ("image://device/NAME").

#include <QQuickImageProvider>
#include <QString>
#include <QUrl>

namespace tolvane {

class Device;

// "qrc:/Tolvane/pictures/NAME.png" when the shell has a picture of that name, else the device's picture
// of that name; an empty address for no name (an image element then shows nothing).
QUrl PictureUrl(const QString& name);

// Serves "image://device/NAME" from Device::LoadPicture; a picture the device lacks is an empty image.
class DevicePictures : public QQuickImageProvider {
  public:
    explicit DevicePictures(Device& device)
        : QQuickImageProvider(QQuickImageProvider::Image), device_(device) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  private:
    Device& device_;
};

}  // namespace tolvane
