#include "widgets/PopArrow.h"

#include "widgets/Graphics.h"
#include "widgets/ProjectPictures.h"

PopArrow::PopArrow(QWidget* parent)
    : DrawnControl(parent)
{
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
    g.DrawPicture(pic, 1, 1);
}

bool PopArrow::Event_MouseDown(int x, int y)
{
    Facing = Facing == 0 ? 1 : 0;
    Invalidate(true);
    emit MouseDown(x, y);
    return false;
}
