#include "core/protest_service.h"

#include <algorithm>

#include "common/text.h"

namespace tolvane::server {
namespace {

using Result = ProtestService::Result;

bool Bounded(std::string_view s, std::size_t max) { return !s.empty() && s.size() <= max && ValidUtf8(s); }

// Enough to refuse what cannot be an address and what could break a mail header; the app checks the
// address closely before sending.
bool GoodEmail(std::string_view s) {
    if (!Bounded(s, FieldLimits::kEmail) || HasControl(s)) return false;
    const auto at = s.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 == s.size() || s.find('@', at + 1) != s.npos)
        return false;
    return s.find_first_of(" <>,;\"") == std::string_view::npos;
}

}  // namespace

bool GoodName(std::string_view name) {
    if (!Bounded(name, FieldLimits::kName) || HasControl(name)) return false;
    if (name.find_first_of("|:[") != std::string_view::npos) return false;
    return name.find_first_not_of(' ') != std::string_view::npos;
}

ProtestService::ProtestService(CatalogCache& catalog, CountBook& counts, BatchWriter& writer,
                               Allowances allowances, Mailer& mailer, ServerClock clock,
                               ServiceMetrics* metrics)
    : catalog_(catalog),
      counts_(counts),
      writer_(writer),
      allowances_(allowances),
      mailer_(mailer),
      clock_(std::move(clock)),
      metrics_(metrics) {}

const char* ProtestService::ResultName(Result result) {
    switch (result) {
        case Result::Saved:
            return "saved";
        case Result::NotSaved:
            return "not_saved";
        case Result::NotSavedUser:
            return "not_saved_user";
        case Result::AlreadySaved:
            return "already_saved";
        case Result::Failed:
            break;
    }
    return "failed";
}

void ProtestService::Answer(ServiceMetrics::Asked asked, const Reply& reply, Result result) const {
    if (metrics_) metrics_->answers[asked][static_cast<std::size_t>(result)].Add();
    reply(result);
}

void ProtestService::Register(std::string_view user, std::string_view country, const std::string& client,
                              Reply reply) {
    if (user.size() > FieldLimits::kUserId || !LettersAndDigits(user) || !GoodName(country))
        return Answer(ServiceMetrics::kRegistration, reply, Result::NotSaved);
    const std::string key = NameKey(country);
    if (!catalog_.Current()->Country(key))
        return Answer(ServiceMetrics::kRegistration, reply, Result::NotSaved);
    // Over the allowance, a known id is still answered: only the making of new ids is limited.
    const auto& allowance = allowances_.newUsers;
    writer_.Submit(
        NewUser{std::string(user), key, allowance.perHour > 0 ? allowance.Key(client) : std::string(),
                std::max(allowance.perHour, 0), clock_.now(), allowance.WiderClaims(client)},
        [this, reply = std::move(reply)](std::optional<WriteOutcome> outcome) {
            if (!outcome) return Answer(ServiceMetrics::kRegistration, reply, Result::Failed);
            const bool refused = *outcome == WriteOutcome::UserRefused;
            if (refused) Refused(ServiceMetrics::kNewUsers);
            Answer(ServiceMetrics::kRegistration, reply, refused ? Result::NotSaved : Result::Saved);
        });
}

void ProtestService::Participate(std::string_view user, std::string_view country, std::string_view city,
                                 std::string_view date, Reply reply) {
    if (user.size() > FieldLimits::kUserId || !LettersAndDigits(user) || !GoodName(country) ||
        !GoodName(city))
        return Answer(ServiceMetrics::kParticipation, reply, Result::NotSaved);
    const auto day = Day::FromApp(date);
    if (!day) return Answer(ServiceMetrics::kParticipation, reply, Result::NotSaved);
    // Time zones put a user's today up to a day away from the server's; further than that is no today.
    const auto distance = day->Serial() - clock_.today().Serial();
    if (distance < -1 || distance > 1) return Answer(ServiceMetrics::kParticipation, reply, Result::NotSaved);
    auto catalog = catalog_.Current();
    Participation p{std::string(user), NameKey(country), {}, *day};
    const auto* open = catalog->Country(p.country);
    if (!open || !Catalog::TakesPart(*open, *day))
        return Answer(ServiceMetrics::kParticipation, reply, Result::NotSaved);
    // Stored as the known place it names, so that "lyon" and "Lyon " count as Lyon; what names no known
    // place counts for the country alone and is not kept.
    const auto* place = catalog->Place(p.country, city);
    p.city = place ? NameKey(*place) : std::string(kOtherPlaces);
    writer_.Submit(std::move(p), [this, reply = std::move(reply)](std::optional<WriteOutcome> outcome) {
        if (!outcome) return Answer(ServiceMetrics::kParticipation, reply, Result::Failed);
        switch (*outcome) {
            case WriteOutcome::Saved:
                return Answer(ServiceMetrics::kParticipation, reply, Result::Saved);
            case WriteOutcome::AlreadySaved:
                return Answer(ServiceMetrics::kParticipation, reply, Result::AlreadySaved);
            case WriteOutcome::UnknownUser:
                return Answer(ServiceMetrics::kParticipation, reply, Result::NotSavedUser);
            case WriteOutcome::DayClosed:  // the day ended on another server's clock, or just now
                return Answer(ServiceMetrics::kParticipation, reply, Result::NotSaved);
            default:
                return Answer(ServiceMetrics::kParticipation, reply, Result::Failed);
        }
    });
}

