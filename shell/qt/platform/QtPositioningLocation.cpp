/*
 * Turns the signals of a Qt position source, either the system's or a replayed NMEA log, into a
 * status and a last fix that callers poll. Start moves the status to Initializing, the first valid
 * position to Running, and an error to Failed. Stop makes both signal handlers ignore whatever
 * still arrives.
 */
#include "shell/qt/platform/QtPositioningLocation.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

namespace tolvane {

std::unique_ptr<QtPositioningLocation> QtPositioningLocation::System() {
    QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(nullptr);
    return std::unique_ptr<QtPositioningLocation>(new QtPositioningLocation(source, nullptr));
}

std::unique_ptr<QtPositioningLocation> QtPositioningLocation::NmeaLog(const QString& path, QString& error) {
    auto* file = new QFile(path);
    if (!file->open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read the NMEA log %1: %2").arg(path, file->errorString());
        delete file;
        return nullptr;
    }
    auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
    source->setDevice(file);
    return std::unique_ptr<QtPositioningLocation>(new QtPositioningLocation(source, file));
}

QtPositioningLocation::QtPositioningLocation(QGeoPositionInfoSource* source, QFile* log)
    : source_(source), log_(log) {
    if (log_) log_->setParent(this);
    // With no source nothing is connected, so the status stays Stopped and Start returns at once.
    if (!source_) return;
    source_->setParent(this);
    connect(source_, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
        // A valid position also brings a Failed status back to Running.
        if (!info.isValid() || status_ == LocationStatus::Stopped) return;
        fix_.latitude = static_cast<float>(info.coordinate().latitude());
        fix_.longitude = static_cast<float>(info.coordinate().longitude());
        status_ = LocationStatus::Running;
    });
    connect(source_, &QGeoPositionInfoSource::errorOccurred, this,
            [this](QGeoPositionInfoSource::Error error) {
                // The end of a replayed log is no failure: the last fix stands.
                if (error == QGeoPositionInfoSource::NoError || status_ == LocationStatus::Stopped) return;
                // A log that closes before any valid position still counts as Failed, since the
                // status is then Initializing rather than Running.
                if (error == QGeoPositionInfoSource::ClosedError && status_ == LocationStatus::Running)
                    return;
                status_ = LocationStatus::Failed;
            });
}

QtPositioningLocation::~QtPositioningLocation() = default;

void QtPositioningLocation::Start() {
    // Ignored while updates are already under way; after Stop or a failure it starts the source
    // again, with the old fix kept until a new position replaces it.
    if (!source_ || status_ == LocationStatus::Running || status_ == LocationStatus::Initializing) return;
    status_ = LocationStatus::Initializing;
    source_->startUpdates();
}

void QtPositioningLocation::Stop() {
    if (source_) source_->stopUpdates();
    status_ = LocationStatus::Stopped;
}

}  // namespace tolvane
