// The donation form: which amounts it takes, the page address it composes, and the hand-over to the web
// view window.

#include <optional>

#include "app/support/DonationAddress.h"
#include "platform/text.h"
#include "tests/support/support_fixture.h"

namespace tolvane::support_test {
namespace {

TEST(DonationAmount, AcceptsFromTheMinimumAndWritesTheTypedSumInPlainDecimals) {
    struct Case {
        const char* typed;
        std::optional<const char*> sent;  // nullopt: refused
    };
    const Case cases[] = {
        {"0.5", "0.5"},
        {"0.49", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"0.0", std::nullopt},
        {"00", std::nullopt},
        {"abc", std::nullopt},
        {"-1", std::nullopt},
        {"-0.5e1", std::nullopt},
        {" 2.50 ", "2.5"},
        {"1e1", "10"},
        {"05", "5"},
        {"5.0", "5"},
        {"5.", "5"},
        {".5", "0.5"},
        {"10", "10"},
        {"+7.25", "7.25"},
        {"2,50", "2.5"},
        {"2.5 €", std::nullopt},
        {"0,5", "0.5"},
        {"0,49", std::nullopt},
        {"1,000.5", std::nullopt},
        {"1,2,3", std::nullopt},
        {"5E-1", "0.5"},
        {"0.0005e3", "0.5"},
        {"25e-2", std::nullopt},
        {"4.9999999e-1", std::nullopt},
        {"1.5E+2", "150"},
        // Never the exponent form, never rounded to the seven digits of a 32-bit float: the page shows and
        // charges what the address says, and "1.234568E+07" is neither the sum typed nor a sum at all.
        {"12345678", "12345678"},
        {"111128122812", "111128122812"},
        {"1234567.89", "1234567.89"},
        {"7.123456789", "7.123456789"},
        {"000100.0100", "100.01"},
        {"3e38", "300000000000000000000000000000000000000"},
        {"1e39", std::nullopt},  // beyond what the form reads as a number
        {"50000000000000000000e-20", "0.5"},
        {"5e000000000000000000000000000001", "50"},
    };
    for (const Case& c : cases) {
        std::optional<std::string> amount = AcceptedDonation(c.typed);
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        ASSERT_EQ(amount.has_value(), c.sent.has_value());
        if (amount) {
            EXPECT_EQ(*amount, *c.sent);
        }
    }
}

class DonationForm : public SupportTest {
  protected:
    void SetUp() override {
        // This identity becomes the ipv value of the address.
        AccountClass::Compte.MacIdUser = "0A1B2C3D4E5F";
        E("Donate").SetActive(true);
        Frames(1);
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void Donate(const std::string& typed) {
        E("Donate/DonateAmount").Type(typed);
        ASSERT_TRUE(E("Donate/ConnectPaypal").Click());
    }
};

TEST_F(DonationForm, FillsItsTextsWhenItOpens) {
    EXPECT_EQ(E("Donate/DonateSpeach").Text(), LanguageClass::Text("CP_btn_Donate_text"));
    EXPECT_EQ(E("Donate/DonateAmountText").Text(), "Amount");
    EXPECT_EQ(E("Donate/DonateAmountButtonText").Text(), "Validate");
    EXPECT_EQ(E("Donate/DonateCloseButtonText").Text(), "Close");
    EXPECT_EQ(E("Donate/DonateVideoButtonText").Text(), "or watch a video");

    // Reopened after a close, it reads the table again.
    ASSERT_TRUE(E("Donate/CloseWindow").Click());
    // Changed while the form is closed; the new text shows once it has been opened again and a
    // frame has run.
    LanguageClass::LaLangue["CP_Donation_Amount"] = "Montant";
    E("Donate").SetActive(true);
    Frames(1);
    EXPECT_EQ(E("Donate/DonateAmountText").Text(), "Montant");
}

TEST_F(DonationForm, AcceptedAmountComposesTheAddressAndOpensTheWebView) {
    // Every value percent-encoded: a "&" would cut the description, a "%" give the page a bad query.
    LanguageClass::LaLangue["CP_Paypal_Donate_Web_Title"] = "Don pour l'équipe";
    LanguageClass::LaLangue["CP_Paypal_Donate_Web_text"] = "Serveurs & plus = 100%";
    LanguageClass::LaLangue["CP_Paypal_Donate_Web_Amount"] = "Montant : ";
    Donate(" 2.50 ");

    // The address carries the parsed 2.5, not the typed " 2.50 ". Spaces become "+", and "é"
    // becomes its two UTF-8 bytes, %C3%A9.
    const std::string address =
        "http://fallback.example/tolvane/paypal/index_donation.php?ipv=0A1B2C3D4E5F&donate=2.5"
        "&Title=Don+pour+l%27%C3%A9quipe&desc=Serveurs+%26+plus+%3D+100%25&amount=Montant+%3A+";
    EXPECT_EQ(AccountClass::Compte.WebDonatePlayer, address);
    EXPECT_TRUE(E("DonateWeb").ActiveSelf());
    EXPECT_FALSE(E("Donate").ActiveSelf());
    EXPECT_EQ(E("Donate/DonateAmount").InputText(), "");
    EXPECT_EQ(Popup(), "");
    // back() on an empty log would be undefined, so this has to stop the test.
    ASSERT_FALSE(fake.webviews.log.empty());
    EXPECT_EQ(fake.webviews.log.back(), "load " + address);

    // A second donation composes afresh: new identity, new amount.
    AccountClass::Compte.MacIdUser = "Zz9";
    // The accepted donation closed the form, so it must be opened again before typing.
    E("Donate").SetActive(true);
    Frames(1);
    Donate("10");
    EXPECT_EQ(AccountClass::Compte.WebDonatePlayer,
              "http://fallback.example/tolvane/paypal/index_donation.php?ipv=Zz9&donate=10"
              "&Title=Don+pour+l%27%C3%A9quipe&desc=Serveurs+%26+plus+%3D+100%25&amount=Montant+%3A+");
    // One web view for each accepted donation.
    EXPECT_EQ(fake.webviews.created, 2);
}

TEST_F(DonationForm, RefusedAmountRaisesThePopupAndKeepsTheFormOpen) {
    // A marker: a refusal must leave the earlier address as it was.
    AccountClass::Compte.WebDonatePlayer = "http://earlier/";
    for (const char* typed : {"0.49", "", "abc"}) {
        SCOPED_TRACE(typed);
        // Text and popup are reset for each case, or those left by the case before would satisfy
        // the checks below.
        AccountClass::Compte.MessagePopupText.clear();
        E("Popup").SetActive(false);
        Donate(typed);
        EXPECT_EQ(Popup(), "Minimum Amount is 0.5€|1");
        EXPECT_TRUE(E("Popup").ActiveSelf());
        EXPECT_TRUE(E("Donate").ActiveSelf());
        // The field is emptied after a refusal too, as after an accepted amount.
        EXPECT_EQ(E("Donate/DonateAmount").InputText(), "");
    }
    EXPECT_EQ(AccountClass::Compte.WebDonatePlayer, "http://earlier/");
    EXPECT_FALSE(E("DonateWeb").ActiveSelf());
    EXPECT_EQ(fake.webviews.created, 0);
}

}  // namespace
}  // namespace tolvane::support_test
