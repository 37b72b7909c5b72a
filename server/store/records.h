// What the server keeps: users, participations, counts, contact messages and the published data.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/day.h"

namespace tolvane::server {

// One allowance a new id draws on: its key in the store and its figure per hour.
struct AllowanceClaim {
    std::string key;
    int perHour = 0;
};

// Country and city names in these records are in their key form (apostrophes as blanks, see NameKey).
struct NewUser {
    std::string id;
    std::string country;
    // The client's allowance of new ids, kept in the store so that every server on it draws on the same
    // one: the client's address prefix as a key, and how many new ids it may make per hour (a burst of
    // that many, then that many per hour; 0: no limit). Past it, the id is only looked up, so that a known
    // user is still answered and no new one is made.
    std::string allowanceKey;
    int perHour = 0;
    std::int64_t createdAt = 0;  // Unix seconds; the user is seen on its day
    // The allowances of the wider prefixes the client's lies in (a /48 holds 65,536 /64s): each is taken
    // too, and the id is made only when every one of them has room.
    std::vector<AllowanceClaim> wider = {};
};

// The city of a participation that names no place the server knows: it counts for its country only.
inline constexpr std::string_view kOtherPlaces = "";

struct Participation {
    std::string user;
    std::string country;
    std::string city;  // a known place in key form, or kOtherPlaces
    Day day;
};

struct ContactMessage {
    std::int64_t receivedAt = 0;  // Unix seconds
    std::string sender;
    std::string subject;
    std::string message;
    std::int64_t id = 0;  // given by the store
};

// Deletes what is no longer needed: the links of users to days before firstOpenDay (the counts stay),
// contact messages handed over before handedBefore (Unix seconds), and users not seen since
// usersSeenBefore. Those days are closed first, and then the deletion done, each in a transaction of its
// own that commits even when the rest of the batch fails: from then on a participation for such a day is
// refused.
struct Forget {
    Day firstOpenDay;
    std::int64_t handedBefore = 0;
    std::int64_t allowancesBefore = 0;  // allowances untouched since then (Unix seconds) are full again
    // A user is seen when it registers or takes part. Those who took part on the days being closed, and
    // those about to be deleted who took part on an open day, count as seen on seenDay (Unix seconds at
    // 00:00 UTC); then a user last seen before usersSeenBefore is deleted. 0 and 0: no user is touched.
    std::int64_t seenDay = 0;
    std::int64_t usersSeenBefore = 0;
};

using WriteOp = std::variant<NewUser, Participation, ContactMessage, Forget>;

enum class WriteOutcome {
    UserCreated,   // NewUser: the id was new
    UserExisted,   // NewUser: the id was already known (not an error: the app may register twice)
    UserRefused,   // NewUser: the id was new, and might not be created
    Saved,         // Participation counted
    AlreadySaved,  // Participation: this user already took part on that day
    UnknownUser,   // Participation: no such user id
    DayClosed,     // Participation: the links of users to that day are forgotten, so it takes none any more
    Stored,        // ContactMessage kept
    Forgotten,     // Forget done
};

struct CountRow {
    std::string country;
    Day day;
    std::string city;
    std::int64_t n = 0;
};

using CityFigures = std::vector<std::pair<std::string, std::int64_t>>;

// One open country as published. Names keep their apostrophes here: they are shown and compared by the app.
struct PublishedCountry {
    std::string name;
    std::vector<Day> days;                 // protest days, ascending
    std::vector<std::string> cities;       // display lines, in the order they were added
    std::map<Day, CityFigures> simulated;  // simulated days with their per-city figures
};

struct PublishedData {
    std::vector<PublishedCountry> countries;      // by name
    std::map<std::string, std::string> settings;  // handshake and page settings by name
};

// Changes to the published data, made by the admin command.
namespace admin {
struct AddCountry {
    std::string name;
};
struct RemoveCountry {
    std::string name;
};
struct AddDay {
    std::string country;
    Day day;
};
struct RemoveDay {
    std::string country;
    Day day;
};
struct AddCity {
    std::string country;
    std::string line;
};
struct RemoveCity {
    std::string country;
    std::string line;
};
struct SetSimulation {
    std::string country;
    Day day;
    CityFigures figures;
};
struct RemoveSimulation {
    std::string country;
    Day day;
};
struct SetSetting {
    std::string name;
    std::string value;
};
}  // namespace admin

using AdminChange =
    std::variant<admin::AddCountry, admin::RemoveCountry, admin::AddDay, admin::RemoveDay, admin::AddCity,
                 admin::RemoveCity, admin::SetSimulation, admin::RemoveSimulation, admin::SetSetting>;

}  // namespace tolvane::server
