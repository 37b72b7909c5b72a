// The real window on the real scene (with the test doubles as platform): what a person using the keyboard
// or a screen reader meets, and the layout's writing direction.

#include <gtest/gtest.h>

#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/WebClass.h"
#include "app/scene/BuildScene.h"
#include "platform/fake/fake_platform.h"
#include "shell/qt/SceneBridge.h"
#include "shell/qt/ShellState.h"
#include "shell/qt/ShellWindow.h"
#include "shell/qt/platform/QtRewardedVideo.h"
#include "tests/world/TestWorld.h"
#include "shell/qt/platform/QtShareSheet.h"
#include "shell/qt/platform/QtToasts.h"
#include "shell/qt/platform/QtWebViews.h"

namespace tolvane {
namespace {

const char* const kWindows[] = {"Main", "Popup", "Info", "Calendar", "Villes", "VillesDetail", "Contact", "Donate",
                                "DonateWeb"};

class Window : public ::testing::Test {
protected:
    SharedStateGuard guard;  // first: resets the shared records before and after everything below
    std::vector<std::string> events;
    std::function<void(const std::string&)> sink = [this](const std::string& l) { events.push_back(l); };
    FakePlatform fake;
    QtToasts toasts{fake.clock, sink};
    QtShareSheet share{sink};
    QtRewardedVideo video{fake.clock, sink, AdResult::Finished};
    QtWebViews webviews{sink, [] { return 1.0; }};
    ShellState state{toasts, share, video, webviews};
    std::unique_ptr<Scene> scene;
    std::unique_ptr<ShellWindow> window;

    void SetUp() override {
        fake.permissions.answers["android.permission.INTERNET"] = PermissionResult::Denied;  // no start-up chain
    }
    void Open(bool rightToLeft = false) {
        state.rightToLeft = rightToLeft;
        scene = std::make_unique<Scene>(fake.platform);
        BuildScene(*scene, Settings{"http://127.0.0.1:9/tolvane/", "http://127.0.0.1:9/tolvane/", "1234567"});
        window = std::make_unique<ShellWindow>(*scene, state);
        QString error;
        ASSERT_TRUE(window->Load(error)) << error.toStdString();
        window->Window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Window()));
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            fake.clock.Advance(0.01);
            window->RunFrame();
        }
    }
    // Only this window (and the start-up element underneath) active, its texts filled.
    void Show(const std::string& name) {
        for (const char* w : kWindows) scene->Find(w)->SetActive(name == w);
        Frames(150);
        window->Window()->grabWindow();  // lays the items out as drawing does
        QTest::qWait(1);
    }
    QQuickItem* Item(const QString& path) {
        QQuickItem* found = nullptr;
        Walk(window->Window()->contentItem(), [&](QQuickItem* i) {
            if (i->property("path").toString() == path && i->isVisible()) found = i;
        });
        return found;
    }
    static void Walk(QQuickItem* item, const std::function<void(QQuickItem*)>& f) {
        f(item);
        for (QQuickItem* c : item->childItems()) Walk(c, f);
    }
    static bool Shown(QQuickItem* item) {
        for (QQuickItem* p = item; p; p = p->parentItem())
            if (!p->isVisible()) return false;
        return item->width() > 0 && item->height() > 0;
    }
    static bool Inside(QQuickItem* item, QQuickItem* ancestor) {
        for (QQuickItem* p = item; p; p = p->parentItem())
            if (p == ancestor) return true;
        return false;
    }
};

TEST_F(Window, EveryButtonOnScreenHasItsLabelAsAccessibleName) {
    Open();
    for (const char* name : kWindows) {
        Show(name);
        SCOPED_TRACE(name);
        int buttons = 0;
        Walk(window->Window()->contentItem(), [&](QQuickItem* item) {
            if (!item->inherits("QQuickAbstractButton") || !Shown(item)) return;
            if (QQmlProperty(item, "Accessible.ignored", qmlContext(item)).read().toBool()) return;  // an empty day
            ++buttons;
            QString accessible = QQmlProperty(item, "Accessible.name", qmlContext(item)).read().toString();
            EXPECT_FALSE(accessible.isEmpty()) << item->property("path").toString().toStdString();
            QString label = item->property("labelText").toString();
            if (!label.isEmpty()) {
                EXPECT_EQ(accessible, label);
            }
        });
        if (std::string(name) != "Popup") {
            EXPECT_GT(buttons, 0);
        }
    }
}

