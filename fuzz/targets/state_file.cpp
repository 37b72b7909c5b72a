// The state file "NOCAMERADATA" lies in shared storage, where any app or user may change it. Whatever it
// holds, a file the reader accepts, put into the account record and written back by the app's own
// writer, must read back as the same six fields (a five-field file comes back with an empty LastVideo).
#include <string>

#include "app/core/AccountClass.h"
#include "app/core/StateFile.h"
#include "app/main/ManageApp.h"
#include "fuzz_check.h"

using namespace tolvane;
using tolvane::fuzz::Count;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content = fuzz::AsText(data, size);
    const auto fields = ParseStateFile(content);
    FUZZ_CHECK(fields.has_value() == (!content.empty() && Count(content, '|') >= 4));
    if (!fields) return 0;
    FUZZ_CHECK(fields->LastVideo.has_value() == (Count(content, '|') >= 5));

    auto& c = AccountClass::Compte;
    c = AccountClass::Account{};
    c.MacIdUser = fields->MacIdUser;
    c.Country = fields->Country;
    c.City = fields->City;
    c.LaDate = fields->LaDate;
    c.LastUpdate = fields->LastUpdate;
    c.LastVideo = fields->LastVideo.value_or("");
    const std::string written = ManageApp::StateRecord();

    const auto again = ParseStateFile(written);
    FUZZ_CHECK(again && again->LastVideo);
    FUZZ_CHECK(again->MacIdUser == c.MacIdUser && again->Country == c.Country && again->City == c.City);
    FUZZ_CHECK(again->LaDate == c.LaDate && again->LastUpdate == c.LastUpdate &&
               *again->LastVideo == c.LastVideo);
    return 0;
}
