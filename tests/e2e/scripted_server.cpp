#include "tests/e2e/scripted_server.h"

#include "protocol/geo.h"

namespace tolvane::e2e {

std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    if (body.empty()) return out;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        std::size_t eq = pair.find('=');
        out.emplace_back(test::PercentDecode(pair.substr(0, eq), true),
                         eq == std::string::npos ? "" : test::PercentDecode(pair.substr(eq + 1), true));
        start = end + 1;
    }
    return out;
}

std::string GeoReply(const std::string& city) {
    return protocol::WriteGeoAnswer(48.85661, 2.352222, {"FR", "France", city, city});
}

std::string Recorded::Field(const std::string& name) const {
    // With a repeated name the first value wins; an absent name and an empty value both give "".
    for (auto& [k, v] : form)
        if (k == name) return v;
    return {};
}

// Keeps the order and any duplicates of the body, so a test can compare the exact sequence sent.
std::vector<std::string> Recorded::Fields() const {
    std::vector<std::string> out;
    for (auto& [k, v] : form) out.push_back(k + "=" + v);
    return out;
}

std::string ScriptedServer::Base() const { return http_.Url("/"); }

void ScriptedServer::Route(const std::string& path, CannedReply reply) {
    http_.Route(path, reply.status, std::move(reply.body), "Content-Type: text/plain; charset=utf-8\r\n");
}

std::vector<Recorded> ScriptedServer::Requests() const {
    std::vector<Recorded> out;
    for (const auto& r : http_.Received()) {
        Recorded& one = out.emplace_back(Recorded{r.method, r.path, r.target, {}});
        if (r.method == "POST") one.form = DecodeForm(r.body);
    }
    return out;
}

int ScriptedServer::Count(const std::string& path) const {
    int n = 0;
    for (const auto& r : http_.Received()) n += r.path == path;
    return n;
}

Recorded ScriptedServer::Last(const std::string& path) const {
    const auto all = Requests();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->path == path) return *it;
    return {};
}

}  // namespace tolvane::e2e
