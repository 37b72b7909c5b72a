// The app in its window, as a person meets it: `tolvane --commands` under the offscreen platform against
// a scripted server on loopback, at the sizes of the most common phone (360 x 640), of the smallest one
// drawn for (320 x 560) and of the common one on its side (640 x 360). The behaviour behind each window is
// tested at the controller level; this walk checks what the window draws: every element active in the scene
// is drawn by an item, each window's texts are on the screenshot, no screenshot is blank, and every item of
// the window on top lies whole inside the window, overlaps no other (a backdrop aside), and is at least 48
// high when it is to be touched; the toast covers no control. With TOLVANE_UPDATE_SCREENSHOTS=1 the
// screenshots at 360 x 640 are also kept in docs/screenshots/.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "protocol/counts.h"
#include "protocol/detail.h"
#include "protocol/geo.h"
#include "protocol/handshake.h"
#include "protocol/lists.h"
#include "protocol/names.h"
#include "protocol/words.h"
#include "tests/e2e/headless_session.h"
#include "tests/e2e/scripted_server.h"

namespace tolvane::e2e {
namespace {

namespace fs = std::filesystem;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;  // the part that shows
    int width = 0, height = 0;       // its whole size; 0 when nothing is drawn for it
    bool whole = false;
    std::string role, item;
    bool Overlaps(const Rect& o) const {
        // A pixel of rounding between neighbours is no overlap.
        return std::min(x + w, o.x + o.w) - std::max(x, o.x) > 1 &&
               std::min(y + h, o.y + o.h) - std::max(y, o.y) > 1;
    }
};

struct Size {
    int width, height;
    bool keep;  // these screenshots go to docs/screenshots/
};

// The windows from the bottom of the stack to the top.
const char* const kStack[] = {"Start",        "Main",    "Info",   "Calendar",  "Villes",
                              "VillesDetail", "Contact", "Donate", "DonateWeb", "Popup"};

// Whether something is drawn in a part of an image: enough pixels stand out from the part's most common
// grey level (its background), as the strokes of a text or the shapes of a picture do.
bool Shows(const QImage& image, Rect r = {}) {
    if (r.w == 0) r = {0, 0, image.width(), image.height()};
    int count[256] = {};
    std::vector<int> greys;
    for (int y = std::max(0, r.y); y < std::min(image.height(), r.y + r.h); ++y)
        for (int x = std::max(0, r.x); x < std::min(image.width(), r.x + r.w); ++x) {
            int g = qGray(image.pixel(x, y));
            ++count[g];
            greys.push_back(g);
        }
    if (greys.empty()) return false;
    int background = int(std::max_element(count, count + 256) - count);
    long standing =
        std::count_if(greys.begin(), greys.end(), [&](int g) { return std::abs(g - background) > 48; });
    return standing >= 20 && standing * 1000 >= long(greys.size());
}

class Walk : public ::testing::Test {
  protected:
    ScriptedServer server;
    std::string storage;
    std::string shots;
    std::unique_ptr<HeadlessSession> app;
    Size size{360, 640, true};
    bool sheetOnTop = false;  // the shell's video or share sheet covers the windows

