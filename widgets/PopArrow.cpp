#include "widgets/PopArrow.h"

#include "widgets/Graphics.h"
#include "widgets/PicUtility.h"
#include "widgets/ProjectPictures.h"

PopArrow::PopArrow(QWidget* parent) : DrawnControl(parent)
{
    // Space or Return turns it, as a click does.
    PressableFromKeyboard();
}

void PopArrow::Event_Open()
{
    Facing = 0;
}

void PopArrow::Event_Paint(Graphics& g)
{
    Picture pic;
    if (Facing == 0)
        pic = UseBlackColor ? ProjectPictures::RightArrow() : ProjectPictures::RightArrowGrey();
    else if (Facing == 1)
        pic = UseBlackColor ? ProjectPictures::DownArrow() : ProjectPictures::DownArrowGrey();
    // On the window behind it, which a dark desktop palette may make dark.
    g.DrawPicture(PicUtility::ReadableIcon(pic, palette().color(QPalette::Window)), 1, 1);
}

bool PopArrow::Event_MouseDown(int x, int y)
{
    Facing = Facing == 0 ? 1 : 0;
    Invalidate(true);
    emit MouseDown(x, y);
    return false;
}
