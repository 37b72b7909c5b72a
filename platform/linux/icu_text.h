#pragma once
// Text handling on ICU: locale-aware upper-casing and regular expressions whose \w covers every script.

#include <string>

#include "platform/text.h"

namespace tolvane {

class IcuText : public Text {
  public:
    // `locale` is an ICU locale name ("en_US", "fr_FR", "tr_TR"); empty: the process's default locale.
    explicit IcuText(std::string locale = {});
    std::string ToUpper(std::string_view utf8) override;
    bool MatchesWhole(std::string_view pattern, std::string_view text) override;

  private:
    std::string locale_;
};

}  // namespace tolvane
