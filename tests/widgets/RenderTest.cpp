// Renders every control and every project picture into PNG files under HV_TEST_OUTPUT, for a
// person to look at, and checks that each rendering shows something.
#include "widgets/ColorCanvas.h"
#include "widgets/CustomSlider.h"
#include "widgets/GradiantCanvas13.h"
#include "widgets/GradiantPic.h"
#include "widgets/LabelCanvas.h"
#include "widgets/NewGradiantTab.h"
#include "widgets/PopArrow.h"
#include "widgets/PopupMenuChk.h"
#include "widgets/ProjectPictures.h"
#include "widgets/SliderContainer.h"
#include "widgets/WoodLoader.h"
#include "widgets/WoodSelector.h"
#include "widgets/stStaticURL.h"

#include <QDir>
#include <algorithm>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Uses HV_TEST_OUTPUT, or a folder under the system's temporary directory when the variable is
// unset or empty, and returns its widgets subfolder. That subfolder is created before cd, because
// cd fails on a missing directory and would leave the result one level too high.
QDir outputDir()
{
    const QByteArray env = qgetenv("HV_TEST_OUTPUT");
    QDir dir(env.isEmpty() ? QDir::temp().filePath(QStringLiteral("hv-test-output")) : QString::fromLocal8Bit(env));
    dir.mkpath(QStringLiteral("widgets"));
    dir.cd(QStringLiteral("widgets"));
    return dir;
}

