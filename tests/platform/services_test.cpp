// The smaller desktop services: network interfaces, location, permissions, device, language, files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/linux/desktop_device.h"
#include "platform/linux/fixed_location.h"
#include "platform/linux/jpeg_codec.h"
#include "platform/linux/local_files.h"
#include "platform/linux/setting_permissions.h"
#include "platform/linux/system_clock.h"
#include "platform/system_language.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
  public:
    // mkdtemp replaces the six X in the buffer itself, so it needs a writable string and not a
    // literal. The folder exists as soon as the constructor returns.
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tolvane-platform-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal instead of throwing, which would end
        // the program from a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

TEST(FixedLocation, ModesFollowTheirTimeline) {
    struct Case {
        LocationMode mode;
        bool enabled;
        LocationStatus early, late;  // half a second and two seconds after Start
    } cases[] = {
        {LocationMode::On, true, LocationStatus::Initializing, LocationStatus::Running},
        {LocationMode::Fail, true, LocationStatus::Initializing, LocationStatus::Failed},
        {LocationMode::Stuck, true, LocationStatus::Initializing, LocationStatus::Initializing},
        {LocationMode::Off, false, LocationStatus::Failed, LocationStatus::Failed},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh clock at 0 that moves only through Advance, so the test takes no
        // real time and one case cannot affect the next.
        VirtualClock clock(0, "en_US");
        FixedLocation location(clock, {48.85f, 2.35f}, c.mode);
        EXPECT_EQ(location.IsEnabledByUser(), c.enabled);
        EXPECT_EQ(location.Status(), LocationStatus::Stopped);
        location.Start();
        clock.Advance(0.5);
        EXPECT_EQ(location.Status(), c.early);
        // No mode has a fix after half a second, so the latitude still has its initial 0.
        EXPECT_EQ(location.LastFix().latitude, 0.0f);
        // Brings the time since Start to 0.5 + 1.5 = 2 seconds, by when On has reached Running and
        // Fail has reached Failed. Stuck is still initializing.
        clock.Advance(1.5);
        EXPECT_EQ(location.Status(), c.late);
        bool fixed = c.mode == LocationMode::On;
        location.Stop();
        EXPECT_EQ(location.Status(), LocationStatus::Stopped);
        EXPECT_EQ(location.LastFix().latitude, fixed ? 48.85f : 0.0f);  // the fix stays after the stop
        EXPECT_EQ(location.LastFix().longitude, fixed ? 2.35f : 0.0f);
    }
}

TEST(FixedLocation, SettingsParse) {
    auto p = ParsePosition("48.856613,2.352222");
    ASSERT_TRUE(p);
    // Compares floats exactly, so the parser must arrive at the same float the compiler makes of
    // the literal.
    EXPECT_EQ(p->latitude, 48.856613f);
    EXPECT_EQ(p->longitude, 2.352222f);
    EXPECT_TRUE(ParsePosition("-33.9,-70.6"));
    // Covers too few and too many parts, a latitude beyond 90, a longitude beyond 180, letters and
    // decimal commas. The nan case matters because NaN compares false with both limits, so a check
    // for values outside them would let it through.
    for (const char* bad : {"", "48.8", "48.8,2.3,1", "91,0", "0,181", "a,b", "48,8;2,3", "nan,0"})
        EXPECT_FALSE(ParsePosition(bad)) << bad;
    EXPECT_EQ(ParseLocationMode("stuck"), LocationMode::Stuck);
    // Mode names are matched in lower case only.
    EXPECT_FALSE(ParseLocationMode("On"));
}

