// The PostgreSQL server the tests may use, shared by the unit and the HTTP suites.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

namespace tolvane::test {

// The PostgreSQL server of script/with-postgres, or "" when it is not running.
inline std::string PostgresUrl() {
    const char* url = std::getenv("TOLVANE_TEST_PG_URL");
    return url ? url : "";
}

// The same server, another database: postgresql://user@host:port/name[?options] with the name swapped.
inline std::string WithDatabase(const std::string& url, const std::string& db) {
    const auto hostStart = url.find("://") + 3;
    const auto query = url.find('?', hostStart);
    const auto slash = url.find('/', hostStart);
    const std::string rest = query == std::string::npos ? "" : url.substr(query);
    return url.substr(0, slash == std::string::npos || slash > query ? std::min(query, url.size()) : slash) +
           "/" + db + rest;
}

}  // namespace tolvane::test