    // The app at this size in this language, the server serving that language's file from the tree.
    void Start(Size at, const std::string& language) {
        size = at;
        ::signal(SIGPIPE, SIG_IGN);  // an app that died shows as a failed answer, not a killed test
        ASSERT_NE(server.Port(), 0) << "no loopback port";
        storage = (fs::temp_directory_path() / ("tolvane-qt-" + std::to_string(::getpid()))).string();
        fs::remove_all(storage);
        fs::create_directories(storage + "/shots");
        shots = storage + "/shots";
        const std::string b = server.Base();
        const std::string t = "/tolvane/";
        const std::string saved(protocol::Word(protocol::Participation::Saved));
        server.Route(t + protocol::kHandshake,
                     {200, protocol::WriteHandshake(
                               {b + "geo?lat=|&lon=|&fmt=json", "txt", "The march starts at the town hall.",
                                "https://example.org/news", b + "app", "video", "false", "0"})});
        server.Route(t + protocol::kCountries, {200, protocol::WriteLines({"France"})});
        server.Route("/geo", {200, GeoReply("Paris")});
        server.Route(t + protocol::DatesFile("France"),
                     {200, protocol::WriteLines({"01/09/2021", "14/09/2021", "25/09/2021"})});
        server.Route(
            t + protocol::CitiesFile("France"),
            {200, protocol::WriteLines({"Paris", "Lyon", "Marseille", "Toulouse", "Nantes", "Lille"})});
        server.Route(t + protocol::kRegister, {200, saved});
        server.Route(t + protocol::kParticipate, {200, saved});
        server.Route(t + protocol::kCount, {200, protocol::WriteCount("1523", "87")});
        server.Route(
            t + protocol::kDetail,
            {200, protocol::WriteDetail(false, {{"Paris", 87}, {"Lyon", 41}, {"Saint Etienne", 9}}, {})});
        server.Route(t + protocol::kContact, {200, std::string(protocol::ContactWord(true))});
        server.Route(
            t + protocol::kDonationPage,
            {200,
             "<html><body style='font-family:sans-serif'><h1>Donation</h1><p>Thank you.</p></body></html>"});
        if (language != "English") {
            std::ifstream file(std::string(TOLVANE_LANGUAGES) + "/" + language + ".txt");
            std::stringstream text;
            text << file.rdbuf();
            ASSERT_FALSE(text.str().empty()) << "no language file for " << language;
            server.Route(t + protocol::kLanguagesFolder + language + ".txt", {200, text.str()});
        }
        const std::string base = b + "tolvane/";
        app = std::make_unique<HeadlessSession>(
            TOLVANE_QT,
            std::vector<std::string>{"--commands", "--primary", base, "--fallback", base, "--storage",
                                     storage, "--language", language, "--now", "2021/09/14/12/0/0",
                                     "--position", "48.856613,2.352222", "--window",
                                     std::to_string(size.width) + "x" + std::to_string(size.height)},
            storage + "/tolvane.log");
        ASSERT_TRUE(app->Running());
    }
    void TearDown() override {
        if (app) app->Finish();
        if (HasFailure()) {
            std::ifstream log(storage + "/tolvane.log");
            std::stringstream text;
            text << log.rdbuf();
            std::cerr << "--- tolvane's log ---\n" << text.str().substr(0, 8000) << "\n";
        }
        fs::remove_all(storage);
    }

    void Do(const std::string& command) { ASSERT_TRUE(app->Send(command).Ok()) << command; }

    Rect Drawn(const std::string& path) {
        Answer a = app->Send("drawn " + path);
        Rect r;
        if (!a.Ok() || a.lines.empty()) return r;
        char role[16] = "", item[128] = "";
        int whole = 0;
        std::sscanf(a.lines[0].c_str() + path.size(),
                    " drawn=1 x=%d y=%d w=%d h=%d size=%dx%d whole=%d role=%15s item=%127s", &r.x, &r.y, &r.w,
                    &r.h, &r.width, &r.height, &whole, role, item);
        r.whole = whole == 1, r.role = role, r.item = item;
        return r;
    }

    // The items of the window on top: whole inside the window, none over another unless one is a backdrop,
    // everything to touch at least 48 high and (day cells aside, which share the width by seven) as wide;
    // and the toast, when one shows, over none of its controls (a scrolling text it may cover when the
    // window has no other room).
    void CheckLayout() {
        std::vector<std::pair<std::string, Rect>> boxes;
        std::string top;
        std::vector<std::string> paths;
        for (const std::string& line : app->Send("screen").lines) {
            std::string path = line.substr(0, line.find(' '));
            std::string panel = path.substr(0, path.find('/'));
            for (const char* p : kStack)
                if (panel == p && path.find('/') == std::string::npos) top = panel;
            paths.push_back(path);
        }
        for (const std::string& path : paths) {
            if (path.rfind(top + "/", 0) != 0) continue;
            Rect r = Drawn(path);
            if (r.width == 0) continue;
            EXPECT_TRUE(r.whole) << path << " is cut off at " << r.x << "," << r.y << " " << r.w << "x"
                                 << r.h;
            if (r.role == "control" && r.item == path) {  // a label or a scrollbar is part of its control
                EXPECT_GE(r.height, 48) << path;
                if (path.find("/DayLabels[") == std::string::npos) {
                    EXPECT_GE(r.width, 48) << path;
                }
            }
            boxes.push_back({path, r});
        }
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Rect &a = boxes[i].second, &b = boxes[j].second;
                if (a.item == b.item || a.role == "surface" || b.role == "surface") continue;
                EXPECT_FALSE(a.Overlaps(b)) << boxes[i].first << " overlaps " << boxes[j].first;
            }
        Rect toast = Drawn("Shell/Toast");
        if (toast.w > 0 &&
            !sheetOnTop)  // over the shell's own video or share sheet it covers nothing of this
            for (const auto& [path, r] : boxes) {
                if (r.role == "control") {
                    EXPECT_FALSE(toast.Overlaps(r))
                        << "the toast at " << toast.x << "," << toast.y << " " << toast.w << "x" << toast.h
                        << " covers " << path << " at " << r.x << "," << r.y;
                }
            }
    }

