// The picture slider's value/knob mapping, its change reports and the container's icons.
#include "widgets/CustomSlider.h"
#include "widgets/SliderContainer.h"

#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A 0..127 slider of the given width, opened, with the 12-pixel knob of the project pictures.
std::unique_ptr<CustomSlider> openSlider(int width)
{
    // Range and size are set before EnsureOpen, so the slider opens with its final track. The
    // caller owns the result.
    auto slider = std::make_unique<CustomSlider>();
    slider->resize(width, 22);
    slider->Minimum = 0;
    slider->Maximum = 127;
    slider->EnsureOpen();
    return slider;
}

} // namespace

// The knob travels the width less its own: 72 - 12 = 60 pixels for 0..127. The position is
// truncated, so 80 * 60 / 127 = 37.8 gives 37 and 1 gives 0. The way back is not rounded: 12 * 127
// / 60 = 25.4. A value therefore need not survive a round trip: 80 comes back from pixel 37 as
// about 78.3.
TEST(Slider, ValueAndKnobMapBothWays)
{
    auto slider = openSlider(72);
    ASSERT_EQ(slider->LargeurKnob, 12);
    const std::pair<double, int> toKnob[] = {{0, 0}, {127, 60}, {63.5, 30}, {80, 37}, {1, 0}};
    for (const auto& [value, knob] : toKnob) {
        slider->SetValue(value);
        EXPECT_EQ(slider->KnobValue, knob) << value;
    }
    const std::pair<int, double> toValue[] = {{30, 63.5}, {60, 127}, {0, 0}, {12, 25.4}};
    for (const auto& [knob, value] : toValue) {
        // CalcValue derives the value from KnobValue, so the knob has to be written first.
        slider->KnobValue = knob;
        slider->CalcValue();
        EXPECT_DOUBLE_EQ(slider->Value(), value) << knob;
    }
}

// The pointer holds the knob by its middle, so x 36 puts the knob at 36 - 6 = 30, and positions
// are limited to 0..60. The slider compares each value with the last one it reported, and that one
// is kept as a whole number.
TEST(Slider, DragClampsToTheTrackAndReportsOnlyRealChanges)
{
    auto slider = openSlider(72);
    QSignalSpy changed(slider.get(), &CustomSlider::ValueChanged);
    slider->PressAt(30, 5);
    EXPECT_TRUE(slider->IsDown);
    slider->DragTo(-40, 5);
    EXPECT_EQ(slider->KnobValue, 0);
    EXPECT_EQ(slider->Value(), 0.0);
    EXPECT_EQ(changed.count(), 0); // 0 was the last value reported
    slider->DragTo(500, 5);
    EXPECT_EQ(slider->KnobValue, 60);
    EXPECT_EQ(slider->Value(), 127.0);
    ASSERT_EQ(changed.count(), 1);
    // takeFirst empties the spy, so the count below starts from 0 again.
    EXPECT_EQ(changed.takeFirst().at(0).toInt(), 127);
    // 63.5 is reported although its whole part may repeat.
    slider->DragTo(36, 5);
    slider->DragTo(36, 5);
    // Both drags report: 63.5 never equals the stored 63, even when the knob has not moved.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(slider->LastValue(), 63);
    QSignalSpy released(slider.get(), &CustomSlider::MouseUp);
    slider->ReleaseAt(36, 5);
    EXPECT_FALSE(slider->IsDown);
    EXPECT_EQ(released.count(), 1);
}

// x 71 would put the knob at 65, past its limit of 60. Press and release together must clamp it
// and give exactly one report, so a click without a drag still reaches the holder.
TEST(Slider, PressWithoutDragNearTheRightEndStaysInRange)
{
    auto slider = openSlider(72);
    QSignalSpy changed(slider.get(), &CustomSlider::ValueChanged);
    slider->PressAt(71, 5);
    slider->ReleaseAt(71, 5);
    EXPECT_EQ(slider->KnobValue, 60);
    EXPECT_EQ(slider->Value(), 127.0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 127);
}

