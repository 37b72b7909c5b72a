// The result names of share.h.

#include "platform/share.h"

namespace tolvane {

std::string ShareResultName(ShareResult result) {
    switch (result) {
        case ShareResult::Shared:
            return "Shared";
        case ShareResult::NotShared:
            return "NotShared";
        case ShareResult::Unknown:
            break;
    }
    return "Unknown";
}

}  // namespace tolvane
