#include "app/calendar/CalendarPopup.h"

#include <algorithm>
#include <cstdio>

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/ManagePopup.h"
#include "app/core/WebClass.h"
#include "platform/text.h"
#include "protocol/detail.h"
#include "protocol/names.h"

namespace tolvane {
namespace {

std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

void CalendarPopup::Awake() {
    const DateTime now = platform().clock.Now();
    // Zero-based so that it indexes Months directly: September is 8 here and 9 in a DateTime.
    monthCounter = now.month - 1;
    baseYear = now.year;
    CreateMonths();
    CreateLeJourTable();
}

void CalendarPopup::Update() {
    // Runs its body once per opening: ThisWindowActive stays set until CloseWindow clears it.
    if (!ThisWindow->ActiveInScene() || ThisWindowActive) return;
    ThisWindowActive = true;
    DisplayLanguage();
    CreateCalendar();
    // Must follow CreateCalendar, which blanks this same label.
    MessagePaysDate->SetText(LanguageClass::Text("CP_Calendar_Info"));
}

void CalendarPopup::CreateMonths() {
    for (int m = 1; m <= 12; ++m) Months[m - 1] = MonthNameOf(platform().clock, m);
    // Noon, not midnight: a day step never lands on a day twice where daylight saving starts at midnight.
    iMonth = DateTime{baseYear, monthCounter + 1, 1, 12, 0, 0};
    SetHeader();
}

// The keys must be spelled as EnglishWeekday returns them, whatever the display language; the
// values are grid columns.
void CalendarPopup::CreateLeJourTable() {
    LeJour = {{"Monday", 0}, {"Tuesday", 1},  {"Wednesday", 2}, {"Thursday", 3},
              {"Friday", 4}, {"Saturday", 5}, {"Sunday", 6}};
}

std::vector<std::string> WeekdayHeadings(std::string_view days) {
    std::vector<std::string> names = Split(days, ',');
    names.resize(7);
    // Cutting a short form would only spoil it: Hungarian "Sze" and "Szo" would both read "Sz", Turkish
    // "Pzt" (Monday) "Pz", which starts Pazar, Sunday.
    const bool full = std::any_of(names.begin(), names.end(),
                                  [](const std::string& n) { return Utf16Length(n) > kShortDayName; });
    if (full)
        for (std::string& name : names) name = ClipUtf16(name, 2);
    return names;
}

void CalendarPopup::DisplayLanguage() {
    // Names from the translation table may have come with the language file since the calendar was made.
    for (int m = 1; m <= 12; ++m) Months[m - 1] = MonthNameOf(platform().clock, m);
    SetHeader();
    const std::vector<std::string> headings = WeekdayHeadings(LanguageClass::Text("CP_Days"));
    for (std::size_t i = 0; i < DayText.size(); ++i) DayText[i]->SetText(headings[i]);
    OkText->SetText(LanguageClass::Text("CP_Btn_OK"));
    DetailsText->SetText(LanguageClass::Text("CP_Btn_Details"));
}

void CalendarPopup::CreateCalendar() {
    MessagePaysDate->SetText("");
    DetailsButton->SetActive(false);
    // Cells outside the month stay as this leaves them, and the day view ignores a click on a cell
    // with empty text.
    clearLabels();
    // Comes before the loop, which completes each day with MoisAnneeManif to look it up among the
    // protest dates.
    SetMonthYearManif();

    const auto column = LeJour.find(EnglishWeekday(iMonth));
    // 1 September 2021 was a Wednesday, so offset is 2: day 1 goes to cell 2 and day 30 to cell
    // 31.
    const int offset = column == LeJour.end() ? 0 : column->second;
    // Calendar arithmetic, not local time: a zone that skipped a day (Pacific/Apia, 30/12/2011) would
    // otherwise lose its cell, and every day after it would stand in the wrong one.
    const int days = DaysInMonth(iMonth.year, iMonth.month);
    curDisplay = iMonth;
    for (curDisplay.day = 1; curDisplay.day <= days; ++curDisplay.day) {
        const int cell = curDisplay.day + offset - 1;
        // With an offset of at most 6, day 31 lands in cell 36 at the furthest; the check keeps
        // any other value from indexing outside DayLabels.
        if (cell < 0 || cell >= kDayCells) continue;
        // The leading zero matters beyond looks: dates are compared as exact text, and the day
        // view builds its request date from this label.
        const std::string dayText = TwoDigits(curDisplay.day);
        if (IsDateManif(dayText + "/" + AccountClass::Compte.MoisAnneeManif))
            DayLabels[cell]->SetColor(Color::Black());
        DayLabels[cell]->SetText(dayText);
    }
}

void CalendarPopup::SetMonthYearManif() {
    // The day is only a filler. With baseYear 2021, yearCounter -1 and monthCounter 11 the result
    // is December 2020.
    AccountClass::Compte.MoisAnneeManif = FormatMonth(DateTime{baseYear + yearCounter, monthCounter + 1, 1});
}

bool CalendarPopup::IsDateManif(const std::string& testDate) const {
    for (const std::string& date : WebClass::AllManifsDates)
        if (date == testDate) return true;
    return false;
}

void CalendarPopup::clearLabels() {
    for (Element* cell : DayLabels) {
        cell->SetText("");
        cell->SetColor(Color::White());
    }
}

std::string MonthNameOf(Clock& clock, int month) {
    std::string name = clock.MonthName(month);
    if (!name.empty() || month < 1 || month > 12) return name;
    const std::vector<std::string> names = Split(LanguageClass::Text("CP_Months"), ',');
    return static_cast<std::size_t>(month) <= names.size() ? names[month - 1] : std::string();
}

std::string CalendarHeader(Text& text, const std::string& monthName, int year) {
    return text.ToUpper(monthName) + " " + std::to_string(year);
}

void CalendarPopup::SetHeader() {
    HeaderLabel->SetText(CalendarHeader(platform().text, Months[monthCounter], baseYear + yearCounter));
}

void CalendarPopup::nextMonth() { StepMonth(1); }

void CalendarPopup::previousMonth() { StepMonth(-1); }

void CalendarPopup::StepMonth(int step) {
    monthCounter += step;
    // A single wrap is enough because step is 1 or -1: December gives 12, which becomes 0 in the
    // next year.
    if (monthCounter > 11) {
        monthCounter = 0;
        ++yearCounter;
    } else if (monthCounter < 0) {
        monthCounter = 11;
        --yearCounter;
    }
    SetHeader();
    DateTime next = iMonth;
    // May leave month at 0 or 13 until Normalize carries it into the year. The day is 1, so no
    // shorter month can overflow.
    next.month += step;
    iMonth = platform().clock.Normalize(next);
    CreateCalendar();
}

namespace {

// The server names its unnamed last piece in English; the user reads it in their own language.
std::string ShownName(const protocol::DetailEntry& entry) {
    using Kind = protocol::DetailEntry::Kind;
    if (entry.kind == Kind::OtherPlaces) return LanguageClass::Text("CP_Detail_OtherPlaces");
    if (entry.kind == Kind::OtherCities)
        return ReplaceAll(LanguageClass::Text("CP_Detail_OtherCities"), "{0}", std::to_string(entry.below));
    return entry.name;
}

}  // namespace

void CalendarPopup::DisplayDayDetail() {
    // Empty until the day view has received a positive count, so without such a day no request is
    // sent.
    if (!AccountClass::Compte.DisplayDayDetail.empty()) WaitForCounterDetail();
}

Task CalendarPopup::WaitForCounterDetail() {
    const auto& account = AccountClass::Compte;
    auto www = platform().http.PostForm(WebClass::WebSite.Address + WebClass::WebSite.NumberProtesterDetail,
                                        {{protocol::field::kCountry, protocol::ServerName(account.Country)},
                                         {protocol::field::kDate, account.DisplayDayDetail}});
    co_await www;
    if (www.Failed()) {
        DetailsButton->SetActive(false);
        RaisePopup(GoPopup, LanguageClass::Text("CP_ErrorNetwork"), PopupKind::Ok);
        co_return;
    }
    WebClass::AllVillesManifsDetail.clear();
    for (const auto& entry : protocol::ReadDetail(www.Text()))
        WebClass::AllVillesManifsDetail.push_back(protocol::DetailLine(entry, ShownName(entry)));
    WindowDetail->SetActive(true);
}

void CalendarPopup::CloseWindow() {
    MessagePaysDate->SetText("");
    DetailsButton->SetActive(false);
    ThisWindow->SetActive(false);
    // Lets Update draw again at the next opening. The counters are not reset, so the calendar
    // reopens on the month it last showed.
    ThisWindowActive = false;
}

}  // namespace tolvane
