// Draws every control and every project picture into PNG files for a person to look at:
// scripts/review-pictures.sh runs it; it checks nothing and is not one of the tests.
#include "widgets/ColorCanvas.h"
#include "widgets/CustomSlider.h"
#include "widgets/GradientButton.h"
#include "widgets/GradientPicture.h"
#include "widgets/GradientTabBar.h"
#include "widgets/LabelCanvas.h"
#include "widgets/PopArrow.h"
#include "widgets/PopupMenuChk.h"
#include "widgets/ProjectPictures.h"
#include "widgets/SliderContainer.h"
#include "widgets/WoodLoader.h"
#include "widgets/WoodSelector.h"
#include "widgets/stStaticURL.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

namespace {

// Counts missing pictures and failed saves over the whole run; main turns it into the exit code.
int g_failures = 0;

// Records a failed save and lets the run go on, so one bad file does not cost the remaining
// pictures.
void check(bool saved)
{
    g_failures += saved ? 0 : 1;
}

// Set once by main before the first drawing function runs; until then it refers to the current
// directory.
QDir outputDir;

QString outputFile(const QString& name)
{
    return outputDir.filePath(name);
}

void saveWidget(QWidget& widget, const QString& name)
{
    widget.show();
    // The result of the save goes to check, so a folder that cannot be written shows up in the
    // exit code.
    check(widget.grab().save(outputFile(name + QStringLiteral(".png"))));
}

void ProjectPicturesOnAChequeredGround()
{
    for (const QString& file : ProjectPictures::AllFileNames()) {
        const Picture pic = ProjectPictures::Named(file);
        // A null picture has no size to build a sheet from, so it is named on stderr, counted and
        // skipped.
        if (pic.isNull()) {
            std::fprintf(stderr, "missing picture %s\n", qPrintable(file));
            ++g_failures;
            continue;
        }
        QImage sheet(pic.Width() * 4, pic.Height() * 4, QImage::Format_ARGB32);
        QPainter p(&sheet);
        // Paints squares of 4 by 4 whose shade alternates with the parity of (x + y) / 4, so
        // transparent areas stand out from both light and dark parts of a picture.
        for (int y = 0; y < sheet.height(); y += 4)
            for (int x = 0; x < sheet.width(); x += 4)
                p.fillRect(x, y, 4, 4, ((x + y) / 4) % 2 ? QColor(200, 200, 200) : QColor(240, 240, 240));
        p.drawImage(QRect(0, 0, sheet.width(), sheet.height()), pic.Composed());
        // Ends the painting explicitly, because the sheet is saved while the painter object still
        // exists.
        p.end();
        check(sheet.save(outputFile(QStringLiteral("picture-") + file)));
    }
}
void GradientControls()
{
    GradientButton button;
    button.resize(120, 20);
    button.Corner = 0;
    button.Caption = QStringLiteral("MIDI Device");
    button.HasMenu = QStringLiteral("Reset\rSources");
    saveWidget(button, QStringLiteral("gradient-button-menu"));

    GradientButton icon;
    icon.resize(20, 20);
    icon.Icon = ProjectPictures::volume_low();
    icon.IconAlign = 1;
    saveWidget(icon, QStringLiteral("gradient-button-icon"));
    // Reuses the icon button, so size and picture stay equal between the enabled and the disabled
    // file.
    icon.setEnabled(false);
    saveWidget(icon, QStringLiteral("gradient-button-disabled"));

    GradientButton segments;
    segments.resize(200, 22);
    segments.Caption = QStringLiteral("Left\rMiddle\rRight");
    segments.TabSelected = 2;
    saveWidget(segments, QStringLiteral("gradient-segments"));

    GradientTabBar tabs;
    tabs.resize(310, 20);
    tabs.Caption = QStringLiteral("Scales\rChords\rCustom");
    tabs.TextSize = 11;
    saveWidget(tabs, QStringLiteral("mode-tabs"));
    // The three tab files build on each other: untouched, then pressed near the middle, then
    // disabled without undoing the press.
    tabs.PressAt(150, 10);
    saveWidget(tabs, QStringLiteral("mode-tabs-pressed"));
    tabs.setEnabled(false);
    saveWidget(tabs, QStringLiteral("mode-tabs-disabled"));

    GradientPicture key;
    key.StartColor = 0x333333;
    key.EndColor = 0xB3B3B3;
    key.BorderColor = 0x000000;
    key.Corner = 4;
    key.Width = 14;
    key.Height = 60;
    // Builds from the fields set above; a field changed after this call would not be in the
    // picture drawn below.
    key.BuildPicButton();
    QImage keyImage(14, 60, QImage::Format_ARGB32);
    // Fills the otherwise undefined image with near-white, against which the dark key and its cut
    // corners can be seen.
    keyImage.fill(QColor(250, 250, 250));
    // The unnamed painter lives only for this statement, so it has finished before the save.
    QPainter(&keyImage).drawImage(0, 0, key.GetPic().Composed());
    check(keyImage.save(outputFile(QStringLiteral("gradient-black-key.png"))));
}
void SliderColourArrowLabelsAndPopup()
{
    SliderContainer volume;
    volume.resize(112, 22);
    // Set before the container is grabbed, so the file shows the knob at this value.
    volume.TheSlider()->SetValue(100);
    saveWidget(volume, QStringLiteral("slider-container"));

    ColorCanvas well;
    well.resize(24, 18);
    well.MyColor = 0x3366CC;
    saveWidget(well, QStringLiteral("colour-well"));

    PopArrow arrow;
    arrow.resize(10, 10);
    saveWidget(arrow, QStringLiteral("disclosure-right"));
    // Only the facing changes between the two arrow files.
    arrow.Facing = 1;
    saveWidget(arrow, QStringLiteral("disclosure-down"));

    LabelCanvas status;
    status.resize(130, 20);
    status.SetBackdrop(ProjectPictures::WhiteBK());
    status.SetText(QStringLiteral("144 60 100"));
    saveWidget(status, QStringLiteral("status-label"));

    stStaticURL link;
    link.setText(QStringLiteral("Harmovia on the web"));
    // Without this the label would keep a size unrelated to its text.
    link.adjustSize();
    saveWidget(link, QStringLiteral("link-label"));

    PopupMenuChk popup;
    popup.addItems({QStringLiteral("No device"), QStringLiteral("Keyboard A")});
    // Has to follow addItems, since the fitting size depends on the entries.
    popup.adjustSize();
    saveWidget(popup, QStringLiteral("popup-menu"));
}

void WoodSelectorRows()
{
    WoodLoader::Init();
    WoodSelector selector;
    // 18 rows of 40 need 720, and the widget is 724 tall, so one grab holds the whole list.
    selector.resize(120, 18 * 40 + 4);
    selector.SetListIndex(6);
    saveWidget(selector, QStringLiteral("wood-selector"));
}

} // namespace

int main(int argc, char* argv[])
{
    // Has to happen before QApplication is constructed, because that is when Qt chooses its
    // platform. The offscreen choice lets the program run without a display, and a value already
    // set by the caller is respected.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The first argument names the target folder; without one a path relative to the current
    // directory is used.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("review/widgets");
    // Saving an image does not create folders, so the whole path is made before the first drawing.
    QDir().mkpath(folder);
    outputDir = QDir(folder);
    ProjectPicturesOnAChequeredGround();
    GradientControls();
    SliderColourArrowLabelsAndPopup();
    WoodSelectorRows();
    std::printf("review pictures of the controls in %s\n", qPrintable(outputDir.absolutePath()));
    // The exit code is 1 after one or more failures, so the calling script can tell an incomplete
    // set from a full one.
    return g_failures == 0 ? 0 : 1;
}
