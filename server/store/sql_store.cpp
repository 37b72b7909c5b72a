#include "store/sql_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <tuple>

#include "store/migrations.h"
#include "store/statements.h"

namespace tolvane::server {
namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::int64_t ToInt(const std::string& s) {
    try {
        return std::stoll(s);
    } catch (...) {
        throw StoreError("damaged number in the database: " + s);
    }
}

Day ToDay(const std::string& iso) {
    auto d = Day::FromIso(iso);
    if (!d) throw StoreError("damaged day in the database: " + iso);
    return *d;
}

// Contact ids follow the time of arrival, so that messages are mailed in order, with random low bits, so
// that servers sharing one database need not agree on the next one.
std::int64_t NewContactId() {
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    static std::int64_t last = 0;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    std::lock_guard lock(mutex);
    last = std::max<std::int64_t>(last + 1, micros * 1024 + static_cast<std::int64_t>(random() % 1024));
    return last;
}

using CountsAdded = std::map<std::tuple<std::string_view, Day, std::string_view>, std::int64_t>;

// In key order: kCountRows to a statement, and the few left over one by one.
void AddCounts(SqlConnection& c, const CountsAdded& added) {
    const std::size_t grouped = added.size() - added.size() % sql::kCountRows;
    // Each day's text once (a country's rows come day by day); the parameters point into it.
    std::vector<std::string> days;
    days.reserve(added.size());
    std::optional<Day> lastDay;
    std::vector<SqlParam> params;
    params.reserve(4 * sql::kCountRows);
    std::size_t rows = 0;
    for (const auto& [key, n] : added) {
        if (lastDay != std::get<1>(key)) {
            lastDay = std::get<1>(key);
            days.push_back(lastDay->ToIso());
        }
        const SqlParam row[] = {std::get<0>(key), days.back(), std::get<2>(key), n};
        if (++rows > grouped) {
            c.Execute(sql::kAddCount, row);
            continue;
        }
        params.insert(params.end(), std::begin(row), std::end(row));
        if (params.size() == 4 * sql::kCountRows) {
            c.Execute(sql::kAddCounts, params);
            params.clear();
        }
    }
}

// A table read a page at a time in row-id order (SQLite), so that millions of rows are never held at once:
// page(after) returns at most pageSize rows after that row id, each starting with its row id. An empty page
// ends the reading as well.
template <typename Page, typename Each>
void ReadInPages(std::int64_t pageSize, Page&& page, Each&& each) {
    for (std::int64_t after = 0;;) {
        const SqlRows rows = page(after);
        for (const auto& row : rows.rows) each(row);
        if (static_cast<std::int64_t>(rows.rows.size()) < pageSize) return;
        after = ToInt(rows.rows.back().at(0));
    }
}

ContactMessage ToContact(const std::vector<std::string>& row) {
    return {ToInt(row.at(0)), row.at(1), row.at(2), row.at(3), row.at(4).empty() ? 0 : ToInt(row.at(4))};
}

// Rows are written in one order in every batch (by kind, then key), so that two batches committing at once
// never wait on each other's rows in opposite orders. Equal keys keep their order of arrival.
std::vector<std::size_t> WriteOrder(std::span<const WriteOp> ops) {
    std::vector<std::size_t> order(ops.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto key = [&](std::size_t i) {
        return std::visit(Overloaded{[](const NewUser& u) {
                                         return std::pair<int, std::string_view>{0, u.id};
                                     },
                                     [](const Participation& p) {
                                         return std::pair<int, std::string_view>{1, p.user};
                                     },
                                     [](const ContactMessage&) {
                                         return std::pair<int, std::string_view>{2, {}};
                                     },
                                     [](const Forget&) {
                                         return std::pair<int, std::string_view>{3, {}};
                                     }},
                          ops[i]);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    return order;
}

// A user is kept with a day, never a second: the second would say when a person acted.
std::int64_t DayOf(std::int64_t unixSeconds) { return unixSeconds - unixSeconds % 86400; }

// A registration of a known id: the user is still used, so it is kept for longer.
WriteOutcome UserSeen(SqlConnection& c, const NewUser& u) {
    c.Run(sql::kSeeUser, {u.id, DayOf(u.createdAt)});
    return WriteOutcome::UserExisted;
}

// Every allowance row a new id takes: its client's prefix's and each wider prefix's.
std::vector<std::string> AllowanceKeys(const NewUser& u) {
    std::vector<std::string> keys{u.allowanceKey};
    for (const auto& w : u.wider) keys.push_back(w.key);
    return keys;
}

void GiveBack(SqlConnection& c, const std::vector<std::string>& keys, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) c.Run(sql::kGiveBackAllowance, {keys[k]});
}

// The allowances of the new ids, before any user row: every row the batch takes is refilled (and so
// locked) in the order of its key, so that batches of several servers lock the same rows in the same
// order. An id that exists costs nothing; a new one takes one from its client's prefix and from each wider
// prefix, or from none when one of them is spent. Gives the outcome of each new id decided here (it
// existed, or an allowance is used up); the others are written.
std::vector<std::optional<WriteOutcome>> TakeAllowances(SqlConnection& c, std::span<const WriteOp> ops,
                                                        const std::vector<std::size_t>& order) {
    std::vector<std::optional<WriteOutcome>> decided(ops.size());
    std::vector<std::size_t> limited;
    std::map<std::string, std::pair<std::int64_t, int>> rows;  // key: (time, per hour)
    for (const std::size_t i : order) {
        const auto* u = std::get_if<NewUser>(&ops[i]);
        if (!u || u->perHour <= 0) continue;
        if (!c.Run(sql::kUserExists, {u->id}).rows.empty()) {
            decided[i] = UserSeen(c, *u);
            continue;
        }
        limited.push_back(i);
        rows.try_emplace(u->allowanceKey, u->createdAt, u->perHour);
        for (const auto& w : u->wider) rows.try_emplace(w.key, u->createdAt, w.perHour);
    }
    for (const auto& [key, row] : rows)
        c.Run(sql::kRefillAllowance, {key, row.first, std::int64_t{row.second}});
    for (const std::size_t i : limited) {
        const auto keys = AllowanceKeys(std::get<NewUser>(ops[i]));
        std::size_t taken = 0;
        while (taken < keys.size() && c.Run(sql::kTakeAllowance, {keys[taken]}).changed > 0) ++taken;
        if (taken < keys.size()) {
            GiveBack(c, keys, taken);
            decided[i] = WriteOutcome::UserRefused;
        }
    }
    return decided;
}

// A new id whose allowances were taken (or that needs none).
WriteOutcome WriteUser(SqlConnection& c, const NewUser& u) {
    if (c.Run(sql::kInsertUser, {u.id, u.country, DayOf(u.createdAt)}).changed > 0)
        return WriteOutcome::UserCreated;
    // Made meanwhile by another batch: what this one took is not used.
    if (u.perHour > 0) {
        const auto keys = AllowanceKeys(u);
        GiveBack(c, keys, keys.size());
    }
    return UserSeen(c, u);
}

WriteOutcome WriteContact(SqlConnection& c, const ContactMessage& m) {
    c.Run(sql::kInsertContact, {m.receivedAt, m.sender, m.subject, m.message, NewContactId()});
    return WriteOutcome::Stored;
}

// The participations of one batch: none on a closed day, one per user and day, and their counts added up.
class ParticipationWriter {
  public:
    // book: who took part on each open day when the store keeps the once-per-day rule itself, else null.
    ParticipationWriter(SqlConnection& c, std::string closedBefore, DayUsers* book, const IdSet& knownUsers)
        : c_(c), closedBefore_(std::move(closedBefore)), book_(book), knownUsers_(knownUsers) {}

    WriteOutcome Write(const Participation& p) {
        // A batch's participations nearly all fall on one day: its text is made once.
        if (lastDay_ != p.day) {
            lastDay_ = p.day;
            day_ = p.day.ToIso();
            dayUsers_ = book_ ? &(*book_)[day_] : nullptr;
        }
        // Its user's link to that day may be gone: storing it could count the user twice.
        if (day_ < closedBefore_) return WriteOutcome::DayClosed;
        const WriteOutcome outcome = dayUsers_ ? ByBook(p) : ByKey(p);
        if (outcome == WriteOutcome::Saved) ++added_[{p.country, p.day, p.city}];
        return outcome;
    }
    // Counts are added once per (country, day, city) and batch, not once per participation.
    const CountsAdded& added() const { return added_; }

  private:
    WriteOutcome ByBook(const Participation& p) {
        // Nothing in the database keeps a second row out: the book does.
        if (dayUsers_->Has(p.user)) return WriteOutcome::AlreadySaved;
        if (knownUsers_.Has(p.user))
            c_.Run(sql::kAppendParticipation, {p.user, day_, p.country, p.city});
        else if (c_.Run(sql::kInsertParticipation, {p.user, day_, p.country, p.city}).changed == 0)
            return WriteOutcome::UnknownUser;
        dayUsers_->Add(p.user);
        return WriteOutcome::Saved;
    }
    WriteOutcome ByKey(const Participation& p) {
        if (c_.Run(sql::kInsertParticipation, {p.user, day_, p.country, p.city}).changed > 0)
            return WriteOutcome::Saved;
        return c_.Run(sql::kUserExists, {p.user}).rows.empty() ? WriteOutcome::UnknownUser
                                                               : WriteOutcome::AlreadySaved;
    }

    SqlConnection& c_;
    const std::string closedBefore_;  // participations on days before it are refused (ISO)
    DayUsers* const book_;
    const IdSet& knownUsers_;
    std::optional<Day> lastDay_;
    std::string day_;
    IdSet* dayUsers_ = nullptr;
    CountsAdded added_;
};

}  // namespace

SqlStore::SqlStore(ConnectionPool::Factory factory, int poolSize, std::string description,
                   OncePerDay oncePerDay, std::function<void()> syncLog, std::chrono::milliseconds retryFor,
                   bool migrate)
    : pool_(std::move(factory), poolSize),
      description_(std::move(description)),
      syncLog_(std::move(syncLog)),
      retryFor_(retryFor),
      // With the rule in memory, a batch's body changes the book as it writes: run again, it would find
      // its own participations there.
      retryBeforeCommit_(!oncePerDay.inMemory()),
      oncePerDay_(std::move(oncePerDay)) {
    if (migrate) Migrate();
}

SqlStore::~SqlStore() {
    stopReading_ = true;
    if (usersReader_.joinable()) usersReader_.join();
}

SqlRows SqlStore::ReadOnce(const SqlStatement& statement, std::initializer_list<SqlParam> params) {
    auto c = pool_.Take();
    try {
        return c->Run(statement, params);
    } catch (...) {
        c.Discard();
        throw;
    }
}

SqlStore::LogPosition SqlStore::Log() {
    const SqlRows r = ReadOnce(sql::kLogPosition, {});
    // "X/Y": the high and the low 32 bits in hexadecimal. None yet (a replica that has replayed nothing)
    // is the start.
    const std::string& text = r.rows.at(0).at(1);
    LogPosition position{r.rows.at(0).at(0) == "true", 0};
    if (text.empty()) return position;
    unsigned high = 0, low = 0;
    char slash = 0;
    if (std::sscanf(text.c_str(), "%x%c%x", &high, &slash, &low) != 3 || slash != '/')
        throw StoreError("damaged log position from the database: " + text);
    position.at = std::uint64_t{high} << 32 | low;
    return position;
}

std::optional<std::uint64_t> SqlStore::SizeBytes() {
    auto c = pool_.Take();
    try {
        const auto& statement = c->Dialect() == "sqlite" ? sql::kSqliteSize : sql::kPostgresSize;
        return static_cast<std::uint64_t>(ToInt(c->Run(statement, {}).rows.at(0).at(0)));
    } catch (...) {
        c.Discard();
        throw;
    }
}

void SqlStore::ReadKnownUsers(std::uint64_t generation) {
    struct Done {
        std::atomic<bool>& done;
        ~Done() { done = true; }
    } done{usersRead_};
    IdSet users;
    constexpr std::int64_t kPage = 20000;
    try {
        // A short read for each page, so that the log can start again at its beginning meanwhile.
        ReadInPages(
            kPage,
            [&](std::int64_t after) {
                return stopReading_ ? SqlRows{} : ReadOnce(sql::kUsersPage, {after, kPage});
            },
            [&](const std::vector<std::string>& row) { users.Add(row.at(1)); });
        if (stopReading_) return;
        std::lock_guard lock(bookMutex_);
        // Users deleted meanwhile may be among those read.
        if (generation == usersGeneration_) knownUsers_ = std::move(users);
    } catch (const std::exception& e) {
        // Only a shortcut is lost: every user is looked up in the database instead.
        std::fprintf(stderr, "tolvane-server: cannot read the known users (%s); looking each one up\n",
                     e.what());
    }
}

template <typename Body>
auto SqlStore::InTransaction(Body&& body, bool syncCommit) {
    const auto deadline = std::chrono::steady_clock::now() + retryFor_;
    for (int attempt = 0;; ++attempt) {
        std::optional<ConnectionPool::Lease> c;
        bool begun = false, committing = false;
        try {
            c.emplace(pool_.Take());
            (*c)->SyncEachCommit(syncCommit);
            (*c)->Begin();
            begun = true;
            auto result = body(**c);
            committing = true;
            (*c)->Commit();
            return result;
        } catch (const StoreError&) {
            // Tried again on a new connection when nothing of the transaction can have been applied: it
            // could not begin (a database restarting refuses connections for a moment), or, when nothing in
            // memory follows what the body wrote, it failed before the commit was sent (its connection ended
            // by the restart, whose error may come before the connection is seen closed, or a deadlock the
            // database broke). A commit that failed is never tried again: it may have been applied. The
            // first retry is at once, as a connection the database closed is only found so when used; then
            // until the deadline.
            const bool again = !begun || (!committing && retryBeforeCommit_);
            if (c && c->valid()) {
                if (begun) (*c)->Rollback();
                c->Discard();
            }
            const auto now = std::chrono::steady_clock::now();
            if (!again || (attempt > 0 && now >= deadline)) throw;
            // The other idle connections most likely died with this one.
            pool_.DropIdle();
            if (attempt > 0)
                std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                    std::chrono::milliseconds(20), deadline - now));
        } catch (...) {
            if (c && c->valid()) {
                if (begun) (*c)->Rollback();
                c->Discard();
            }
            throw;
        }
    }
}