TEST(SettingPermissions, GrantsUnlessRefusedAndReportsEachRequest) {
    std::vector<std::string> events;
    // The list names the permissions to refuse; one that is not listed is granted. The callback
    // gets a line for every request here, whichever way it was decided.
    SettingPermissions permissions({"android.permission.ACCESS_FINE_LOCATION"},
                                   [&](const std::string& line) { events.push_back(line); });
    EXPECT_EQ(permissions.Request("android.permission.INTERNET"), PermissionResult::Granted);
    EXPECT_EQ(permissions.Request("android.permission.ACCESS_FINE_LOCATION"), PermissionResult::Denied);
    EXPECT_EQ(events, (std::vector<std::string>{"permission: android.permission.INTERNET",
                                                "permission: android.permission.ACCESS_FINE_LOCATION"}));
}

TEST(SystemLanguage, LocaleNamesGiveLanguageNames) {
    struct Case {
        const char* locale;
        const char* name;
    } cases[] = {
        {"fr_FR.UTF-8", "French"},
        {"de_AT", "German"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_TW", "ChineseTraditional"},
        {"zh", "Chinese"},
        {"pt_BR.utf8@x", "Portuguese"},
        {"nb_NO", "Norwegian"},
        {"sr_RS@latin", "SerboCroatian"},
        {"he_IL", "Hebrew"},
        {"fa_IR.UTF-8", "Persian"},
        {"hi_IN", "Hindi"},
        {"ur_PK", "Urdu"},
        {"bn_BD", "Bengali"},
        {"my_MM", "Burmese"},
        {"sw_KE", "Swahili"},
        {"en_GB.UTF-8", "English"},
        {"C", "Unknown"},
        {"POSIX", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
        {"ga_IE", "Unknown"},
    };
    // Encoding and modifier do not affect the name, as pt_BR.utf8@x shows. The territory matters
    // for Chinese: CN gives the simplified name, TW the traditional one, and zh alone plain
    // Chinese. A locale without a known language gives Unknown, never an empty name.
    for (const Case& c : cases) EXPECT_EQ(LanguageOfLocale(c.locale), c.name) << c.locale;

    const char* all[] = {"Afrikaans",
                         "Arabic",
                         "Basque",
                         "Belarusian",
                         "Bulgarian",
                         "Catalan",
                         "Chinese",
                         "Czech",
                         "Danish",
                         "Dutch",
                         "English",
                         "Estonian",
                         "Faroese",
                         "Finnish",
                         "French",
                         "German",
                         "Greek",
                         "Hebrew",
                         "Hungarian",
                         "Icelandic",
                         "Indonesian",
                         "Italian",
                         "Japanese",
                         "Korean",
                         "Latvian",
                         "Lithuanian",
                         "Norwegian",
                         "Polish",
                         "Portuguese",
                         "Romanian",
                         "Russian",
                         "SerboCroatian",
                         "Slovak",
                         "Slovenian",
                         "Spanish",
                         "Swedish",
                         "Thai",
                         "Turkish",
                         "Ukrainian",
                         "Vietnamese",
                         "ChineseSimplified",
                         "ChineseTraditional",
                         "Unknown",
                         "Persian",
                         "Hindi",
                         "Urdu",
                         "Bengali",
                         "Burmese",
                         "Swahili"};
    // Fixes the length of the list, so a name added or dropped by accident stops the build.
    static_assert(std::size(all) == 49);
    for (const char* name : all) {
        EXPECT_TRUE(IsLanguageName(name)) << name;
        // Every language but Unknown has a locale that leads back to it.
        if (std::string(name) != "Unknown") {
            // The round trip requires a distinct locale for each name. The locale for Chinese, for
            // example, must not read back as ChineseSimplified or ChineseTraditional.
            EXPECT_EQ(LanguageOfLocale(LocaleOfLanguage(name)), name);
        }
    }
    // Names are case-sensitive.
    EXPECT_FALSE(IsLanguageName("french"));
    EXPECT_FALSE(IsLanguageName("Klingon"));
}

TEST(DesktopDevice, HeadlessReportsInsteadOfActing) {
    std::vector<std::string> events;
    // A language, a screen of 720 by 1280, and empty paths for the asset folder and the log file.
    DesktopDevice device({"French", 720, 1280, "", false, ""},
                         [&](const std::string& l) { events.push_back(l); });
    EXPECT_EQ(device.SystemLanguage(), "French");
    EXPECT_EQ(device.ScreenWidth(), 720);
    EXPECT_FALSE(device.QuitRequested());
    // The blank, the semicolon and the shell words must come through in the event unchanged, as
    // plain text.
    device.OpenUrl("https://example.org/a b;rm -rf ~");
    device.Quit();
    // The second call must add no event, so the list below holds quit only once.
    device.Quit();
    EXPECT_TRUE(device.QuitRequested());
    EXPECT_EQ(events, (std::vector<std::string>{"browser: https://example.org/a b;rm -rf ~", "quit"}));
}

TEST(DesktopDevice, RandomRangeStaysInItsBounds) {
    DesktopDevice device({}, nullptr);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is exclusive: the 72 possible values run from 0 to 71.
        int v = device.RandomRange(0, 72);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 72);
        seen.insert(v);
    }
    // With 2000 draws over 72 values, missing even one is very unlikely, so asking for more than
    // 60 leaves ample room against a chance failure.
    EXPECT_GT(seen.size(), 60u);  // every value is drawn, not a constant
    // An empty range returns its lower bound.
    EXPECT_EQ(device.RandomRange(5, 5), 5);
}