    // The calendar's grid takes the width of the window less its margins, the same on both sides whether
    // or not the window scrolls, and no day is narrower than 40 nor lower than 48.
    void CheckCalendarGrid() {
        const Rect monday = Drawn("Calendar/DayLabels[0]"), sunday = Drawn("Calendar/DayLabels[6]");
        EXPECT_NEAR(size.width - (sunday.x + sunday.width), monday.x, 1);
        for (int i = 0; i < 42; ++i) {
            const std::string cell = "Calendar/DayLabels[" + std::to_string(i) + "]";
            const Rect r = Drawn(cell);
            EXPECT_GE(r.width, 40) << cell;
            EXPECT_EQ(r.height, 48) << cell;
        }
    }

    // Every element active in the scene that has something to show is drawn by some item of the window.
    std::vector<std::string> Undrawn() {
        std::vector<std::string> out;
        for (const std::string& line : app->Send("screen").lines) {
            std::string path = line.substr(0, line.find(' '));
            bool emptyLabel =
                line.find(" text=\"\"") != std::string::npos && line.find("clickable=") == std::string::npos;
            bool webHost = path.find("/WebViewHost") != std::string::npos;  // the web view draws over it
            if (emptyLabel || webHost) continue;
            if (Drawn(path).width == 0) out.push_back(path);
        }
        return out;
    }

    // A screenshot of the window, checked: not blank, everything active drawn, and each of `texts` (element
    // paths) drawn with its text visible in its place.
    void Shot(const std::string& name, const std::vector<std::string>& texts) {
        SCOPED_TRACE(name);
        const std::string file = shots + "/" + name + ".png";
        Do("screenshot " + file);
        QImage image(QString::fromStdString(file));
        ASSERT_FALSE(image.isNull()) << file;
        EXPECT_EQ(image.width(), size.width);
        EXPECT_EQ(image.height(), size.height);
        EXPECT_TRUE(Shows(image)) << "the screenshot is blank";
        EXPECT_EQ(Undrawn(), std::vector<std::string>{});
        CheckLayout();
        for (const std::string& path : texts) {
            EXPECT_NE(app->Text(path), "") << path << " has no text";
            Rect r = Drawn(path);
            EXPECT_GT(r.width, 0) << path << " is not drawn";
            // On a phone on its side part of a window may be a scroll away.
            if (r.w > 0 || size.width < size.height) {
                EXPECT_TRUE(Shows(image, r)) << path << " shows nothing where it is drawn";
            }
        }
        if (const char* keep = std::getenv("TOLVANE_UPDATE_SCREENSHOTS");
            size.keep && keep && std::string(keep) == "1") {
            fs::create_directories(TOLVANE_SCREENSHOTS);
            fs::copy_file(file, std::string(TOLVANE_SCREENSHOTS) + "/" + name + ".png",
                          fs::copy_options::overwrite_existing);
        }
    }
};

class WindowWalk : public Walk, public ::testing::WithParamInterface<Size> {
  protected:
    void SetUp() override { Start(GetParam(), "English"); }
};

