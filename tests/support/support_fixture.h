#pragma once
// The support windows (Donate, DonateWeb, the share button) in the test world, the start-up not run:
// every window is inactive, as in the app before the user opens it.

#include <gtest/gtest.h>

#include <string>

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/WebClass.h"
#include "tests/world/TestWorld.h"

namespace tolvane::support_test {

inline constexpr const char* kFallback = "http://fallback.example/tolvane/";
inline constexpr const char* kGameId = "1234567";

class SupportTest : public ::testing::Test, public TestWorld {
  protected:
    SupportTest()
        : TestWorld(kTuesdayNoon, Settings{"https://primary.example/tolvane/", kFallback, kGameId}) {
        LanguageClass::CreateEnglishText();
    }

    const std::string& Popup() const { return AccountClass::Compte.MessagePopupText; }
};

}  // namespace tolvane::support_test
