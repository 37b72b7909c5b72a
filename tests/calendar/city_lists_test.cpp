// The two city list windows: the list text, the search and the detail window's title.

#include <gtest/gtest.h>

#include "tests/calendar/WindowsScene.h"

namespace tolvane {
namespace {

// The helpers work on the "Villes" window alone. The list itself is static state of WebClass,
// filled by each test before it opens the window.
class CityList : public ::testing::Test {
  protected:
    void Search(const std::string& typed) { w.E("Villes/InputSearchVille").Type(typed); }
    std::string Shown() { return w.Text("Villes/ScrollTextVilles"); }
    WindowsScene w;
};

TEST_F(CityList, AnEmptyListSaysSo) {
    w.Open("Villes");
    EXPECT_EQ(Shown(), w.T("CP_NoVilles"));
    EXPECT_EQ(w.Text("Villes/ButonQuitText"), w.T("CP_Btn_OK"));
}

TEST_F(CityList, ShowsEveryEntryOnItsLineAndScrollsToTheTopAFifthOfASecondLater) {
    // Entries are shown as they are: the duplicate stays, the carriage return stays, and each
    // entry, the last one too, ends in a newline.
    WebClass::AllVillesManifs = {"Paris", "Lyon\r", "Paris"};
    // 1 is the top of the list, so the bar starts at the other end to make the scroll visible. The
    // delay must still be running after 15 frames and be over after 25.
    w.E("Villes/ScrollTextBar").SetValue(0);
    w.Open("Villes");
    EXPECT_EQ(Shown(), "Paris\nLyon\r\nParis\n");
    w.Frames(15);
    EXPECT_EQ(w.E("Villes/ScrollTextBar").Value(), 0);
    w.Frames(10);
    EXPECT_EQ(w.E("Villes/ScrollTextBar").Value(), 1);
}

TEST_F(CityList, SearchKeepsMatchingEntriesInTheirOwnCase) {
    WebClass::AllVillesManifs = {"Saint-Étienne", "LYON", "Lyon", "lyon-sur-mer", "Marseille", "Straße"};
    w.Open("Villes");
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Both sides are compared in upper case and the typed text may stand anywhere in the entry.
    // "lyon" followed by two blanks loses one and keeps the other, and no entry contains "LYON"
    // with a blank after it.
    const std::vector<Case> cases = {
        {"lyon", "LYON\nLyon\nlyon-sur-mer\n"},
        {"LyOn ", "LYON\nLyon\nlyon-sur-mer\n"},  // one trailing blank dropped
        {"lyon  ", ""},                           // only one
        {" lyon", ""},                            // a leading blank stays
        {"étienne", "Saint-Étienne\n"},           // accents upper-cased too
        {"STRASSE", "Straße\n"},                  // ß upper-cases to SS
        {"-", "Saint-Étienne\nlyon-sur-mer\n"},
        {"zzz", ""},  // no match: empty, not "no cities"
    };
    for (const auto& c : cases) {
        Search(c.typed);
        EXPECT_EQ(Shown(), c.shown) << '"' << c.typed << '"';
    }
}

TEST_F(CityList, AnEmptySearchShowsTheCurrentListAgain) {
    WebClass::AllVillesManifs = {"Paris", "Lyon"};
    w.Open("Villes");
    // Lets the delayed scroll of the opening run out, so that it cannot move the bar during the
    // checks below.
    w.Frames(30);
    Search("pa");
    EXPECT_EQ(Shown(), "Paris\n");
    w.E("Villes/ScrollTextBar").SetValue(0.3f);
    w.Frames(30);
    EXPECT_FLOAT_EQ(w.E("Villes/ScrollTextBar").Value(), 0.3f) << "a search leaves the scroll alone";

    // Added while the window is open: the cleared search must read the list as it is now, not as
    // it was at opening.
    WebClass::AllVillesManifs.push_back("Nantes");
    // A single blank loses its one trailing blank and so counts as an empty search, and the field
    // itself is emptied as well. Unlike a search with text, clearing scrolls back to the top after
    // the same delay.
    for (const char* cleared : {"", " "}) {
        Search("pa");
        w.E("Villes/ScrollTextBar").SetValue(0.3f);
        Search(cleared);
        EXPECT_EQ(Shown(), "Paris\nLyon\nNantes\n");
        EXPECT_EQ(w.E("Villes/InputSearchVille").InputText(), "");
        w.Frames(25);
        EXPECT_EQ(w.E("Villes/ScrollTextBar").Value(), 1);
    }
}

TEST_F(CityList, ClosingEmptiesTheSearchAndReopeningReadsTheList) {
    WebClass::AllVillesManifs = {"Paris"};
    w.Open("Villes");
    Search("zzz");
    // Closing resets what the user typed but leaves the list data alone.
    w.Click("Villes/CloseWindow");
    EXPECT_FALSE(w.ActiveSelf("Villes"));
    EXPECT_EQ(w.E("Villes/InputSearchVille").InputText(), "");
    EXPECT_EQ(WebClass::AllVillesManifs, std::vector<std::string>{"Paris"});

    WebClass::AllVillesManifs = {"Lille", "Nice"};
    // With the old "zzz" still in force this would show nothing.
    w.Open("Villes");
    EXPECT_EQ(Shown(), "Lille\nNice\n");
}

TEST_F(CityList, TheDetailWindowShowsTheDayAndSearchesTheCounts) {
    AccountClass::Compte.DisplayDayDetail = "14/09/2021";
    WebClass::AllVillesManifsDetail = {"Paris: 120", "Saint Denis: 12", "SIMULATION"};
    w.Open("VillesDetail");
    EXPECT_EQ(w.Text("VillesDetail/TextDateSearch"), "14/09/2021");
    EXPECT_EQ(w.Text("VillesDetail/ScrollTextVilles"), "Paris: 120\nSaint Denis: 12\nSIMULATION\n");
    EXPECT_EQ(w.Text("VillesDetail/ButonQuitText"), w.T("CP_Btn_OK"));

    // The search covers the whole entry, counts included: "12" is found in "120" and in "12", but
    // not in the entry without a count.
    w.E("VillesDetail/InputSearchVille").Type("12");
    EXPECT_EQ(w.Text("VillesDetail/ScrollTextVilles"), "Paris: 120\nSaint Denis: 12\n");
    EXPECT_EQ(w.Text("Villes/ScrollTextVilles"), "") << "the other window is not touched";

    w.Click("VillesDetail/CloseWindow");
    EXPECT_FALSE(w.ActiveSelf("VillesDetail"));
    EXPECT_EQ(w.Text("VillesDetail/TextDateSearch"), "");
    EXPECT_EQ(w.E("VillesDetail/InputSearchVille").InputText(), "");

    // A different day and an empty list, so that neither the title nor the text can be left over
    // from the first opening.
    AccountClass::Compte.DisplayDayDetail = "10/09/2021";
    WebClass::AllVillesManifsDetail.clear();
    w.Open("VillesDetail");
    EXPECT_EQ(w.Text("VillesDetail/TextDateSearch"), "10/09/2021");
    EXPECT_EQ(w.Text("VillesDetail/ScrollTextVilles"), w.T("CP_NoVilles"));
}

}  // namespace
}  // namespace tolvane
