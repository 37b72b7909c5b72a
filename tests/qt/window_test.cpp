// The real window on the real scene (with the test doubles as platform): what a person using the keyboard
// or a screen reader meets, and the layout's writing direction.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cmath>

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/WebClass.h"
#include "app/scene/BuildScene.h"
#include "platform/fake/fake_platform.h"
#include "protocol/words.h"
#include "shell/qt/SceneBridge.h"
#include "shell/qt/ShellState.h"
#include "shell/qt/ShellWindow.h"
#include "shell/qt/platform/QtRewardedVideo.h"
#include "shell/qt/platform/QtShareSheet.h"
#include "shell/qt/platform/QtToasts.h"
#include "shell/qt/platform/QtWebViews.h"
#include "tests/world/TestWorld.h"

namespace tolvane {
namespace {

// Opens the shell's window over the complete scene and checks what the resulting QML items show
// and how they answer keys, clicks and screen readers. A test calls Open first, then Show or
// OpenOverMain to bring up one of the windows named here, and Frames to let a change on one side
// reach the other. Items are found by their path property, which is the path of the scene element
// they draw, so both sides can be compared under one name. Input goes through the real window,
// while time and network come from the fakes.
const char* const kWindows[] = {"Main",         "Popup",   "Info",   "Calendar", "Villes",
                                "VillesDetail", "Contact", "Donate", "DonateWeb"};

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
        fake.permissions.answers["android.permission.INTERNET"] =
            PermissionResult::Denied;  // no start-up chain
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
        // The refused permission's popup waits for the language download (here a 404 in a few frames) and
        // is up before any window is shown over it.
        Frames(30);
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
    // The names of every button a screen reader reaches in the window.
    QStringList ReadableButtons() {
        QStringList out;
        std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* a, int depth) {
            if (!a || depth > 60) return;
            if (a->role() == QAccessible::Button && !a->state().invisible) out << a->text(QAccessible::Name);
            for (int i = 0; i < a->childCount(); ++i) walk(a->child(i), depth + 1);
        };
        walk(QAccessible::queryAccessibleInterface(window->Window()), 0);
        return out;
    }
    // Opens `name` over the main window and lets it settle, as a press of the button that opens it does.
    void OpenOverMain(const std::string& name) {
        Show("Main");
        scene->Find(name)->SetActive(true);
        // The start-up popup (the refused permission) comes back now and then; only `name` is wanted.
        if (name != "Popup") scene->Find("Popup")->SetActive(false);
        Frames(3);
        window->Window()->requestActivate();
        QTest::qWait(1);  // the window on top takes the focus once it is drawn
        Frames(1);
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
            // Accessible is an attached property: QQmlProperty can resolve the name only with the
            // item's own QML context.
            if (QQmlProperty(item, "Accessible.ignored", qmlContext(item)).read().toBool())
                return;  // an empty day
            ++buttons;
            QString accessible = QQmlProperty(item, "Accessible.name", qmlContext(item)).read().toString();
            EXPECT_FALSE(accessible.isEmpty()) << item->property("path").toString().toStdString();
            QString label = item->property("labelText").toString();
            // A button without a text label still needs a name, but there is nothing to compare it
            // with.
            if (!label.isEmpty()) {
                EXPECT_EQ(accessible, label);
            }
        });
        // The popup may come up without a button. For the other windows a count of zero would mean
        // that the checks above ran on nothing.
        if (std::string(name) != "Popup") {
            EXPECT_GT(buttons, 0);
        }
    }
}