void SqlStore::Migrate() {
    InTransaction([this](SqlConnection& c) {
        c.LockSchema();
        c.Script(sql::kCreateMigrationTable);
        std::set<std::int64_t> done;
        for (auto& row : c.Run(sql::kMigrationVersions, {}).rows) done.insert(ToInt(row.at(0)));
        for (const auto& m : Migrations()) {
            if (done.count(m.version) || (!m.dialect.empty() && m.dialect != c.Dialect())) continue;
            // A change to a store that holds data may rewrite a table (a minute for millions of rows), during
            // which the server answers nothing: say why.
            if (!done.empty())
                std::fprintf(stderr, "tolvane-server: updating %s to schema version %d\n",
                             description_.c_str(), m.version);
            c.Script(m.sql);
            c.Run(sql::kAddMigration, {std::int64_t{m.version}});
        }
        return 0;
    });
}

std::vector<WriteOutcome> SqlStore::CommitBatch(std::span<const WriteOp> ops) { return Apply(ops, true); }

std::vector<WriteOutcome> SqlStore::CommitBatchBeforeSync(std::span<const WriteOp> ops) {
    return Apply(ops, !syncLog_);
}

void SqlStore::Sync() {
    if (syncLog_) syncLog_();
}

std::vector<WriteOutcome> SqlStore::Apply(std::span<const WriteOp> ops, bool syncCommit) {
    const std::vector<std::size_t> order = WriteOrder(ops);
    std::unique_lock<std::mutex> bookLock;
    if (oncePerDay_.inMemory()) {
        bookLock = std::unique_lock(bookMutex_);
        // Read at the first batch, and again once the users read last time are no longer all there.
        if (!usersReader_.joinable() || (usersRead_ && readGeneration_ != usersGeneration_)) {
            if (usersReader_.joinable()) usersReader_.join();  // it has ended: it holds no lock
            usersRead_ = false;
            readGeneration_ = usersGeneration_;
            usersReader_ = std::thread([this, g = usersGeneration_] { ReadKnownUsers(g); });
        }
    }
    bool participations = false;
    for (const auto& op : ops) {
        if (const auto* f = std::get_if<Forget>(&op)) ForgetBefore(*f);
        participations = participations || std::holds_alternative<Participation>(op);
    }
    try {
        return ApplyInTransaction(ops, order, participations, syncCommit);
    } catch (...) {
        // The database may hold less than the book says: read it again at the next batch.
        if (participations) book_.reset();
        throw;
    }
}

