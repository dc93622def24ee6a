// The registry's kind questions: each window answers as the kind it registered, whatever its
// title, and only while it is open; the circle's rings come from the main window that changed.
#include "AppFixture.h"

#include "app/CircleView.h"
#include "platform/HVStrings.h"
#include "platform/Strings.h"

#include <QWidget>

namespace {

using hv::WindowKind;

// Gives one name for all twelve keys, so whichever ring text is read shows which main window it
// came from.
class Keys : public CircleKeySource {
public:
    explicit Keys(std::string tonic) { names.fill(std::move(tonic)); }
    std::array<std::string, 12> CircleKeyNames() const override { return names; }
    bool SpellsWithFlats() const override { return false; }
    int CircleMarkerMode() const override { return 1; }
    std::array<std::string, 12> names;
};

// Keeps the first outer text of the last drawing and can be switched between following the
// tonality and not. An empty outerFirst means that nothing has been written yet, or that the text
// had no value.
class Rings : public CircleView {
public:
    bool FollowsTonality() const override { return follows; }
    void ShowRingTexts(const hv::CircleRingTexts& texts) override
    {
        outerFirst = texts.outer[0].value_or("");
    }
    bool follows = true;
    std::string outerFirst;
};

class WindowRegistryTest : public AppTest { };

TEST_F(WindowRegistryTest, KindsAreAnsweredAsRegisteredAndOnlyWhileOpen)
{
    auto app = MakeApp();
    WindowRegistry& registry = app->Windows();
    // Titles that would fool a search by title: the kind alone decides.
    struct Case {
        const char* name;
        Qt::WindowType type;
        QString title;
        std::optional<WindowKind> registered;
    };
    const Case cases[] = {
        {"main", Qt::Window, QStringLiteral("not the main title"), WindowKind::Main},
        {"practice", Qt::Tool, HVStrings::kMainWindowTitle(), WindowKind::Practice},
        {"circle", Qt::Tool, QStringLiteral("Practice"), WindowKind::Circle},
        {"other", Qt::Window, Strings::CircleWindowTitle(), WindowKind::Other},
        {"never registered", Qt::Window, HVStrings::kMainWindowTitle(), std::nullopt},
    };
    for (const Case& c : cases) {
        // Each window lives for one turn of the loop. It has to be gone before the next turn,
        // because WindowsOf is compared with a list of exactly one window.
        QWidget w(nullptr, c.type);
        w.setWindowTitle(c.title);
        if (c.registered)
            registry.Register(&w, *c.registered);
        // A window that was never registered is answered as Other, and once shown it is also found
        // by FrontOf and WindowsOf under that kind.
        const WindowKind kind = c.registered.value_or(WindowKind::Other);
        EXPECT_EQ(registry.KindOf(&w), kind) << c.name;
        EXPECT_FALSE(registry.IsOpen(kind)) << c.name << ": not shown yet";
        w.show();
        EXPECT_EQ(registry.FrontOf(kind), &w) << c.name;
        EXPECT_EQ(registry.WindowsOf(kind), QList<QWidget*>{&w}) << c.name;
        // Other is left out of this list; the three named kinds must not pick up a window of a
        // different kind, even one bearing their title.
        for (WindowKind other : {WindowKind::Main, WindowKind::Practice, WindowKind::Circle}) {
            if (other != kind) {
                EXPECT_FALSE(registry.IsOpen(other)) << c.name;
            }
        }
        // A hidden main window is no front main window; a hidden tool window stays open.
        w.hide();
        // Hiding and closing differ: after hide() the kinds apart from Main still count as open,
        // while after close() below none does.
        EXPECT_EQ(registry.IsOpen(kind), kind != WindowKind::Main) << c.name;
        w.show();
        w.close();
        EXPECT_FALSE(registry.IsOpen(kind)) << c.name << ": closed";
        EXPECT_EQ(registry.KindOf(&w), kind) << c.name << ": the kind stays while the window lives";
    }
    // The application's own questions are the registry's.
    EXPECT_EQ(app->GetFrontWindow(), nullptr);
    EXPECT_EQ(app->GetToolsWindow(), nullptr);
    EXPECT_EQ(app->GetCircleWindow(), nullptr);
    EXPECT_EQ(app->MainWindowCount(), 0);
}

TEST_F(WindowRegistryTest, CircleRingsComeFromTheMainWindowThatChanged)
{
    auto app = MakeApp();
    WindowRegistry& registry = app->Windows();
    QWidget front(nullptr, Qt::Window);
    QWidget back(nullptr, Qt::Window);
    const Keys frontKeys("D");
    const Keys backKeys("E");
    // The registry is handed the addresses of the key sources and gives the same ones back from
    // KeySourceOf, so they have to outlive their use through it.
    registry.RegisterMain(&front, &frontKeys);
    registry.RegisterMain(&back, &backKeys);
    QWidget circleWindow(nullptr, Qt::Tool);
    Rings rings;
    registry.RegisterCircle(&circleWindow, &rings);
    EXPECT_EQ(registry.KindOf(&circleWindow), WindowKind::Circle);
    EXPECT_EQ(registry.CircleViewOf(&circleWindow), &rings);
    EXPECT_EQ(registry.KeySourceOf(&back), &backKeys);
    EXPECT_EQ(registry.KeySourceOf(&circleWindow), nullptr);

    back.show();
    front.show();
    // Fatal, because the checks below tell "D" from "E" by knowing which window is in front. front
    // is shown last for that reason.
    ASSERT_EQ(app->GetFrontWindow(), &front);
    // Closed, the circle is not written.
    app->RedrawCircle(&back);
    EXPECT_EQ(rings.outerFirst, "");

    circleWindow.show();
    app->RedrawCircle(&back);
    EXPECT_EQ(rings.outerFirst, "E") << "the window that changed, not the front one";
    // CircleDraw is given no main window and looks up the front one itself, which turns the text
    // from "E" back to "D".
    app->CircleDraw(rings);
    EXPECT_EQ(rings.outerFirst, "D") << "opening and ticking take the front main window";
    rings.follows = false;
    app->RedrawCircle(&back);
    EXPECT_EQ(rings.outerFirst, "D") << "unticked, the rings keep what they show";
    // Following is switched on again so that the missing key source, and not the flag, is what
    // keeps the rings unchanged below.
    rings.follows = true;
    QWidget unregistered(nullptr, Qt::Window);
    app->RedrawCircle(&unregistered);
    EXPECT_EQ(rings.outerFirst, "D") << "a window that gives no key changes nothing";
}

} // namespace