TEST_F(Window, TheShellsOwnTextsFollowTheLanguageFileThatArrivesAfterTheWindowIsDrawn) {
    fake.device.language = "French";
    // The route is in place before Open, so the scene finds it whenever it asks for the file. The
    // file has one key and its text per line, parted by a bar, and gives just two keys so that a
    // third can show the fallback.
    fake.http.Route(
        "http://127.0.0.1:9/tolvane/languages/French.txt",
        FakeReply::Ok("CP_Name_Information|Informations\nCP_Share_Copy|Copier dans le presse-papiers\n"));
    Open();
    Show("Main");
    QQuickItem* info = Item("Main/OpenInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(QQmlProperty(info, "Accessible.name", qmlContext(info)).read().toString(), "Informations");
    const QVariantMap texts = window->Bridge().texts();
    EXPECT_EQ(texts.value("CP_Share_Copy").toString(), "Copier dans le presse-papiers");
    EXPECT_EQ(texts.value("CP_Sending").toString(), QString::fromUtf8("Sending…"))
        << "a key the file lacks stays English";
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
    // Twenty presses are the limit, so a focus that runs in a circle without the close button ends
    // in a failure and not in an endless loop.
    for (int tab = 0; tab < 20 && !close; ++tab) {
        QTest::keyClick(window->Window(), Qt::Key_Tab);
        QQuickItem* focused = window->Window()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(Inside(focused, info)) << "Tab left the window on top";
        if (focused->property("path").toString() == "Info/CloseWindow") close = focused;
    }
    ASSERT_NE(close, nullptr) << "Tab never reached the close button";
    QTest::keyClick(window->Window(), Qt::Key_Space);
    // No frame runs between the key and this check: the press has to act on the scene at once.
    EXPECT_FALSE(scene->Find("Info")->ActiveSelf()) << "Space on the close button closes the window";
}

TEST_F(Window, TheWindowOnTopTakesTheFocusOnItsFirstControlAndEscapeClosesIt) {
    Open();
    struct Case {
        const char* window;
        // The path of a scene element; the focus may also sit on an item inside the one that draws
        // it.
        const char* first;  // the control that has the focus when the window comes up
    } cases[] = {{"Info", "Info/OpenCalendar"},
                 {"Calendar", "Calendar/previousMonth"},
                 {"Villes", "Villes/InputSearchVille"},
                 {"Contact", "Contact/InputEmailLimit"},
                 {"Donate", "Donate/DonateAmount"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        OpenOverMain(c.window);
        QQuickItem* focused = window->Window()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        QQuickItem* first = Item(c.first);
        ASSERT_NE(first, nullptr);
        // A control may pass the focus on to a part of itself, so a descendant is accepted.
        EXPECT_TRUE(focused == first || Inside(focused, first)) << focused->metaObject()->className();
        EXPECT_FALSE(focused->property("visualFocus").toBool())
            << "no focus ring before the keyboard is used";
        // The key goes to the window, not to a chosen item, so Escape has to work from wherever
        // the focus is.
        QTest::keyClick(window->Window(), Qt::Key_Escape);
        Frames(1);
        EXPECT_FALSE(scene->Find(c.window)->ActiveSelf()) << "Escape closes it";
    }
}

TEST_F(Window, OnAPhoneOnItsSideTheKeyboardScrollsItsControlIntoView) {
    Open();
    window->Window()->resize(640, 360);
    OpenOverMain("Donate");
    QQuickItem* play = Item("Donate/ButtonPlay");
    QQuickItem* close = Item("Donate/CloseWindow");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(close, nullptr);
    // Above the foot with the close button, where the scrolling body ends.
    auto inView = [&] {
        // Grabbing the window forces a layout, so the positions read next are those after the last
        // key.
        window->Window()->grabWindow();
        QRectF box = play->mapRectToScene(QRectF(0, 0, play->width(), play->height()));
        // The top edge of the close button stands for the top of the foot. A button that reaches
        // below that line is at least partly covered.
        return box.top() >= 0 && box.bottom() <= close->mapToScene(QPointF(0, 0)).y();
    };
    // Without this the test could pass on a window that has no need to scroll.
    ASSERT_FALSE(inView()) << "the form is taller than the window";
    for (int tab = 0; tab < 10 && window->Window()->activeFocusItem() != play; ++tab)
        QTest::keyClick(window->Window(), Qt::Key_Tab);
    ASSERT_EQ(window->Window()->activeFocusItem(), play);
    EXPECT_TRUE(inView());
}

TEST_F(Window, TheArrowKeysMoveBetweenTheDaysInTheDirectionOnScreen) {
    for (bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        Open(rtl);
        OpenOverMain("Calendar");
        // The first cell with a day, then: right, down, left, up.
        int start = -1;
        // The calendar has 42 cells, six weeks of seven. Those before the first of the month are
        // empty, so the first cell with a text lies in the first week.
        for (int i = 0; i < 42 && start < 0; ++i)
            if (!scene->Find("Calendar/DayLabels[" + std::to_string(i) + "]")->Text().empty()) start = i;
        ASSERT_GE(start, 0);
        // The Tab reason makes the focus arrive as it does from the keyboard.
        Item(QString("Calendar/DayLabels[%1]").arg(start))->forceActiveFocus(Qt::TabFocusReason);
        // One step sideways changes the index by 1 and one week by 7. From cell 3 the path is 4,
        // 11, 10 and back to 3. From right to left the next day stands on the left, so the two
        // sideways keys change places while the expected cells stay the same.
        struct Step {
            Qt::Key key;
            int to;
        } steps[] = {{rtl ? Qt::Key_Left : Qt::Key_Right, start + 1},
                     {Qt::Key_Down, start + 8},
                     {rtl ? Qt::Key_Right : Qt::Key_Left, start + 7},
                     {Qt::Key_Up, start}};
        for (const Step& step : steps) {
            QTest::keyClick(window->Window(), step.key);
            QQuickItem* focused = window->Window()->activeFocusItem();
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(focused->property("path").toString(), QString("Calendar/DayLabels[%1]").arg(step.to));
        }
        QTest::keyClick(window->Window(), Qt::Key_Up);  // no day above the first week: the focus stays
        EXPECT_EQ(window->Window()->activeFocusItem()->property("path").toString(),
                  QString("Calendar/DayLabels[%1]").arg(start));
        // The window goes first because it refers to the scene. Open replaces the scene before it
        // makes the new window, so without this the old window would be left with a scene that is
        // gone.
        window.reset();
        scene.reset();
    }
}

TEST_F(Window, AScreenReaderReachesOnlyTheWindowOnTop) {
    Open();
    Show("Main");
    // Shows that the button can be found while nothing covers it; its absence further down then
    // has a meaning.
    EXPECT_TRUE(ReadableButtons().contains("Information"));
    for (const char* over : {"Calendar", "Popup"}) {
        SCOPED_TRACE(over);
        OpenOverMain(over);
        QStringList names = ReadableButtons();
        EXPECT_FALSE(names.contains("Information")) << names.join(", ").toStdString();
        if (std::string(over) == "Calendar") {
            // A button of the calendar itself must be in the list, so an empty walk cannot pass
            // for a hidden main window.
            EXPECT_TRUE(names.contains("Previous month")) << names.join(", ").toStdString();
        }
        scene->Find(over)->SetActive(false);
        Frames(2);
        // Closing the window on top must give the main window back to the screen reader.
        EXPECT_TRUE(ReadableButtons().contains("Information"));
    }
}

TEST_F(Window, ProtestDaysAndTodayAreToldApartByMoreThanColour) {
    Open();
    OpenOverMain("Calendar");
    // Mark a day as the scene does for a protest day.
    Element* day = nullptr;
    // The cell of a date depends on the weekday the month begins with, so the day is looked up by
    // its text. Every month has a 23rd.
    for (int i = 0; i < 42 && !day; ++i)
        if (scene->Find("Calendar/DayLabels[" + std::to_string(i) + "]")->Text() == "23")
            day = scene->Find("Calendar/DayLabels[" + std::to_string(i) + "]");
    ASSERT_NE(day, nullptr);
    // The colour is what marks a protest day: the item derives its spoken name from it.
    day->SetColor(Color::Black());
    Frames(1);
    QQuickItem* cell = Item(QString::fromStdString(day->Path()));
    ASSERT_NE(cell, nullptr);
    // The name is compared as a whole, so the fake clock must not stand on the 23rd, whose name
    // would also tell of today.
    EXPECT_EQ(QQmlProperty(cell, "Accessible.name", qmlContext(cell)).read().toString(), "23, protest day");

    const int today = fake.clock.Now().day;
    QQuickItem* todayCell = nullptr;
    // The walk also meets items that are not cells, so the path is checked before the scene is
    // asked for the element.
    Walk(window->Window()->contentItem(), [&](QQuickItem* i) {
        QString path = i->property("path").toString();
        if (path.startsWith("Calendar/DayLabels[") &&
            scene->Find(path.toStdString())->Text() == std::to_string(today))
            todayCell = i;
    });
    ASSERT_NE(todayCell, nullptr);
    EXPECT_TRUE(todayCell->property("today").toBool());
    EXPECT_TRUE(QQmlProperty(todayCell, "Accessible.name", qmlContext(todayCell))
                    .read()
                    .toString()
                    .endsWith(", today"));
    QTest::mouseClick(window->Window(), Qt::LeftButton, {},
                      Item("Calendar/nextMonth")->mapToScene(QPointF(24, 24)).toPoint());
    Frames(1);
    // The same cell item is read again after the month has changed. It has to drop the mark
    // although its place in the grid is unchanged.
    EXPECT_FALSE(todayCell->property("today").toBool()) << "next month has no today";
}

TEST_F(Window, AButtonWaitingForItsRequestShowsItIsSending) {
    Open();
    OpenOverMain("Contact");
    const std::string url = WebClass::WebSite.Address + WebClass::WebSite.ContactEmail;
    FakeReply held = FakeReply::Ok(std::string(protocol::ContactWord(true)));
    held.hold = true;
    fake.http.Route(url, held);
    scene->Find("Contact/InputEmailLimit")->Type("ada@example.org");
    scene->Find("Contact/InputSubjectLimit")->Type("Hello");
    scene->Find("Contact/InputMessageLimit")->Type("Thank you.");
    Frames(1);
    QQuickItem* send = Item("Contact/SendMessage");
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->property("busy").toBool());
    QTest::mouseClick(window->Window(), Qt::LeftButton, {},
                      send->mapToScene(QPointF(send->width() / 2, 24)).toPoint());
    Frames(20);
    EXPECT_TRUE(send->property("busy").toBool()) << "the message is on its way";
    EXPECT_EQ(QQmlProperty(send, "Accessible.description", qmlContext(send)).read().toString(),
              QString::fromUtf8("Sending…"));
    fake.http.Release(url);
    Frames(3);
    EXPECT_FALSE(send->property("busy").toBool()) << "the answer came";

    // A press that sends nothing (a window opening) is never shown as busy.
    OpenOverMain("Info");
    QQuickItem* calendar = Item("Info/OpenCalendar");
    ASSERT_NE(calendar, nullptr);
    QTest::mouseClick(window->Window(), Qt::LeftButton, {}, calendar->mapToScene(QPointF(24, 24)).toPoint());
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        EXPECT_EQ(window->Bridge().busyPath(), "");
    }
}