TEST(Slider, WritingTheValueIsSilent)
{
    auto slider = openSlider(60);
    QSignalSpy changed(slider.get(), &CustomSlider::ValueChanged);
    slider->SetValue(100);
    EXPECT_EQ(changed.count(), 0);
    // LastValue is the last value reported, not the current one, so it stays 0 while Value is 100.
    EXPECT_EQ(slider->LastValue(), 0);
}

// For a width of 72 the right cap covers 66 to 69, so 69 must carry ink and 70 must be white
// again. The second width shows that the cap moves with the control and is not fixed to one size.
TEST(Slider, TrackEndsSitWhereTheWidthPutsThem)
{
    for (const auto& [width, rightCap] : {std::pair{72, 66}, {60, 54}}) {
        auto slider = openSlider(width);
        const Picture track = slider->TrackPicture();
        ASSERT_EQ(track.Width(), width);
        // Left cap at x 2, tiles from 4, right cap 4 wide at Width - 6; nothing right of it.
        EXPECT_NE(track.Pixel(2, 10) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_NE(track.Pixel(rightCap + 3, 10) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(track.Pixel(rightCap + 4, 10) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(track.Pixel(1, 10) & 0xFFFFFF, 0xFFFFFFu);
    }
}

// Theme 0 needs a clearly blue colour: the faintly bluish (200, 200, 220) gives 1, as do grey and
// an invalid colour.
TEST(Slider, BlueHighlightGivesTheBlueKnobs)
{
    const std::pair<QColor, int> cases[] = {
        {QColor(48, 140, 198), 0}, {QColor(20, 60, 220), 0},   {QColor(128, 128, 128), 1},
        {QColor(230, 120, 20), 1}, {QColor(200, 200, 220), 1}, {QColor(), 1},
    };
    for (const auto& [colour, theme] : cases)
        EXPECT_EQ(CustomSlider::ThemeForHighlight(colour), theme) << colour.name().toStdString();
}

TEST(SliderContainer, IconsSendTheSliderToItsEndsAndReportOnce)
{
    SliderContainer box;
    box.resize(100, 22);
    // The tooltip is set before show because the slider takes it over once, when the container
    // opens; the last lines check that a later one is not passed on.
    box.setToolTip(QStringLiteral("Adjust volume"));
    box.show();
    // The slider gets 100 - 40 = 60, which leaves 20 on either side for the icons.
    EXPECT_EQ(box.TheSlider()->width(), 60);
    EXPECT_EQ(box.CanvasVolume2()->x(), 82);
    EXPECT_EQ(box.TheSlider()->toolTip(), QStringLiteral("Adjust volume"));
    EXPECT_EQ(box.TheSlider()->Value(), 80.0);

    QSignalSpy changed(&box, &SliderContainer::TheValueChanged);
    // The first press takes the slider from 80 to 0 and the second finds it there already. Unlike
    // a drag, an icon press is not filtered.
    for (int i = 0; i < 2; ++i) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2),
                          box.CanvasVolume1()->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(box.CanvasVolume1(), &press);
    }
    ASSERT_EQ(changed.count(), 2); // at the minimum already, still reported
    EXPECT_EQ(changed.at(1).at(0).toInt(), 0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2),
                      box.CanvasVolume2()->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(box.CanvasVolume2(), &press);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(2).at(0).toInt(), 127);
    EXPECT_EQ(box.TheSlider()->Value(), 127.0);
    // The icons set the value silently and the container raises the report, so the slider's own
    // LastValue has not moved.
    EXPECT_EQ(box.TheSlider()->LastValue(), 0);

    box.setToolTip(QStringLiteral("later"));
    EXPECT_EQ(box.TheSlider()->toolTip(), QStringLiteral("Adjust volume"));
}
