#pragma once
// Runtime permissions on a desktop: there is no dialog, so every permission is granted unless a setting
// makes the "user" refuse it.

#include <set>
#include <string>

#include "platform/linux/event_sink.h"
#include "platform/permissions.h"

namespace tolvane {

class SettingPermissions : public Permissions {
  public:
    // Each request writes "permission: NAME" to `sink`; the names in `refused` are Denied.
    SettingPermissions(std::set<std::string> refused, EventSink sink)
        : refused_(std::move(refused)), sink_(std::move(sink)) {}

    PermissionResult Request(const std::string& permission) override {
        if (sink_) sink_(event_line::Permission(permission));
        return refused_.count(permission) ? PermissionResult::Denied : PermissionResult::Granted;
    }

  private:
    std::set<std::string> refused_;
    EventSink sink_;
};

}  // namespace tolvane