void ProtestService::Contact(std::string_view from, std::string_view subject, std::string_view message,
                             const std::string& client, Reply reply) {
    // The subject has no bound of its own: it is cut below, as the app lets a user type any length.
    if (!GoodEmail(from) || subject.empty() || !ValidUtf8(subject) ||
        !Bounded(message, FieldLimits::kMessage))
        return Answer(ServiceMetrics::kContact, reply, Result::NotSaved);
    if (!allowances_.contacts.Take(client)) {
        Refused(ServiceMetrics::kContactsPerClient);
        return Answer(ServiceMetrics::kContact, reply, Result::NotSaved);
    }
    if (!allowances_.contactNetworks.Take(client)) {
        allowances_.contacts.GiveBack(client);
        Refused(ServiceMetrics::kContactsPerNetwork);
        return Answer(ServiceMetrics::kContact, reply, Result::NotSaved);
    }
    if (!allowances_.allContacts.Take("")) {
        allowances_.contactNetworks.GiveBack(client);
        allowances_.contacts.GiveBack(client);
        Refused(ServiceMetrics::kContactsStored);
        return Answer(ServiceMetrics::kContact, reply, Result::NotSaved);
    }
    // What the app lets through is kept as far as it can be: refused, the same text would be refused again
    // each time the user is told to try again. Control characters go (a NUL above all, which a database text
    // value cannot hold whole); line breaks and tabs are text. A subject is one line, since a line break in
    // it could start a new mail header, and is cut to its bound on a whole character. The message's line
    // ends become LF, whatever the sender used: a bare CR is read as a line end by some mail programs and as
    // text by others.
    ContactMessage m{clock_.now(), std::string(from),
                     ClipUtf8(OneLine(WithoutControls(subject)), FieldLimits::kSubject),
                     UnixLines(WithoutControls(message))};
    writer_.Submit(std::move(m), [this, reply = std::move(reply)](std::optional<WriteOutcome> outcome) {
        if (!outcome) return Answer(ServiceMetrics::kContact, reply, Result::Failed);
        mailer_.Wake();
        Answer(ServiceMetrics::kContact, reply, Result::Saved);
    });
}

std::optional<ProtestService::Counted> ProtestService::Count(std::string_view country, std::string_view city,
                                                             std::string_view date) const {
    const auto day = Day::FromApp(date);
    if (!day || !GoodName(country) || !GoodName(city)) return std::nullopt;
    const std::string countryKey = NameKey(country);
    auto catalog = catalog_.Current();
    // Only a known place has a figure of its own; any other name has nobody, as it is no place.
    const auto* place = catalog->Place(countryKey, city);
    const std::string cityKey = place ? NameKey(*place) : NameKey(city);
    Counted c{0, 0, catalog->Small()};
    if (const auto* open = catalog->Country(countryKey)) {
        if (const auto* sim = Catalog::Simulation(*open, *day)) {
            for (const auto& [name, n] : *sim) {
                c.country += n;
                if (NameKey(name) == cityKey) c.city += n;
            }
            return c;
        }
    }
    const auto p = counts_.Get(countryKey, cityKey, *day);
    c.country = p.country;
    c.city = place ? p.city : 0;
    return c;
}

std::optional<DayFigures> ProtestService::Detail(std::string_view country, std::string_view date) const {
    const auto day = Day::FromApp(date);
    if (!day || !GoodName(country)) return std::nullopt;
    return FiguresOf(*catalog_.Current(), counts_, NameKey(country), *day);
}

}  // namespace tolvane::server