void SqlStore::ForgetBefore(const Forget& f) {
    // A Forget first closes its days in a short transaction of its own. That waits for the batches that
    // read the day before (each reads it under a shared lock, before any other row), and every batch after
    // it refuses participations for those days; so the deletion itself waits for no batch, and no batch of
    // participations waits for the deletion of a whole day. The deletion then runs in a transaction of
    // its own as well, holding no row of the batch's other writes: a batch of new ids that waited on such
    // a row while the deletion waited on one of its allowances would never end (PostgreSQL aborts one).
    std::lock_guard forgetting(forgetMutex_);  // several writers could each take a Forget
    const std::string firstOpen = f.firstOpenDay.ToIso();
    InTransaction([&](SqlConnection& c) { return c.Run(sql::kRaiseForgotten, {firstOpen}).changed; });
    // The users are seen and deleted once per day that closes: who took part is read from the whole table.
    const bool usersDue = firstOpen > usersSeenTo_;
    const std::int64_t deleted = InTransaction([&](SqlConnection& c) {
        std::int64_t people = 0;  // rows deleted that said something about someone
        if (usersDue) c.Run(sql::kSeeClosedDays, {firstOpen, f.seenDay});
        // Without a key, the deletion reads the whole table, and it comes once a minute. Once it has
        // deleted the links before a day, none comes back (the day is closed): it is read again only for
        // a later day.
        if (!oncePerDay_.inMemory() || firstOpen > forgottenBefore_)
            people += c.Run(sql::kForgetParticipations, {firstOpen}).changed;
        if (usersDue) {
            c.Run(sql::kSeeUnseenInOpenDays, {f.usersSeenBefore, f.seenDay});
            const std::int64_t users = c.Run(sql::kForgetUsers, {f.usersSeenBefore}).changed;
            if (users > 0 && oncePerDay_.inMemory()) ForgetKnownUsers();
            people += users;
        }
        people += c.Run(sql::kForgetContacts, {f.handedBefore}).changed;
        c.Run(sql::kForgetAllowances, {f.allowancesBefore});
        return people;
    });
    usersSeenTo_ = std::max(usersSeenTo_, firstOpen);
    if (oncePerDay_.inMemory()) forgottenBefore_ = std::max(forgottenBefore_, firstOpen);
    if (book_) book_->erase(book_->begin(), book_->lower_bound(firstOpen));
    // What was deleted must not stay readable in the files (free pages, the log): the allowances' rows
    // hold only keyed hashes and do not count.
    scrubDue_ = scrubDue_ || deleted > 0;
    if (!scrubDue_) return;
    try {
        auto c = pool_.Take();
        try {
            c->Scrub();
        } catch (...) {
            c.Discard();
            throw;
        }
        scrubDue_ = false;
    } catch (const StoreError& e) {
        // Tried again at the next deletion; the rows themselves are gone.
        std::fprintf(stderr, "tolvane-server: cannot clear deleted rows from the store's files yet (%s)\n",
                     e.what());
    }
}

