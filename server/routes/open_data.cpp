#include "routes/open_data.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/text.h"
#include "core/day_figures.h"
#include "core/protest_service.h"
#include "http/form.h"
#include "routes/replies.h"

namespace tolvane::server::open_data {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

// RFC 4180 quoting, and a leading "'" for a value a spreadsheet would take for a formula: names come from
// the participants.
void AppendCsvField(std::string& out, std::string_view v) {
    const bool formula = !v.empty() && (v[0] == '=' || v[0] == '+' || v[0] == '-' || v[0] == '@');
    if (!formula && v.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += v;
        return;
    }
    out += '"';
    if (formula) out += '\'';
    for (char c : v) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::optional<Day> ParseDay(std::string_view text) {
    if (auto d = Day::FromIso(text)) return d;
    return Day::FromApp(text);
}

// Writes the rows of one country's days after another, a piece at a time.
class Rows {
  public:
    Rows(Format format, std::shared_ptr<const Catalog> catalog, const CountBook& counts,
         std::vector<CountryDay> days)
        : format_(format), catalog_(std::move(catalog)), counts_(counts), days_(std::move(days)) {}

    std::string operator()() {
        std::string out;
        if (!started_) {
            started_ = true;
            if (format_ == Format::Csv) {
                out += "country,date,city,count,simulated\r\n";
            } else {
                out += "{\"licence\":";
                AppendJsonString(out, kLicence);
                out += ",\"columns\":[\"country\",\"date\",\"city\",\"count\",\"simulated\"],\"rows\":[";
            }
        }
        while (out.size() < kPiece && !ended_) {
            if (city_ >= current_.cities.size() + 1) {  // +1: the country's row leads the day
                if (next_ == days_.size()) {
                    if (format_ == Format::Json) out += "\n]}\n";
                    ended_ = true;
                    break;
                }
                const auto& d = days_[next_++];
                current_ = FiguresOf(*catalog_, counts_, d.country, d.day);
                country_ = catalog_->Spelling(d.country);
                date_ = d.day.ToIso();
                city_ = 0;
            }
            if (city_ == 0) {
                Row(out, nullptr, current_.total);
            } else {
                const auto& [name, n] = current_.cities[city_ - 1];
                Row(out, &name, n);
            }
            ++city_;
        }
        return out;
    }

  private:
    // The cities below the small-count threshold have no row: their participants are in the country's.
    void Row(std::string& out, const std::string* city, std::int64_t count) {
        const char* simulated = current_.simulated ? "true" : "false";
        if (format_ == Format::Csv) {
            AppendCsvField(out, country_);
            out += ',';
            out += date_;
            out += ',';
            if (city) AppendCsvField(out, *city);
            out += ',';
            out += std::to_string(count);
            out += ',';
            out += simulated;
            out += "\r\n";
            return;
        }
        out += rows_++ ? ",\n{\"country\":" : "\n{\"country\":";
        AppendJsonString(out, country_);
        out += ",\"date\":\"" + date_ + "\",\"city\":";
        if (city)
            AppendJsonString(out, *city);
        else
            out += "null";
        out += ",\"count\":" + std::to_string(count);
        out += ",\"simulated\":";
        out += simulated;
        out += '}';
    }

    Format format_;
    std::shared_ptr<const Catalog> catalog_;
    const CountBook& counts_;
    std::vector<CountryDay> days_;
    std::size_t next_ = 0;
    DayFigures current_;
    std::size_t city_ = 1;  // within current_: 0 is the country's row; past the end, take the next day
    std::string country_, date_;
    std::size_t rows_ = 0;
    bool started_ = false, ended_ = false;
};

}  // namespace

Response Reply(Format format, std::string_view query, std::shared_ptr<const Catalog> catalog,
               const CountBook& counts, Day today) {
    const auto form = Form::Parse(query);
    if (!form) return reply::Error(400, "malformed query");
    const std::string country(form->Get("country").value_or(""));
    if (!country.empty() && !GoodName(country)) return reply::Error(400, "country: not a country name");
    DayRange range{Day{1, 1, 1}, Day{9999, 12, 31}};
    for (auto [name, day] : {std::pair{"from", &range.first}, std::pair{"to", &range.last}}) {
        const auto text = form->Get(name).value_or("");
        if (text.empty()) continue;
        const auto parsed = ParseDay(text);
        if (!parsed) return reply::Error(400, std::string(name) + ": use yyyy-mm-dd");
        *day = *parsed;
    }
    if (range.last < range.first) return reply::Error(400, "from is after to");
    auto days = DaysWithFigures(*catalog, counts, today, NameKey(country), range);
    Response r = reply::Text(
        "", format == Format::Csv ? "text/csv; charset=utf-8" : "application/json; charset=utf-8");
    r.pieces = Rows(format, std::move(catalog), counts, std::move(days));
    return r;
}

}  // namespace tolvane::server::open_data
