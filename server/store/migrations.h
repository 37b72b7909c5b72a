// The schema migrations, embedded at build time from server/migrations/*.sql (in file-name order).
#pragma once

#include <string_view>
#include <vector>

namespace tolvane::server {

struct Migration {
    int version;  // the number the file name starts with
    std::string_view sql;
};

const std::vector<Migration>& Migrations();

}  // namespace tolvane::server