TEST_P(WindowWalk, FirstStartParticipationAndEveryWindow) {
    // The start screen, before the server has answered.
    Do("frames 1");
    Shot("01-start", {});
    EXPECT_EQ(Drawn("Start/BackgroundImage").h, GetParam().height);

    // First start: the main window under its mask until the state file is read, then the whole window.
    Do("wait 0.5");
    EXPECT_EQ(Drawn("Main/WindowMask").h, GetParam().height);
    Shot("02-main-starting", {});  // the mask covers the window's texts
    Do("wait 9.5");
    EXPECT_EQ(app->Attribute("Main/WindowMask", "active"), "0");
    Shot("02-main", {"Main/ButonManifestText", "Main/ButonQuitText"});
    EXPECT_GT(Drawn("Main/ButonNotif").w, 0) << "the server has a notice";

    // The server's notice with a link: the popup with its two buttons.
    Do("click Main/ButonNotif");
    Do("wait 0.1");
    Shot("02-notice", {"Popup/MessagePopup", "Popup/ButtonUpdateText", "Popup/OkText"});
    Do("click Popup/ButtonOk");

    // The participation: the status line and the four-line count on its backdrop.
    Do("click Main/ButonManifest");
    Do("wait 3");
    EXPECT_EQ(app->Text("Main/MessagePaysDate"), "France\n1523\nParis\n87");
    Shot("03-main-counted", {"Main/MessageText", "Main/MessagePaysDate", "Main/ButonManifestText"});
    EXPECT_GT(Drawn("Main/ButonRefresh").w, 0);

    // A second press the same day: the popup over the main window.
    Do("click Main/ButonManifest");
    Do("wait 0.5");
    Shot("04-popup", {"Popup/MessagePopup", "Popup/OkText"});
    Do("click Popup/ButtonOk");
    Do("wait 0.1");
    EXPECT_EQ(Drawn("Popup").w, 0);

    // The information window and the windows it opens.
    Do("click Main/OpenInfo");
    Do("wait 0.1");
    Shot("05-info", {"Info/MessagePopup", "Info/DonateText", "Info/OkText"});

    // The day view asks for a count only 2 minutes after the last one.
    Do("wait 121");
    Do("click Info/OpenCalendar");
    Do("wait 0.1");
    CheckCalendarGrid();                 // the info line under the grid: at 320 x 560 the window scrolls
    Do("click Calendar/DayLabels[15]");  // 14/09/2021, a protest day
    Do("wait 1");
    EXPECT_EQ(app->Attribute("Calendar/DayLabels[15]", "color"), "#000000");
    Shot("06-calendar", {"Calendar/HeaderLabel", "Calendar/DayText[0]", "Calendar/DayLabels[15]",
                         "Calendar/DayLabels[2]", "Calendar/MessagePaysDate", "Calendar/DetailsText"});
    CheckCalendarGrid();  // the count under the grid, shorter than the info line
    Do("click Calendar/DetailsButton");
    Do("wait 1");
    Shot("07-city-detail",
         {"VillesDetail/TextDateSearch", "VillesDetail/ScrollTextVilles", "VillesDetail/ButonQuitText"});
    Do("click VillesDetail/CloseWindow");
    Do("click Calendar/CloseWindow");

    Do("click Info/OpenVillesManif");
    Do("wait 0.5");
    Shot("08-cities", {"Villes/ScrollTextVilles", "Villes/ButonQuitText"});
    Do("type Villes/InputSearchVille ly");
    Do("wait 0.1");
    EXPECT_EQ(app->Text("Villes/ScrollTextVilles"), "Lyon\n");
    Shot("09-cities-search", {"Villes/ScrollTextVilles", "Villes/InputSearchVille"});
    Do("click Villes/CloseWindow");

    Do("click Info/OpenContact");
    Do("wait 0.1");
    Do("type Contact/InputEmailLimit ada@example.org");
    Do("type Contact/InputSubjectLimit Hello");
    Do("type Contact/InputMessageLimit Thank you for counting us.");
    Do("wait 5");  // the toasts of the day view's state file go by
    Shot("10-contact", {"Contact/InputEmailText", "Contact/InputEmail", "Contact/InputSubject",
                        "Contact/InputMessage", "Contact/TotalMessageSize", "Contact/ButonSendText"});
    Do("click Contact/SendMessage");
    Do("wait 0.5");
    Shot("11-toast", {});
    Do("wait 6");

    // The donation form, then the page in its web view window.
    Do("click Main/OpenInfo");
    Do("wait 0.1");
    Do("click Info/OpenDonateWindow");
    Do("wait 0.5");
    Shot("12-donate", {"Donate/DonateSpeach", "Donate/DonateAmountText", "Donate/DonateAmountButtonText",
                       "Donate/DonateVideoButtonText", "Donate/DonateCloseButtonText"});
    Do("type Donate/DonateAmount 5");
    Do("click Donate/ConnectPaypal");
    // The web engine loads the page in real time beside the frames: give it up to 20 s.
    for (int i = 0; i < 200 && app->Text("DonateWeb/status").rfind("ua=", 0) != 0; ++i) {
        Do("wait 0.1");
        ::usleep(100000);
    }
    EXPECT_EQ(app->Text("DonateWeb/status").rfind("ua=", 0), 0u) << "the page's bridge did not answer";
    Shot("13-donate-web", {"DonateWeb/ButtonCancelText", "DonateWeb/status"});
    Do("click DonateWeb/ButtonCancel");

    // The rewarded video instead of a donation: the countdown, then the thanks with the heart.
    Do("click Main/OpenInfo");
    Do("wait 0.1");
    Do("click Info/OpenDonateWindow");
    Do("wait 1");
    Do("click Donate/ButtonPlay");
    Do("wait 1");
    sheetOnTop = true;
    Shot("14-video", {});
    sheetOnTop = false;
    Do("wait 6");
    EXPECT_GT(Drawn("Popup/ImageCoeur").w, 0);
    Shot("15-popup-heart", {"Popup/MessagePopup", "Popup/OkText"});
    Do("click Popup/ButtonOk");
    Do("click Donate/CloseWindow");

    // The share sheet.
    Do("click Main/ClickShare");
    Do("wait 0.2");
    sheetOnTop = true;
    Shot("16-share", {});
    Answer events = app->Send("events");
    bool shared = false;
    for (const std::string& e : events.lines) shared = shared || e.rfind("share: ", 0) == 0;
    EXPECT_TRUE(shared);
}