// Number of distinct colours: a blank rendering has one.
int colours(const QImage& image)
{
    // The whole QRgb is the key, so two pixels that differ only in alpha count as two colours.
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

void saveWidget(QWidget& widget, const QString& name)
{
    widget.show();
    const QImage image = widget.grab().toImage();
    // Both checks are EXPECT, so one blank or unsaved control does not stop the remaining
    // renderings of the test.
    EXPECT_GT(colours(image), 1) << name.toStdString();
    EXPECT_TRUE(image.save(outputDir().filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

} // namespace

TEST(Render, EveryProjectPictureOnAChequeredGround)
{
    for (const QString& file : ProjectPictures::AllFileNames()) {
        const Picture pic = ProjectPictures::Named(file);
        ASSERT_FALSE(pic.isNull()) << file.toStdString();
        // Four times the logical size, so one logical pixel of the picture covers one square of
        // the chequered ground.
        QImage sheet(pic.Width() * 4, pic.Height() * 4, QImage::Format_ARGB32);
        QPainter p(&sheet);
        // x and y are multiples of 4, so (x + y) / 4 goes up by one per square: (0, 0) is even and
        // light, (4, 0) and (0, 4) are odd and darker.
        for (int y = 0; y < sheet.height(); y += 4)
            for (int x = 0; x < sheet.width(); x += 4)
                p.fillRect(x, y, 4, 4, ((x + y) / 4) % 2 ? QColor(200, 200, 200) : QColor(240, 240, 240));
        // The composed image keeps its see-through parts, so the squares show wherever the picture
        // is transparent.
        p.drawImage(QRect(0, 0, sheet.width(), sheet.height()), pic.Composed());
        // The painter has to let go of the sheet before it is saved.
        p.end();
        EXPECT_TRUE(sheet.save(outputDir().filePath(QStringLiteral("picture-") + file)));
    }
}

TEST(Render, GradientControls)
{
    GradiantCanvas13 button;
    button.resize(120, 20);
    button.Corner = 0;
    button.Caption = QStringLiteral("MIDI Device");
    // The carriage return separates the menu entries, as it separates the segments and tabs in the
    // captions below.
    button.HasMenu = QStringLiteral("Reset\rSources");
    saveWidget(button, QStringLiteral("gradient-button-menu"));

    GradiantCanvas13 icon;
    icon.resize(20, 20);
    icon.Icon = ProjectPictures::volume_low();
    icon.IconAlign = 1;
    saveWidget(icon, QStringLiteral("gradient-button-icon"));
    // The same control is rendered again, so the two files differ only by the disabled state.
    icon.setEnabled(false);
    saveWidget(icon, QStringLiteral("gradient-button-disabled"));

    GradiantCanvas13 segments;
    segments.resize(200, 22);
    segments.Caption = QStringLiteral("Left\rMiddle\rRight");
    segments.TabSelected = 2;
    saveWidget(segments, QStringLiteral("gradient-segments"));

    NewGradiantTab tabs;
    tabs.resize(310, 20);
    tabs.Caption = QStringLiteral("Scales\rChords\rCustom");
    tabs.TextSize = 11;
    saveWidget(tabs, QStringLiteral("mode-tabs"));
    // x 150 is close to the middle of the 310 wide bar, away from the first tab.
    tabs.PressAt(150, 10);
    saveWidget(tabs, QStringLiteral("mode-tabs-pressed"));
    tabs.setEnabled(false);
    saveWidget(tabs, QStringLiteral("mode-tabs-disabled"));

    GradiantPic key;
    key.StartColor = 0x333333;
    key.EndColor = 0xB3B3B3;
    key.BorderColor = 0x000000;
    key.Corner = 4;
    key.Width = 14;
    key.Height = 60;
    // Comes after all the fields, since the picture is built from the values they hold at this
    // moment.
    key.BuildPicButton();
    QImage keyImage(14, 60, QImage::Format_ARGB32);
    // A new QImage has undefined contents, and this light ground is what shows through the key's
    // rounded corners.
    keyImage.fill(QColor(250, 250, 250));
    // The temporary painter is destroyed at the end of this statement, so the image is free to be
    // saved on the next line.
    QPainter(&keyImage).drawImage(0, 0, key.GetPic().Composed());
    EXPECT_TRUE(keyImage.save(outputDir().filePath(QStringLiteral("gradient-black-key.png"))));
}

TEST(Render, SliderColourArrowLabelsAndPopup)
{
    SliderContainer volume;
    volume.resize(112, 22);
    volume.TheSlider()->SetValue(100);
    saveWidget(volume, QStringLiteral("slider-container"));

    ColorCanvas well;
    well.resize(24, 18);
    well.MyColor = 0x3366CC;
    saveWidget(well, QStringLiteral("colour-well"));

    PopArrow arrow;
    arrow.resize(10, 10);
    saveWidget(arrow, QStringLiteral("disclosure-right"));
    // The first rendering used the default facing; this changes only the direction before the
    // second one.
    arrow.Facing = 1;
    saveWidget(arrow, QStringLiteral("disclosure-down"));

    LabelCanvas status;
    status.resize(130, 20);
    status.SetBackdrop(ProjectPictures::WhiteBK());
    status.SetText(QStringLiteral("144 60 100"));
    saveWidget(status, QStringLiteral("status-label"));

    stStaticURL link;
    link.setText(QStringLiteral("Harmovia on the web"));
    // The link's size depends on its text, so it is fitted after the text is set.
    link.adjustSize();
    saveWidget(link, QStringLiteral("link-label"));

    PopupMenuChk popup;
    popup.addItems({QStringLiteral("No device"), QStringLiteral("Keyboard A")});
    popup.adjustSize();
    saveWidget(popup, QStringLiteral("popup-menu"));
}

TEST(Render, StatusLabelFitsTheLongestMidiText)
{
    LabelCanvas status;
    status.resize(130, 20);
    status.SetBackdrop(ProjectPictures::WhiteBK());
    status.SetText(QStringLiteral("MidiClient Not Initialised"));
    const QImage image = status.grab().toImage();
    saveWidget(status, QStringLiteral("status-label-long"));
    // Ink reaching the right edge means the text was cut off.
    int rightmostInk = -1;
    // Dark pixels count as ink, and their column is converted from device to logical units: in a
    // grab 260 wide, column 200 becomes 100. Without any ink the result stays at -1.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                rightmostInk = std::max(rightmostInk, x * 130 / image.width());
    // Also fails when no text was drawn at all, which the upper limit alone would let through.
    EXPECT_GT(rightmostInk, 60);
    // The label is 130 wide, so at least its last three columns must be free of ink.
    EXPECT_LT(rightmostInk, 127);
}

TEST(Render, WoodSelectorShowsEighteenTextures)
{
    WoodLoader::Init();
    WoodSelector selector;
    // Tall enough for 18 rows of 40, so the single grab can show them all without scrolling.
    selector.resize(120, 18 * 40 + 4);
    selector.SetListIndex(6);
    saveWidget(selector, QStringLiteral("wood-selector"));
    EXPECT_EQ(selector.rowCount(), 18);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(selector.item(i, 0)->text(), QString::number(i));
    EXPECT_EQ(selector.ListIndex(), 6);
    // The swatch leaves 2 free at the left, top and right (2 + 42 = 44 of 46) but reaches the
    // bottom edge of the cell (2 + 38 = 40).
    EXPECT_EQ(WoodSelector::SwatchRect(QRect(0, 0, 46, 40)), QRect(2, 2, 42, 38));
}
