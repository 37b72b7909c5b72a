/*
 * Hands QML the shell's drawn services as plain QObject pointers and announces a change of pixel
 * ratio.
 */
#include "shell/qt/ShellState.h"

#include "shell/qt/platform/QtRewardedVideo.h"
#include "shell/qt/platform/QtShareSheet.h"
#include "shell/qt/platform/QtToasts.h"
#include "shell/qt/platform/QtWebViews.h"

namespace tolvane {

ShellState::ShellState(QtToasts& toasts, QtShareSheet& share, QtRewardedVideo& video, QtWebViews& webViews,
                       QObject* parent)
    : QObject(parent), toasts_(toasts), share_(share), video_(video), webViews_(webViews) {}

// These conversions to QObject need the complete classes, which the header only declares.
QObject* ShellState::toasts() const { return &toasts_; }
QObject* ShellState::share() const { return &share_; }
QObject* ShellState::video() const { return &video_; }
QObject* ShellState::webViews() const { return &webViews_; }

// A ratio of zero or below keeps the last good one, and an unchanged ratio emits nothing.
void ShellState::SetPixelsPerUnit(double ratio) {
    if (ratio <= 0 || ratio == pixelsPerUnit_) return;
    pixelsPerUnit_ = ratio;
    emit pixelsPerUnitChanged();
}

}  // namespace tolvane
