// Every window and dialog under a dark desktop palette (light text on dark grounds, set before
// any window opens) as under the style's light one, with the window background setting on and
// off: every label, button, menu, field, list row and text area, and the tap pad's invitation,
// must read on what is drawn behind it, and every icon that carries meaning (disclosure
// triangles, volume signs, the play speaker, the inversion arrows) stand out.
#include "support/DarkPalette.h"

#include "PaletteFixture.h"

#include "platform/GeneralUtilities.h"
#include "practice/TapingCanvas.h"
#include "support/EveryWindow.h"
#include "support/LaunchedApp.h"
#include "support/TextContrast.h"

#include <QStyle>

#include <tuple>

namespace {

// Dark desktop palette; window background setting on.
using Case = std::tuple<bool, bool>;

class DarkPaletteTest : public PaletteTest, public ::testing::WithParamInterface<Case> { };

QList<QWidget*> Icons(QWidget& window)
{
    QList<QWidget*> icons;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        static const QStringList named{"volumeLow",  "volumeHigh", "playButton",
                                       "invertDown", "invertUp",   "previewButton"};
        if (qobject_cast<PopArrow*>(w) || named.contains(w->objectName()))
            icons << w;
    }
    return icons;
}

TEST_P(DarkPaletteTest, EveryTextAndIconOfEveryWindowReads)
{
    const auto [dark, withBackground] = GetParam();
    app_ = MakeApp();
    QApplication::setPalette(dark ? hv::test::DarkDesktopPalette()
                                  : QApplication::style()->standardPalette());
    launch_ = std::make_unique<hv::test::LaunchedApp>(*app_);
    ASSERT_TRUE(launch_->Opened());
    wMain* main = launch_->FrontMainWindow();
    ASSERT_NE(main, nullptr);
    // As the preferences' OK applies it.
    app_->prefs().Pref_Interface_WithBackGround = withBackground;
    main->Event_ContentsChanged();

    QStringList visited;
    hv::test::VisitEveryWindow(*app_, *main, [&](const QString& name, QWidget& window) {
        visited << name;
        EXPECT_EQ(hv::test::TextsBelowContrast(window), "") << name.toStdString();
        EXPECT_EQ(hv::test::IconsBelowContrast(window, Icons(window)), "") << name.toStdString();
        if (name == QLatin1String("main-custom")) {
            EXPECT_TRUE(hv::test::Child<QWidget>(&window, "suggestedChordsCaption")->isVisible());
        }
        if (name == QLatin1String("practice-tap-pad")) {
            const auto* pad = hv::test::Child<TapingCanvas>(&window, "TapingCanvas1");
            EXPECT_EQ(
                hv::test::DrawnBelowContrast(window, {{pad, TapingCanvas::kHintArea}}, hv::kReadableContrast),
                "");
        }
        if (name == QLatin1String("practice") || name == QLatin1String("circle")
            || name == QLatin1String("update")) {
            EXPECT_EQ(hv::HasOwnBackground(&window), withBackground) << name.toStdString();
        }
    });
    for (const char* expected :
         {"main-scales", "main-chords", "main-custom", "practice", "practice-tap-pad", "circle",
          "circle-table", "about", "preferences-keyboard", "preferences-metro", "preferences-general",
          "preferences-update", "update", "message"})
        EXPECT_TRUE(visited.contains(QLatin1String(expected))) << expected;
}

INSTANTIATE_TEST_SUITE_P(PalettesAndBackgrounds, DarkPaletteTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(std::get<0>(info.param) ? "DarkDesktop" : "LightDesktop")
                                 + (std::get<1>(info.param) ? "WithBackground" : "WithoutBackground");
                         });

} // namespace