// The share of a round button's edge where the face shows through: 0 for a solid edge, about the gaps'
// share for a dashed one. At each degree the pixels on the edge's line are compared with the face just
// inside.
double GapsInTheEdge(const QImage& shot, QQuickItem* button) {
    // The grabbed image is in device pixels and the items are in window units, so positions and
    // distances are multiplied by this ratio.
    const double scale = shot.devicePixelRatio();
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)) * scale;
    // Half the width is the radius, which holds because the button is round.
    const double radius = button->width() / 2 * scale;
    auto grey = [&](double angle, double r) {
        return qGray(
            shot.pixel(int(centre.x() + r * std::cos(angle)), int(centre.y() + r * std::sin(angle))));
    };
    int gaps = 0;
    for (int degree = 0; degree < 360; ++degree) {
        const double angle = degree * M_PI / 180;
        // The face is sampled 8 units inside the edge and anew at each angle, so shading across
        // the button does not count as an edge.
        const int face = grey(angle, radius - 8 * scale);
        int edge = 0;
        // Two points across the thin line are tried and the stronger contrast is kept, so a line
        // that falls between pixels is not taken for a gap.
        for (double in : {1.0, 1.5}) edge = std::max(edge, std::abs(grey(angle, radius - in * scale) - face));
        // On the scale from 0 to 255, differences of 10 and 15 give 15 and count as a gap; 10 and
        // 60 give 60 and count as edge.
        if (edge < 24) ++gaps;
    }
    return gaps / 360.0;
}

