// PostgreSQL behind SqlConnection, through libpq. Statements are prepared once per connection and run
// with text parameters, so input never becomes SQL.
#include <libpq-fe.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "store/connections.h"
#include "store/store.h"

namespace tolvane::server {
namespace {

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

class PostgresConnection final : public SqlConnection {
  public:
    explicit PostgresConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            throw StoreError("cannot connect to PostgreSQL " + DescribePostgres(url) + ": " + message);
        }
        // Notices ("relation already exists, skipping") are not errors; keep them out of the log.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
    }

    ~PostgresConnection() override { PQfinish(conn_); }

    std::string_view Dialect() const override { return "postgresql"; }
    void Script(std::string_view sql) override { Check(Result(PQexec(conn_, std::string(sql).c_str()))); }

    SqlRows Execute(const SqlStatement& st, std::span<const SqlParam> params) override {
        const std::string name = "s" + std::to_string(st.id);
        if (static_cast<std::size_t>(st.id) >= prepared_.size()) prepared_.resize(st.id + 1, false);
        if (!prepared_[st.id]) {
            Check(Result(PQprepare(conn_, name.c_str(), st.sql, 0, nullptr)));
            prepared_[st.id] = true;
        }
        std::vector<std::string> texts;
        texts.reserve(params.size());
        for (const auto& p : params) {
            if (auto* t = std::get_if<std::string_view>(&p))
                texts.emplace_back(*t);
            else
                texts.push_back(std::to_string(std::get<std::int64_t>(p)));
        }
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (auto& t : texts) {
            values.push_back(t.c_str());
            lengths.push_back(static_cast<int>(t.size()));
        }
        Result r(PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(),
                                lengths.data(), nullptr, 0));
        Check(r);
        SqlRows out;
        const int rows = PQntuples(r.get()), cols = PQnfields(r.get());
        out.rows.reserve(rows);
        for (int i = 0; i < rows; ++i) {
            auto& row = out.rows.emplace_back();
            for (int j = 0; j < cols; ++j)
                row.emplace_back(PQgetvalue(r.get(), i, j), PQgetlength(r.get(), i, j));
        }
        const char* changed = PQcmdTuples(r.get());
        out.changed = changed && *changed ? std::stoll(changed) : 0;
        return out;
    }

    void Begin() override { Script("BEGIN"); }
    void Commit() override { Script("COMMIT"); }
    void Rollback() noexcept override { PQclear(PQexec(conn_, "ROLLBACK")); }
    // Released at the end of the transaction; the number only has to be the same in every server.
    void LockSchema() override { Script("SELECT pg_advisory_xact_lock(7306150231)"); }
    // A plain vacuum only marks the space of deleted rows free: their bytes stay in the table's and the
    // index's pages until new rows happen to overwrite them. A full one writes the rows that are left into
    // new files and removes the old ones, holding the table meanwhile (the links of the open days, a few
    // seconds for millions). The users' rows (an id, its country and a day) are only vacuumed: rewriting
    // millions of them daily would hold every participation up. What PostgreSQL's own log (WAL) holds
    // stays until its segments are recycled after a checkpoint.
    //
    // A full vacuum copies the deleted rows that some running transaction may still see (of any database of
    // the cluster), and says so: it is run again until it copied none, for 10 s at most (a later deletion
    // tries again).
    void Scrub() override {
        std::string said;
        PQsetNoticeProcessor(
            conn_, [](void* to, const char* message) { *static_cast<std::string*>(to) += message; }, &said);
        struct Quiet {
            PGconn* conn;
            ~Quiet() {
                PQsetNoticeProcessor(
                    conn, [](void*, const char*) {}, nullptr);
            }
        } quiet{conn_};
        static const std::regex kKept("[1-9][0-9]* dead row versions cannot be removed yet");
        for (int i = 0;; ++i) {
            said.clear();
            Script("VACUUM (FULL, VERBOSE) participations, contacts");
            if (!std::regex_search(said, kKept)) break;
            if (i == 100)
                throw StoreError("postgresql: deleted rows are still seen by a running transaction");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        Script("VACUUM users");
    }
    // A database that ended the connection (a restart) has sent its farewell and closed the socket; reading
    // what is there, without waiting, shows it.
    bool Healthy() noexcept override {
        if (PQstatus(conn_) != CONNECTION_OK) return false;
        PQconsumeInput(conn_);
        return PQstatus(conn_) == CONNECTION_OK;
    }

  private:
    void Check(const Result& r) {
        const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        throw StoreError(std::string("postgresql: ") +
                         (r ? PQresultErrorMessage(r.get()) : PQerrorMessage(conn_)));
    }

    PGconn* conn_;
    std::vector<bool> prepared_;
};

}  // namespace

std::unique_ptr<SqlConnection> ConnectPostgres(const std::string& url) {
    return std::make_unique<PostgresConnection>(url);
}

std::string DescribePostgres(const std::string& url) {
    // Parse with libpq itself, so that what is logged is what it understood, and never the password.
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    if (!options) {
        PQfreemem(error);
        return "(unreadable PostgreSQL url)";
    }
    std::string host, port, db;
    for (auto* o = options; o->keyword; ++o) {
        if (!o->val) continue;
        std::string key = o->keyword;
        if (key == "host") host = o->val;
        if (key == "port") port = o->val;
        if (key == "dbname") db = o->val;
    }
    PQconninfoFree(options);
    return (host.empty() ? "localhost" : host) + (port.empty() ? "" : ":" + port) + "/" + db;
}

}  // namespace tolvane::server