TEST_F(Window, TheShellsOwnTextsFollowTheLanguageFileThatArrivesAfterTheWindowIsDrawn) {
    fake.device.language = "French";
    fake.http.Route("http://127.0.0.1:9/tolvane/languages/French.txt",
                    FakeReply::Ok("CP_Name_Information|Informations\nCP_Share_Copy|Copier dans le presse-papiers\n"));
    Open();
    Show("Main");
    QQuickItem* info = Item("Main/OpenInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(QQmlProperty(info, "Accessible.name", qmlContext(info)).read().toString(), "Informations");
    const QVariantMap texts = window->Bridge().texts();
    EXPECT_EQ(texts.value("CP_Share_Copy").toString(), "Copier dans le presse-papiers");
    EXPECT_EQ(texts.value("CP_Sending").toString(), QString::fromUtf8("Sending…")) << "a key the file lacks stays English";
}

TEST_F(Window, TheKeyboardAloneReachesAndPressesTheButtonsOfTheWindowOnTop) {
    Open();
    Show("Main");
    scene->Find("Info")->SetActive(true);  // the information window over the main window
    Frames(2);
    window->Window()->requestActivate();
    QQuickItem* info = Item("Info");
    ASSERT_NE(info, nullptr);

    QQuickItem* close = nullptr;
    for (int tab = 0; tab < 20 && !close; ++tab) {
        QTest::keyClick(window->Window(), Qt::Key_Tab);
        QQuickItem* focused = window->Window()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(Inside(focused, info)) << "Tab left the window on top";
        if (focused->property("path").toString() == "Info/CloseWindow") close = focused;
    }
    ASSERT_NE(close, nullptr) << "Tab never reached the close button";
    QTest::keyClick(window->Window(), Qt::Key_Space);
    EXPECT_FALSE(scene->Find("Info")->ActiveSelf()) << "Space on the close button closes the window";
}

TEST_F(Window, WhatAPersonTypesReachesTheSceneClippedToTheFieldsLimit) {
    Open();
    Show("Contact");
    window->Window()->requestActivate();
    struct Case {
        const char* field;
        std::string typed, kept;
    } cases[] = {{"Contact/InputEmailLimit", "ada@example.org", "ada@example.org"},
                 {"Contact/InputMessageLimit", std::string(260, 'm'), std::string(250, 'm')}};
    for (const Case& c : cases) {
        QQuickItem* item = Item(c.field);
        ASSERT_NE(item, nullptr) << c.field;
        // The editable part: the field itself, or the text area inside the scrolling one.
        QQuickItem* edit = item;
        Walk(item, [&](QQuickItem* i) {
            if (i->inherits("QQuickTextEdit")) edit = i;
        });
        edit->forceActiveFocus();
        for (char ch : c.typed) QTest::keyClick(window->Window(), ch);
        Frames(1);
        EXPECT_EQ(scene->Find(c.field)->InputText(), c.kept) << c.field;
    }
    EXPECT_EQ(scene->Find("Contact/TotalMessageSize")->Text(), "250/250");
}

TEST_F(Window, TheScrollbarsValueOneShowsTheStartOfTheList) {
    Open();
    Show("Villes");
    std::string list;
    for (int i = 0; i < 80; ++i) list += "City " + std::to_string(i) + "\n";
    scene->Find("Villes/ScrollTextVilles")->SetText(list);
    for (auto [value, atStart] : std::vector<std::pair<float, bool>>{{1.0f, true}, {0.0f, false}}) {
        scene->Find("Villes/ScrollTextBar")->SetValue(value);
        Frames(1);
        window->Window()->grabWindow();
        QQuickItem* flick = nullptr;
        Walk(Item("Villes/ScrollTextVilles"), [&](QQuickItem* i) {
            if (i->inherits("QQuickFlickable")) flick = i;
        });
        ASSERT_NE(flick, nullptr);
        double y = flick->property("contentY").toDouble();
        double end = flick->property("contentHeight").toDouble() - flick->height();
        ASSERT_GT(end, 100) << "the list is longer than its view";
        EXPECT_NEAR(y, atStart ? 0 : end, 1) << "value " << value;
    }
}

TEST_F(Window, ArabicAndHebrewLayOutFromRightToLeft) {
    for (bool rtl : {false, true}) {
        Open(rtl);
        Show("Main");
        QQuickItem* info = Item("Main/OpenInfo");
        ASSERT_NE(info, nullptr);
        double x = info->mapToScene(QPointF(info->width() / 2, 0)).x();
        EXPECT_EQ(x > window->Window()->width() / 2.0, rtl) << "the information button sits at the start of the line";
        window.reset();
        scene.reset();
    }
}

}  // namespace
}  // namespace tolvane
