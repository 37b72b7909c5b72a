// The two database drivers behind SqlConnection. Both throw StoreError when they cannot connect.
#pragma once

#include <memory>
#include <string>

#include "store/sql.h"

namespace tolvane::server {

std::unique_ptr<SqlConnection> ConnectSqlite(const std::string& path);
std::unique_ptr<SqlConnection> ConnectPostgres(const std::string& url);
// "host:port/database" of a PostgreSQL url, without user or password, for logs.
std::string DescribePostgres(const std::string& url);

}  // namespace tolvane::server