void SqlStore::ForgetKnownUsers() {
    ++usersGeneration_;
    knownUsers_ = IdSet{};
}

std::vector<WriteOutcome> SqlStore::ApplyInTransaction(std::span<const WriteOp> ops,
                                                       const std::vector<std::size_t>& order,
                                                       bool participations, bool syncCommit) {
    return InTransaction(
        [&](SqlConnection& c) {
            const std::string closedBefore =
                participations ? c.Run(sql::kForgottenBefore, {}).rows.at(0).at(0) : std::string();
            if (participations && oncePerDay_.inMemory() && !book_) ReadBook(c, closedBefore);
            const auto allowed = TakeAllowances(c, ops, order);
            ParticipationWriter participating(c, closedBefore, book_ ? &*book_ : nullptr, knownUsers_);
            std::vector<WriteOutcome> out(ops.size());
            for (const std::size_t i : order)
                out[i] = std::visit(
                    Overloaded{
                        [&](const NewUser& u) { return allowed[i] ? *allowed[i] : WriteUser(c, u); },
                        [&](const Participation& p) { return participating.Write(p); },
                        [&](const ContactMessage& m) { return WriteContact(c, m); },
                        [&](const Forget&) { return WriteOutcome::Forgotten; },  // by ForgetBefore
                    },
                    ops[i]);
            AddCounts(c, participating.added());
            return out;
        },
        syncCommit);
}