TEST(DesktopDevice, PicturesFromAssetsOrBuiltInAndJpegBothWays) {
    TempFolder assets;
    DesktopDevice device({"", 1080, 2340, assets.path, false, ""}, nullptr);
    // The asset folder is still empty here, so this picture can only be the built-in one.
    auto logo = device.LoadPicture("LogoShare");
    ASSERT_TRUE(logo);
    // Pixels are packed with three bytes each and no padding at the end of a row.
    EXPECT_EQ(logo->rgb.size(), static_cast<std::size_t>(logo->width * logo->height * 3));
    std::string jpeg = device.EncodeJpeg(*logo);
    ASSERT_GT(jpeg.size(), 4u);
    // Every JPEG stream starts with the bytes FF D8.
    EXPECT_EQ(jpeg.substr(0, 2), "\xff\xd8");

    // An asset file of that name wins over the built-in picture.
    std::ofstream(assets.path + "/Flag.jpg", std::ios::binary)
        << EncodeJpegBytes(Picture{3, 2, std::vector<std::uint8_t>(18, 90)});
    // The stream above was a temporary, closed at the end of its statement, so the file is
    // complete before it is loaded. Its picture of 3 by 2 pixels needs 3 * 2 * 3 = 18 bytes.
    auto flag = device.LoadPicture("Flag");
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->width, 3);
    EXPECT_EQ(flag->height, 2);
    // JPEG is lossy, so the grey value 90 may come back slightly changed.
    EXPECT_NEAR(flag->rgb[0], 90, 3);

    std::ofstream(assets.path + "/Broken.jpg", std::ios::binary) << "not a jpeg";
    // A file that exists but does not decode gives no picture, just as a missing one does.
    EXPECT_FALSE(device.LoadPicture("Broken"));
    EXPECT_FALSE(device.LoadPicture("Missing"));
    EXPECT_FALSE(device.LoadPicture("../Flag"));
    // A picture of 2 by 2 pixels needs 12 bytes and has only 5. The encoder must refuse it, since
    // going by the size alone would read past the end of the pixels.
    EXPECT_EQ(device.EncodeJpeg(Picture{2, 2, std::vector<std::uint8_t>(5, 0)}),
              "");  // pixels do not fit the size
    EXPECT_EQ(device.EncodeJpeg(Picture{}), "");
    // Ten bytes keep the valid opening but no picture data, so checking the first bytes is not
    // enough to accept a file.
    EXPECT_FALSE(DecodeJpegBytes(jpeg.substr(0, 10)));
    EXPECT_FALSE(DecodeJpegBytes(""));
}

