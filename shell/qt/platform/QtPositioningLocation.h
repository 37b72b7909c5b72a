#pragma once
// Positions from Qt Positioning: the system's position source, or an NMEA log replayed as if a receiver
// sent it. (The fixed position of the demo is platform/linux's FixedLocation.)

#include <QObject>
#include <QString>
#include <memory>

#include "platform/location.h"

class QGeoPositionInfoSource;
class QFile;

namespace tolvane {

class QtPositioningLocation : public QObject, public Location {
    Q_OBJECT
  public:
    // The system's default source; when the system has none, the service counts as switched off.
    static std::unique_ptr<QtPositioningLocation> System();
    // An NMEA log replayed at its own pace; nullptr with `error` set when the file cannot be read.
    static std::unique_ptr<QtPositioningLocation> NmeaLog(const QString& path, QString& error);
    ~QtPositioningLocation() override;

    bool IsEnabledByUser() override { return source_ != nullptr; }
    void Start() override;
    LocationStatus Status() override { return status_; }
    LocationFix LastFix() override { return fix_; }
    void Stop() override;

  private:
    QtPositioningLocation(QGeoPositionInfoSource* source, QFile* log);

    QGeoPositionInfoSource* source_;  // owned (a child of this object), or nullptr
    QFile* log_;                      // owned, the NMEA source reads it
    LocationStatus status_ = LocationStatus::Stopped;
    LocationFix fix_{};
};

}  // namespace tolvane