void SqlStore::ReadBook(SqlConnection& c, const std::string& closedBefore) {
    oncePerDay_.Claim();  // taken again at each reading: the lock's holder gets it at once
    book_.emplace();
    constexpr std::int64_t kPage = 50000;
    ReadInPages(
        kPage,
        [&](std::int64_t after) {
            return c.Run(sql::kOpenDayUsers, {after, closedBefore, kPage});
        },
        [&](const std::vector<std::string>& row) { (*book_)[row.at(1)].Add(row.at(2)); });
}

std::vector<CountRow> SqlStore::LoadCounts(std::optional<DayRange> range) {
    const SqlRows r = range ? ReadOnce(sql::kCountsRange, {range->first.ToIso(), range->last.ToIso()})
                            : ReadOnce(sql::kCountsAll, {});
    std::vector<CountRow> out;
    out.reserve(r.rows.size());
    for (auto& row : r.rows) out.push_back({row.at(0), ToDay(row.at(1)), row.at(2), ToInt(row.at(3))});
    return out;
}

PublishedData SqlStore::LoadPublished() {
    // One transaction, so that a country and its days are read from the same state.
    return InTransaction([](SqlConnection& c) {
        PublishedData data;
        std::map<std::string, PublishedCountry> byName;
        for (auto& row : c.Run(sql::kCountries, {}).rows) byName[row.at(0)].name = row.at(0);
        for (auto& row : c.Run(sql::kDays, {}).rows) {
            auto it = byName.find(row.at(0));
            if (it != byName.end()) it->second.days.push_back(ToDay(row.at(1)));
        }
        std::map<std::string, std::vector<std::pair<std::int64_t, std::string>>> cities;
        for (auto& row : c.Run(sql::kCities, {}).rows)
            cities[row.at(0)].push_back({ToInt(row.at(2)), row.at(1)});
        for (auto& row : c.Run(sql::kSimulated, {}).rows) {
            auto it = byName.find(row.at(0));
            if (it != byName.end())
                it->second.simulated[ToDay(row.at(1))].push_back({row.at(2), ToInt(row.at(3))});
        }
        for (auto& row : c.Run(sql::kSettings, {}).rows) data.settings[row.at(0)] = row.at(1);
        for (auto& [name, country] : byName) {
            std::sort(country.days.begin(), country.days.end());
            auto& lines = cities[name];
            std::sort(lines.begin(), lines.end());
            for (auto& [pos, line] : lines) country.cities.push_back(line);
            data.countries.push_back(std::move(country));
        }
        return data;
    });
}

