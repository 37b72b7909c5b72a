#include "shell/qt/Pictures.h"

#include <QFile>
#include <QImage>

#include "platform/device.h"

namespace tolvane {

QUrl PictureUrl(const QString& name) {
    if (name.isEmpty()) return {};
    // A name that could climb out of the pictures folder is only looked up among the device's pictures.
    bool plain = !name.contains('/') && !name.contains('\\') && !name.contains("..");
    const QString resource = QStringLiteral(":/Tolvane/pictures/") + name + QStringLiteral(".png");
    if (plain && QFile::exists(resource)) return QUrl(QStringLiteral("qrc") + resource);
    QUrl url(QStringLiteral("image://device/"));
    url.setPath(QStringLiteral("/") + name);
    return url;
}

QImage DevicePictures::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    std::optional<Picture> p = device_.LoadPicture(id.toStdString());
    QImage image;
    if (p && p->width > 0 && p->height > 0 &&
        p->rgb.size() == static_cast<std::size_t>(p->width) * static_cast<std::size_t>(p->height) * 3) {
        // The picture's rows are tightly packed RGB; copy() detaches from the buffer that goes away.
        image = QImage(p->rgb.data(), p->width, p->height, p->width * 3, QImage::Format_RGB888).copy();
    }
    if (size) *size = image.size();
    if (!image.isNull() && requestedSize.isValid())
        image = image.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace tolvane