TEST(DesktopDevice, LogGoesToItsFile) {
    TempFolder folder;
    std::string file = folder.path + "/debug.log";
    {
        // The inner block destroys the device before the file is read, so the check does not
        // depend on when the log is flushed.
        DesktopDevice device({"", 1080, 2340, "", false, file}, nullptr);
        device.Log("first line");
        device.Log("second line");
    }
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "first line\nsecond line\n");
}

TEST(LocalFiles, StateFilePathLandsInTheSharedStorageOfTheRoot) {
    TempFolder root;
    LocalFiles files(root.path, "org.tolvane.app", root.path + "/assets");
    EXPECT_EQ(files.PersistentDataPath(), root.path + "/Android/data/org.tolvane.app/files");
    EXPECT_TRUE(files.DirectoryExists(files.PersistentDataPath()));
    EXPECT_TRUE(files.DirectoryExists(files.TemporaryCachePath()));

    std::string folder = files.PersistentDataPath() + "/../../../../DCIM/VideoRecorders/";
    EXPECT_FALSE(files.DirectoryExists(folder));
    ASSERT_TRUE(files.CreateDirectory(folder));
    EXPECT_TRUE(fs::is_directory(root.path + "/DCIM/VideoRecorders"));
    std::string state = folder + "NOCAMERADATA";
    EXPECT_FALSE(files.FileExists(state));
    ASSERT_TRUE(files.CreateFile(state));
    ASSERT_TRUE(files.WriteAll(state, "0A1B2C3D4E5F|France|Paris|14/09/2021|2021/09/14/9/5/7|x"));
    std::string read;
    ASSERT_EQ(files.ReadAll(root.path + "/DCIM/VideoRecorders/NOCAMERADATA", read), FileRead::Read);
    EXPECT_EQ(read, "0A1B2C3D4E5F|France|Paris|14/09/2021|2021/09/14/9/5/7|x");
    EXPECT_TRUE(files.CreateFile(state));  // an existing file keeps its content
    ASSERT_EQ(files.ReadAll(state, read), FileRead::Read);
    EXPECT_FALSE(read.empty());

    EXPECT_EQ(files.ReadAll(folder + "missing", read), FileRead::Absent);
    EXPECT_FALSE(files.WriteAll(root.path + "/no/such/folder/file", "x"));
}

// Nothing there and something there that cannot be read are different answers, and none of them throws:
// the second must never be taken for an empty file and written over.
TEST(LocalFiles, ReadTellsAbsentFromUnreadable) {
    TempFolder root;
    LocalFiles files(root.path, "org.tolvane.app", root.path + "/assets");
    const std::string f = root.path + "/";
    std::ofstream(f + "file", std::ios::binary) << "kept";
    std::ofstream(f + "closed", std::ios::binary) << "kept";
    fs::permissions(f + "closed", fs::perms::none);
    fs::create_directory(f + "folder");
    fs::create_symlink("/proc/self/mem", f + "io-error");  // a regular file whose first read fails (EIO)
    fs::create_symlink(f + "loop", f + "loop");
    fs::create_symlink(f + "gone", f + "dangling");
    // Permissions do not bind the superuser, who reads a closed file like any other.
    const bool superuser = geteuid() == 0;
    struct Case {
        const char* name;
        FileRead expected;
        const char* content;
    } cases[] = {
        {"file", FileRead::Read, "kept"},
        {"missing", FileRead::Absent, ""},
        {"dangling", FileRead::Absent, ""},
        {"file/below", FileRead::Absent, ""},  // a file where a folder should be: nothing can be there
        {"folder", FileRead::Unreadable, ""},
        {"io-error", FileRead::Unreadable, ""},
        {"loop", FileRead::Unreadable, ""},
        {"closed", superuser ? FileRead::Read : FileRead::Unreadable, superuser ? "kept" : ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content = "left over";
        EXPECT_EQ(files.ReadAll(f + c.name, content), c.expected);
        EXPECT_EQ(content, c.content);
    }
}

}  // namespace
}  // namespace tolvane
