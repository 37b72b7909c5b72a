// The two database drivers behind SqlConnection. Both throw StoreError when they cannot connect.
#pragma once

#include <memory>
#include <string>

#include "store/sql.h"

namespace tolvane::server {

// One SQLite database file, shared by every connection to it (and by the thread that copies its log).
class SqliteFile;
std::shared_ptr<SqliteFile> OpenSqliteFile(const std::string& path);
std::unique_ptr<SqlConnection> ConnectSqlite(std::shared_ptr<SqliteFile> file);
// Makes every commit written to the file so far durable, whatever synchronous says. Thread-safe; throws
// StoreError.
void SyncSqliteLog(SqliteFile& file);
std::unique_ptr<SqlConnection> ConnectPostgres(const std::string& url);
// "host:port/database" of a PostgreSQL url, without user or password, for logs.
std::string DescribePostgres(const std::string& url);

}  // namespace tolvane::server
