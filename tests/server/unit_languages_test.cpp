// Every language file the server publishes has the keys of the app's built-in English texts, one text
// each, in the shapes the app relies on (texts it joins with numbers, the seven short day names that head
// the calendar's columns, the twelve month names, the donation labels that travel in an address
// unescaped), and every language a phone can report but "Unknown" has its file; those of the dashboard
// have the keys of its English file, one for each of those languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "app/calendar/CalendarPopup.h"
#include "app/core/LanguageClass.h"
#include "platform/system_language.h"
#include "platform/text.h"
#include "routes/dashboard.h"

namespace {

std::vector<std::pair<std::string, std::string>> Entries(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::pair<std::string, std::string>> out;
    for (std::string line; std::getline(in, line);) {
        const auto bar = line.find('|');
        out.emplace_back(line.substr(0, bar), bar == std::string::npos ? "" : line.substr(bar + 1));
    }
    return out;
}

TEST(LanguageFiles, KeepTheKeysAndShapesOfTheBuiltInEnglish) {
    const std::filesystem::path dir = TOLVANE_LANGUAGES_DIR;
    std::vector<std::pair<std::string, std::string>> english;
    for (const auto& [key, text] : tolvane::LanguageClass::EnglishTexts()) english.emplace_back(key, text);
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".txt") continue;
        const std::string name = entry.path().stem().string();
        files.insert(name);
        const auto entries = Entries(entry.path());
        ASSERT_EQ(entries.size(), english.size()) << name;
        std::map<std::string, std::string> text;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].first, english[i].first) << name << " line " << i + 1;
            EXPECT_FALSE(entries[i].second.empty()) << name << " " << entries[i].first;
            EXPECT_EQ(entries[i].second.find('|'), std::string::npos) << name << " " << entries[i].first;
            EXPECT_EQ(entries[i].second.find('\r'), std::string::npos) << name << " " << entries[i].first;
            text[entries[i].first] = entries[i].second;
        }
        EXPECT_TRUE(text["CP_MaxVideo"].ends_with(" ")) << name;
        EXPECT_TRUE(text["CP_MaxVideo1"].starts_with(" ")) << name;
        EXPECT_TRUE(text["CP_Minutes"].starts_with(" ")) << name;  // follows a number
        EXPECT_TRUE(text["CP_Paypal_Donate_Web_Amount"].ends_with(" ")) << name;
        EXPECT_TRUE(text["CP_ErrorDonation"].ends_with("€")) << name;
        for (const char* key :
             {"CP_Paypal_Donate_Web_Title", "CP_Paypal_Donate_Web_text", "CP_Paypal_Donate_Web_Amount"})
            EXPECT_EQ(text[key].find_first_of("&%#?"), std::string::npos) << name << " " << key;

        // The seven short forms of the language, which head the calendar's columns as they are: none cut
        // (Turkish "Pzt" is not "Pz"), none empty, no two alike (Hungarian "Sze" and "Szo", not "Sz").
        const auto days = tolvane::Split(text["CP_Days"], ',');
        ASSERT_EQ(days.size(), 7u) << name;
        EXPECT_EQ(tolvane::WeekdayHeadings(text["CP_Days"]), days) << name << ": " << text["CP_Days"];
        EXPECT_EQ(std::count(days.begin(), days.end(), ""), 0) << name;
        EXPECT_EQ(std::set<std::string>(days.begin(), days.end()).size(), 7u)
            << name << ": " << text["CP_Days"];
        const auto months = tolvane::Split(text["CP_Months"], ',');
        EXPECT_EQ(months.size(), 12u) << name << ": " << text["CP_Months"];
        EXPECT_EQ(std::count(months.begin(), months.end(), ""), 0) << name;
    }
    std::set<std::string> expected;
    for (const std::string& language : tolvane::LanguageNames())
        if (language != "Unknown") expected.insert(language);
    EXPECT_EQ(files, expected);
}

TEST(LanguageFiles, DashboardFilesKeepTheKeysOfItsEnglishFile) {
    const std::filesystem::path dir = std::filesystem::path(TOLVANE_LANGUAGES_DIR) / "dashboard";
    const auto english = Entries(dir / "English.txt");
    ASSERT_FALSE(english.empty());
    std::set<std::string> files, names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const auto entries = Entries(entry.path());
        files.insert(entry.path().stem().string());
        ASSERT_EQ(entries.size(), english.size()) << name;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].first, english[i].first) << name << " line " << i + 1;
            EXPECT_FALSE(entries[i].second.empty()) << name << " " << entries[i].first;
            EXPECT_EQ(entries[i].second.find('|'), std::string::npos) << name << " " << entries[i].first;
            // The page puts the threshold in place of {n}.
            if (entries[i].first == "DB_Small" || entries[i].first == "DB_Others" ||
                entries[i].first == "DB_Map_Note")
                EXPECT_NE(entries[i].second.find("{n}"), std::string::npos)
                    << name << " " << entries[i].first;
            // The language list shows each language by its own name, so no two may read alike.
            if (entries[i].first == "DB_Language_Name")
                EXPECT_TRUE(names.insert(entries[i].second).second) << name << " " << entries[i].second;
        }
    }
    // The page speaks every language the app does.
    std::set<std::string> app;
    for (const std::string& language : tolvane::LanguageNames())
        if (language != "Unknown") app.insert(language);
    EXPECT_EQ(files, app);
}

// The dashboard speaks the app's languages under the app's locale of each, and writes from right to left
// where the app does.
TEST(LanguageFiles, TheDashboardSpeaksTheAppsLanguagesAsTheAppDoes) {
    std::vector<std::string> names;
    for (const auto& lang : tolvane::server::PageLanguages()) {
        names.push_back(lang.name);
        std::string locale = tolvane::LocaleOfLanguage(lang.name);
        std::replace(locale.begin(), locale.end(), '_', '-');
        EXPECT_EQ(lang.code, locale) << lang.name;
        EXPECT_EQ(lang.rtl, tolvane::IsRightToLeft(lang.name)) << lang.name;
    }
    std::vector<std::string> app = tolvane::LanguageNames();
    app.pop_back();  // "Unknown"
    EXPECT_EQ(names, app);
}

}  // namespace
