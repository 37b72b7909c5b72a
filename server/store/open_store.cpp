#include <filesystem>

#include "store/connections.h"
#include "store/sql_store.h"

namespace tolvane::server {

std::unique_ptr<Store> OpenStore(const std::string& url, const std::string& dataDir, int poolSize) {
    if (url.starts_with("postgresql://") || url.starts_with("postgres://")) {
        return std::make_unique<SqlStore>([url] { return ConnectPostgres(url); }, poolSize,
                                          "postgresql " + DescribePostgres(url));
    }
    std::string path = url.starts_with("sqlite:") ? url.substr(7) : url;
    if (path.empty()) {
        if (dataDir.empty()) throw StoreError("no data folder and no store given");
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        if (ec) throw StoreError("cannot create the data folder " + dataDir + ": " + ec.message());
        path = (std::filesystem::path(dataDir) / "tolvane.db").string();
    }
    return std::make_unique<SqlStore>([path] { return ConnectSqlite(path); }, poolSize, "sqlite " + path);
}

}  // namespace tolvane::server