bool SqlStore::Publish(const AdminChange& change) {
    return InTransaction([&](SqlConnection& c) {
        return std::visit(
            Overloaded{
                [&](const admin::AddCountry& a) { return c.Run(sql::kAddCountry, {a.name}).changed > 0; },
                [&](const admin::RemoveCountry& a) {
                    c.Run(sql::kDeleteCountryDays, {a.name});
                    c.Run(sql::kDeleteCountryCities, {a.name});
                    c.Run(sql::kDeleteCountrySimulated, {a.name});
                    return c.Run(sql::kDeleteCountry, {a.name}).changed > 0;
                },
                [&](const admin::AddDay& a) {
                    return c.Run(sql::kAddDay, {a.country, a.day.ToIso()}).changed > 0;
                },
                [&](const admin::RemoveDay& a) {
                    return c.Run(sql::kDeleteDay, {a.country, a.day.ToIso()}).changed > 0;
                },
                [&](const admin::AddCity& a) {
                    auto pos = ToInt(c.Run(sql::kNextCityPosition, {a.country}).rows.at(0).at(0));
                    return c.Run(sql::kAddCity, {a.country, a.line, pos}).changed > 0;
                },
                [&](const admin::RemoveCity& a) {
                    return c.Run(sql::kDeleteCity, {a.country, a.line}).changed > 0;
                },
                [&](const admin::SetSimulation& a) {
                    const std::string day = a.day.ToIso();
                    c.Run(sql::kDeleteSimulated, {a.country, day});
                    for (const auto& [city, n] : a.figures)
                        c.Run(sql::kAddSimulated, {a.country, day, city, n});
                    return true;
                },
                [&](const admin::RemoveSimulation& a) {
                    return c.Run(sql::kDeleteSimulated, {a.country, a.day.ToIso()}).changed > 0;
                },
                [&](const admin::SetSetting& a) {
                    c.Run(sql::kSetSetting, {a.name, a.value});
                    return true;
                },
            },
            change);
    });
}

std::vector<ContactMessage> SqlStore::ReadContacts(int limit, std::int64_t now) {
    return InTransaction([&](SqlConnection& c) {
        std::vector<ContactMessage> out;
        for (auto& row : c.Run(sql::kContacts, {std::int64_t{limit}}).rows) out.push_back(ToContact(row));
        for (const auto& m : out)
            if (m.id != 0) c.Run(sql::kHandContact, {now, m.id});
        return out;
    });
}

std::optional<ContactMessage> SqlStore::ClaimUnmailed(std::int64_t now, std::int64_t holdUntil) {
    return InTransaction([&](SqlConnection& c) -> std::optional<ContactMessage> {
        // Another server's mailer may take the same message first; then the next one is tried.
        for (auto& row : c.Run(sql::kUnmailed, {now, std::int64_t{8}}).rows) {
            ContactMessage m = ToContact(row);
            if (c.Run(sql::kClaimContact, {holdUntil, m.id, now}).changed > 0) return m;
        }
        return std::nullopt;
    });
}

void SqlStore::MarkMailed(std::int64_t id, std::int64_t now) {
    InTransaction([&](SqlConnection& c) { return c.Run(sql::kHandContact, {now, id}).changed; });
}

}  // namespace tolvane::server