TEST_F(Window, AButtonThatCannotBePressedKeepsItsFaceWithAMutedLabelAndADashedEdge) {
    Open();
    Show("Main");
    QQuickItem* button = Item("Main/ButonManifest");
    ASSERT_NE(button, nullptr);
    QQuickItem* face = button->property("background").value<QQuickItem*>();
    QQuickItem* label = nullptr;
    Walk(button, [&](QQuickItem* i) {
        // The button may hold several texts; the label is the one that shows its labelText.
        if (i->inherits("QQuickText") && i->property("text") == button->property("labelText")) label = i;
    });
    ASSERT_NE(face, nullptr);
    ASSERT_NE(label, nullptr);
    // Read before the first change, as the colour that both states must keep.
    const QColor tint = face->property("color").value<QColor>();
    // Goes through both changes: the second false shows that the muted look comes back after the
    // button has been pressable.
    for (bool pressable : {false, true, false}) {
        SCOPED_TRACE(pressable ? "pressable" : "not pressable");
        scene->Find("Main/ButonManifest")->SetInteractable(pressable);
        Frames(1);
        const QImage shot = window->Window()->grabWindow();
        ASSERT_EQ(button->isEnabled(), pressable);
        EXPECT_EQ(face->property("color").value<QColor>(), tint) << "the same face";
        // The product falls below 1 if either the button or its face is made translucent.
        EXPECT_EQ(face->opacity() * button->opacity(), 1.0) << "never faded";
        // Compares two truths: the label has the muted colour exactly when the button cannot be
        // pressed.
        EXPECT_EQ(label->property("color").value<QColor>() == QColor("#56606B"), !pressable)
            << "the muted label";
        const double gaps = GapsInTheEdge(shot, button);
        if (pressable) {
            // Below 0.02 means at most 7 of the 360 degrees, which allows for a few uneven pixels.
            EXPECT_LT(gaps, 0.02) << "a solid edge";
        } else {
            // With the limit below this asks for 91 to 215 open degrees: enough gaps to look
            // dashed and enough line to be seen as an edge.
            EXPECT_GT(gaps, 0.25) << "a dashed edge";
            EXPECT_LT(gaps, 0.6) << "an edge to see";
        }
    }
}

