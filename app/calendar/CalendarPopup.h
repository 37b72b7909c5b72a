#pragma once
// The protest calendar: one month as a grid of day cells, protest days written in black, paging from
// month to month without bound, and the per-city breakdown of the day the day view selected.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/scene.h"
#include "platform/text.h"

namespace tolvane {

// The calendar's heading for a month ("SEPTEMBER 2021"); the shells mark today by matching it.
std::string CalendarHeader(Text& text, const std::string& monthName, int year);
// The name of month 1..12: the clock's, or where the clock has none in the phone's language, the one of
// the translation table ("CP_Months", twelve names separated by commas); "" when neither has one.
std::string MonthNameOf(Clock& clock, int month);

// The seven column headings, Monday first, from the translation's comma-separated day names. Names that
// are all short forms (at most kShortDayName 16-bit units each: "Pzt", "Sze", "พฤ.", Urdu's whole names)
// head the columns as they are; full names (the built-in "Monday", …) give their first two characters.
// Missing names leave their headings empty.
inline constexpr int kShortDayName = 6;
std::vector<std::string> WeekdayHeadings(std::string_view days);

class CalendarPopup : public Controller {
  public:
    static constexpr int kDayCells = 42;  // six rows of seven: enough for every month

    // Scene fields.
    Element* ThisWindow = nullptr;
    Element* WindowDetail = nullptr;  // the detail city list panel
    Element* OkText = nullptr;
    Element* DetailsButton = nullptr;
    Element* DetailsText = nullptr;
    Element* MessagePaysDate = nullptr;
    Element* GoPopup = nullptr;
    std::array<Element*, 7> DayText{};            // weekday headings, Monday first
    std::array<Element*, kDayCells> DayLabels{};  // reading order, first column Monday
    std::array<std::string, 12> Months;           // month names in the current locale, January first
    Element* HeaderLabel = nullptr;

    void Awake() override;
    void Update() override;

    void nextMonth();
    void previousMonth();
    void DisplayDayDetail();
    void CloseWindow();

  private:
    void CreateMonths();
    void CreateLeJourTable();
    void DisplayLanguage();
    void CreateCalendar();
    void SetMonthYearManif();
    bool IsDateManif(const std::string& testDate) const;
    void clearLabels();
    void SetHeader();
    void StepMonth(int step);
    Task WaitForCounterDetail();

    bool ThisWindowActive = false;
    int monthCounter = 0;  // 0 for January
    int yearCounter = 0;   // displayed year minus the year at creation
    // The year at creation: years are counted from it, so a window left open over New Year keeps showing
    // the month it showed, with its own year.
    int baseYear = 1970;
    DateTime iMonth;
    DateTime curDisplay;
    std::unordered_map<std::string, int> LeJour;
};

}  // namespace tolvane
