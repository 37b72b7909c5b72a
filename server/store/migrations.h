// The schema migrations, embedded at build time from server/migrations/*.sql (in file-name order). A file
// named NNN_name.sqlite.sql or NNN_name.postgresql.sql is for that database only; the two files of a
// version then make the same change, each in its database's own way.
#pragma once

#include <string_view>
#include <vector>

namespace tolvane::server {

struct Migration {
    int version;               // the number the file name starts with
    std::string_view dialect;  // "" for both databases, else the SqlConnection::Dialect it is for
    std::string_view sql;
};

const std::vector<Migration>& Migrations();

}  // namespace tolvane::server
