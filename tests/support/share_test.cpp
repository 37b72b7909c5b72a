// Sharing: the logo in the cache, then subject, text and link one frame after the press.

#include "tests/support/support_fixture.h"

namespace tolvane::support_test {
namespace {

class Sharing : public SupportTest {
  protected:
    void SetUp() override {
        E("Main").SetActive(true);
        Frames(1);
    }
    std::string CachedLogo() {
        std::string content;
        return fake.files.ReadAll(fake.files.TemporaryCachePath() + "/mlogo.jpg", content) == FileRead::Read
                   ? content
                   : "<none>";
    }
};

TEST_F(Sharing, SharesSubjectTextAndLinkOneFrameAfterThePress) {
    WebClass::WebSite.AppUpdate = "https://get.example/app";
    ASSERT_TRUE(E("Main/ClickShare").Click());
    // The press by itself does not reach the share sheet, which leaves time to change the title
    // below and see the new one used.
    EXPECT_TRUE(fake.share.shares.empty());
    // Looked up when the share is built, a frame later.
    LanguageClass::LaLangue["CP_Download_Title"] = "Titre";
    Frames(1);

    ASSERT_EQ(fake.share.shares.size(), 1u);
    const ShareContent& share = fake.share.shares[0];
    EXPECT_EQ(share.subject, "Titre");
    EXPECT_EQ(share.text, LanguageClass::Text("CP_Download_Text"));
    EXPECT_EQ(share.link, "https://get.example/app");
    EXPECT_TRUE(share.files.empty());
    // The logo is written to the cache as a JPEG, yet the share's file list stays empty: it is not
    // attached.
    EXPECT_EQ(CachedLogo(), fake.device.EncodeJpeg(fake.device.pictures.at("LogoShare")));

    // The fake sheet keeps the callback without calling it, so the test plays both answers itself.
    // An empty app name leaves the log line ending after the colon and blank.
    ASSERT_TRUE(share.onResult);
    share.onResult(ShareResult::NotShared, "");
    EXPECT_EQ(fake.device.log.back(), "Share result: NotShared, selected app: ");
    share.onResult(ShareResult::Shared, "Mail");
    EXPECT_EQ(fake.device.log.back(), "Share result: Shared, selected app: Mail");
}

// With the pictures gone there is no logo to write, which is logged but does not stop the share.
// Two presses before the same frame give two shares, not one.
TEST_F(Sharing, EachPressSharesEvenWithoutLinkOrLogo) {
    fake.device.pictures.clear();
    ASSERT_TRUE(E("Main/ClickShare").Click());
    ASSERT_TRUE(E("Main/ClickShare").Click());
    Frames(1);
    ASSERT_EQ(fake.share.shares.size(), 2u);
    EXPECT_EQ(fake.share.shares[1].link, "");
    EXPECT_EQ(fake.share.shares[1].subject, LanguageClass::Text("CP_Download_Title"));
    EXPECT_EQ(CachedLogo(), "<none>");
    EXPECT_TRUE(fake.device.Logged("logo could not be written"));
}

}  // namespace
}  // namespace tolvane::support_test