INSTANTIATE_TEST_SUITE_P(
    Phones, WindowWalk, ::testing::Values(Size{360, 640, true}, Size{320, 560, false}, Size{640, 360, false}),
    [](const auto& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// The main window and the calendar in languages of other scripts and directions, from their files as the
// server sends them: the app's texts in that language, every check of the walk, and for Arabic the calendar
// running right to left with its arrows pointing outward. The screenshots are kept as LANGUAGE-main.png and
// LANGUAGE-calendar.png.
class LanguageWalk : public Walk, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override { Start({360, 640, true}, GetParam()); }
    // The text of a key in the language file.
    std::string FileText(const std::string& key) {
        std::ifstream file(std::string(TOLVANE_LANGUAGES) + "/" + GetParam() + ".txt");
        for (std::string line; std::getline(file, line);)
            if (line.rfind(key + "|", 0) == 0) return line.substr(key.size() + 1);
        return {};
    }
};

TEST_P(LanguageWalk, TheMainWindowAndTheCalendar) {
    std::string name = GetParam();
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    Do("wait 10");
    Do("click Main/ButonManifest");
    Do("wait 3");
    EXPECT_EQ(app->Text("Main/ButonQuitText"), FileText("CP_Btn_Quit"));
    Shot(name + "-main", {"Main/MessageText", "Main/MessagePaysDate", "Main/ButonQuitText"});

    Do("wait 121");  // the day view asks for today's count only 2 minutes after the last one
    Do("click Main/OpenInfo");
    Do("wait 0.1");
    Do("click Info/OpenCalendar");
    Do("wait 0.1");
    Do("click Calendar/DayLabels[15]");
    Do("wait 1");
    Shot(name + "-calendar", {"Calendar/HeaderLabel", "Calendar/DayText[0]", "Calendar/DayLabels[15]",
                              "Calendar/MessagePaysDate", "Calendar/DetailsText"});
    if (name == "arabic") {
        EXPECT_GT(Drawn("Calendar/previousMonth").x, Drawn("Calendar/nextMonth").x)
            << "previous month on the right";
        EXPECT_GT(Drawn("Calendar/DayText[0]").x, Drawn("Calendar/DayText[6]").x) << "Monday on the right";
        EXPECT_GT(Drawn("Calendar/DayLabels[0]").x, Drawn("Calendar/DayLabels[6]").x) << "the grid with it";
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, LanguageWalk,
                         ::testing::Values("Arabic", "Chinese", "Japanese", "Russian", "Hindi", "Thai"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace tolvane::e2e
