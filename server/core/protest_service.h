// The rules of honest counting, in one place: who may register, which participation counts, what the
// counts are. Handlers only decode requests and encode these results; they decide nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/allowance.h"
#include "core/batch_writer.h"
#include "core/catalog.h"
#include "core/count_book.h"
#include "core/day_figures.h"
#include "core/mailer.h"
#include "metrics/metrics.h"

namespace tolvane::server {

// Upper bounds of the fields, in bytes. Generous next to what the app sends, small next to abuse.
struct FieldLimits {
    static constexpr std::size_t kUserId = 64;
    static constexpr std::size_t kName = 120;  // a country or a city
    static constexpr std::size_t kEmail = 254;
    static constexpr std::size_t kSubject = 200;  // a longer subject is cut to it, not refused
    static constexpr std::size_t kMessage = 4000;
};

// A country or city name the server accepts: 1 to kName bytes of UTF-8, not blank, with no control
// character and none of the separators of the reply formats ("|", ":", "[").
bool GoodName(std::string_view name);

// What clients may do per hour: new user ids per client, contact messages per client, per network (the
// wider prefix a client's lies in) and from all clients together. The messages are stored, so without a
// bound anyone could fill the disk; the mail is bounded apart, by the mailer's rate, so that nobody's
// flood can use up what everyone else may send.
struct Allowances {
    SharedAllowance newUsers;
    Allowance& contacts;
    Allowance& contactNetworks;
    Allowance& allContacts;
};

// What the service counts while the server is watched: every answer by what was asked and its result
// (indexed by ProtestService::Result), and every refusal by the allowance that made it.
struct ServiceMetrics {
    enum Asked { kRegistration, kParticipation, kContact, kAsked };
    enum Refusal { kNewUsers, kContactsPerClient, kContactsPerNetwork, kContactsStored, kRefusals };
    static constexpr std::size_t kResults = 5;
    metrics::Counter answers[kAsked][kResults];
    metrics::Counter refusals[kRefusals];
};

class ProtestService {
  public:
    enum class Result { Saved, NotSaved, NotSavedUser, AlreadySaved, Failed };  // Failed: the store failed
    using Reply = std::function<void(Result)>;  // runs on a writer thread or at once
    // "saved", "not_saved", …: the result as the metrics name it.
    static const char* ResultName(Result result);

    // metrics, when given, must outlive the service.
    ProtestService(CatalogCache& catalog, CountBook& counts, BatchWriter& writer, Allowances allowances,
                   Mailer& mailer, ServerClock clock, ServiceMetrics* metrics = nullptr);

    // A new user id, from a client address. Saved also when the id was known already.
    void Register(std::string_view user, std::string_view country, const std::string& client, Reply reply);
    // The day's participation. Saved only once per user and day, in an open country, on one of its protest
    // days, and within one day of the server's own date.
    void Participate(std::string_view user, std::string_view country, std::string_view city,
                     std::string_view date, Reply reply);
    // Stored first, then mailed when a mail command is set, less its control characters other than line
    // breaks and tabs, the subject on one line and cut to kSubject bytes. NotSaved for a refused field (an
    // address that cannot be one, an empty field, text that is not UTF-8, a message over kMessage bytes),
    // and past the client's, its network's or everyone's allowance.
    void Contact(std::string_view from, std::string_view subject, std::string_view message,
                 const std::string& client, Reply reply);

    struct Counted {
        std::int64_t country = 0;
        std::int64_t city = 0;
        SmallCounts small;  // how the city figure is published
    };
    // nullopt: a field is malformed.
    std::optional<Counted> Count(std::string_view country, std::string_view city,
                                 std::string_view date) const;
    std::optional<DayFigures> Detail(std::string_view country, std::string_view date) const;

    Day Today() const { return clock_.today(); }
    // What the published pages read: the dashboard and the open data.
    const CountBook& counts() const { return counts_; }

  private:
    // Counts the answer, then gives it.
    void Answer(ServiceMetrics::Asked asked, const Reply& reply, Result result) const;
    void Refused(ServiceMetrics::Refusal refusal) const {
        if (metrics_) metrics_->refusals[refusal].Add();
    }

    CatalogCache& catalog_;
    CountBook& counts_;
    BatchWriter& writer_;
    Allowances allowances_;
    Mailer& mailer_;
    ServerClock clock_;
    ServiceMetrics* const metrics_;
};

}  // namespace tolvane::server
