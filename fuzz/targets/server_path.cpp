// The path decoding of list files and the other files under the base path: a GET of any target below it.
// The router answers with a defined status only, and every spelling of a path (here: the decoded name
// percent-encoded again, byte by byte) reaches the same file with the same answer.
#include <string>

#include "fuzz_check.h"
#include "http/form.h"
#include "server_encode.h"
#include "server_fixture.h"

using namespace tolvane;
using namespace tolvane::server;

namespace {

Response Get(const std::string& target) {
    Request r;
    r.method = "GET";
    r.target = target;
    r.peer = "192.0.2.1";
    return fuzz::ServerFixture::Get().Handle(std::move(r));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view below = fuzz::AsText(data, size);
    const Response first = Get("/tolvane/" + std::string(below));
    FUZZ_CHECK(first.status == 200 || first.status == 400 || first.status == 404 || first.status == 405);
    FUZZ_CHECK(!first.contentType.empty() && (first.status != 405 || !first.allow.empty()));

    const auto q = below.find('?');
    const auto name = PercentDecode(below.substr(0, q), false);
    if (!name) return FUZZ_CHECK(first.status == 400), 0;
    const std::string query = q == std::string_view::npos ? "" : std::string(below.substr(q));
    const Response second = Get("/tolvane/" + fuzz::PercentEncode(*name) + query);
    FUZZ_CHECK(second.status == first.status && second.body == first.body);
    return 0;
}