TEST_F(Window, ThePaletteReadsWellEnough) {
    Open();
    QQmlComponent component(qmlEngine(window->Window()));
    // A small object made in the window's own engine hands the theme's list of colour pairs over
    // to C++.
    component.setData("import QtQuick\nimport Tolvane\nQtObject { property var pairs: Theme.pairs }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    // Relative luminance and contrast ratio as the web's accessibility guidelines define them.
    auto luminance = [](QColor c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    auto over = [](QColor top, QColor under) {  // a translucent colour as it shows on another
        double a = top.alphaF();
        // Each channel is mixed by the alpha of the upper colour: black at 0.5 over white gives
        // 0.5. The result is opaque, so it can serve as the ground for the next mix.
        return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a),
                                top.greenF() * a + under.greenF() * (1 - a),
                                top.blueF() * a + under.blueF() * (1 - a));
    };
    const QVariantList pairs = object->property("pairs").toList();
    // An empty or missing list would let the loop below pass without checking a colour.
    ASSERT_GT(pairs.size(), 10);
    for (const QVariant& v : pairs) {
        QVariantMap pair = v.toMap();
        QColor bg = pair.value("bg").value<QColor>();
        if (pair.contains("over")) bg = over(bg, pair.value("over").value<QColor>());
        // The background is made opaque first, because the text is mixed with what is really seen
        // behind it.
        QColor fg = over(pair.value("fg").value<QColor>(), bg);
        double a = luminance(fg), b = luminance(bg);
        // The lighter colour goes on top, so the ratio is at least 1 whichever of the two it is.
        // White on black gives 1.05 / 0.05 = 21.
        double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        EXPECT_GE(ratio, pair.value("min").toDouble())
            << pair.value("what").toString().toStdString() << ": " << fg.name().toStdString() << " on "
            << bg.name().toStdString();
    }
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
        // A multi-line field has its editor inside a scrolling item, and keys have to go there.
        // For a single-line field nothing matches and the item itself is used.
        Walk(item, [&](QQuickItem* i) {
            if (i->inherits("QQuickTextEdit")) edit = i;
        });
        edit->forceActiveFocus();
        // One key press per character, so the limit is met in the middle of typing and not by one
        // long paste.
        for (char ch : c.typed) QTest::keyClick(window->Window(), ch);
        Frames(1);
        EXPECT_EQ(scene->Find(c.field)->InputText(), c.kept) << c.field;
    }
    // The message was the last case, so its counter stands at the limit.
    EXPECT_EQ(scene->Find("Contact/TotalMessageSize")->Text(), "250/250");
}

