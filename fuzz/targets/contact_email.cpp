// The contact form's address check: whatever the user types or pastes, the check answers (the regular
// expression must not blow up on it), and an address it accepts holds exactly one "@" with something on
// both sides and no blank.
#include <optional>
#include <string>

#include "app/info/ManageContacts.h"
#include "fuzz_check.h"
#include "platform/linux/icu_text.h"

using namespace tolvane;
using tolvane::fuzz::Count;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static IcuText text("en_US");
    const std::string typed(fuzz::AsText(data, size));
    if (!ManageContacts::VerifyEmail(text, typed)) return 0;
    const auto at = typed.find('@');
    FUZZ_CHECK(Count(typed, '@') == 1 && at > 0 && at + 1 < typed.size());
    FUZZ_CHECK(typed.find_first_of(" \t\r\n") == std::string::npos);
    return 0;
}
