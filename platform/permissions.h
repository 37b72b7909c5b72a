#pragma once
// Runtime permissions. Main thread only.

#include <string>

namespace tolvane {

enum class PermissionResult { Denied, Granted, AskAgainLater };

class Permissions {
  public:
    virtual ~Permissions() = default;
    // Asks for one permission (an Android name such as "android.permission.INTERNET"), showing the
    // platform's dialog when the user has not answered yet. Returns only when the answer is known.
    virtual PermissionResult Request(const std::string& permission) = 0;
};

}  // namespace tolvane