TEST_F(Window, TheScrollbarsValueOneShowsTheStartOfTheList) {
    Open();
    Show("Villes");
    std::string list;
    // Eighty lines make the list longer than its view, without which both ends would be at the
    // same position.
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
        // The largest scroll offset: a content of 1600 in a view of 400 ends at 1200. Value 1 must
        // put contentY at 0 and value 0 must put it here, the opposite of how contentY itself
        // counts.
        double end = flick->property("contentHeight").toDouble() - flick->height();
        ASSERT_GT(end, 100) << "the list is longer than its view";
        EXPECT_NEAR(y, atStart ? 0 : end, 1) << "value " << value;
    }
}

TEST_F(Window, RightToLeftLanguagesLayOutFromRightToLeft) {
    for (bool rtl : {false, true}) {
        Open(rtl);
        Show("Main");
        QQuickItem* info = Item("Main/OpenInfo");
        ASSERT_NE(info, nullptr);
        double x = info->mapToScene(QPointF(info->width() / 2, 0)).x();
        // Both directions in one check: from left to right the centre must not lie in the right
        // half, from right to left it must.
        EXPECT_EQ(x > window->Window()->width() / 2.0, rtl)
            << "the information button sits at the start of the line";

        // The city list's scrollbar stays clear of the text, on the side where its lines end.
        Show("Villes");
        std::string list;
        for (int i = 0; i < 80; ++i) list += "City " + std::to_string(i) + "\n";
        scene->Find("Villes/ScrollTextVilles")->SetText(list);
        Frames(1);
        window->Window()->grabWindow();
        QQuickItem* bar = Item("Villes/ScrollTextBar");
        QQuickItem* text = nullptr;
        Walk(Item("Villes/ScrollTextVilles"), [&](QQuickItem* i) {
            if (i->inherits("QQuickText")) text = i;
        });
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(text, nullptr);
        // Both boxes are taken in window coordinates, since the bar and the text have different
        // parents.
        QRectF barBox = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        QRectF textBox = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
        // Holds if the two lie side by side in either order; the next check decides which order it
        // has to be.
        EXPECT_TRUE(barBox.right() <= textBox.left() || textBox.right() <= barBox.left())
            << "the scrollbar covers the text";
        // From right to left the lines end on the left, so the bar's centre has to be left of the
        // text's.
        EXPECT_EQ(barBox.center().x() < textBox.center().x(), rtl);
        window.reset();
        scene.reset();
    }
}

}  // namespace
}  // namespace tolvane
