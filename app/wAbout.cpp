/*
 * Builds a small fixed-size dialog from labels and buttons placed at pixel rectangles, without a
 * layout manager. ShowCentredOn is the way in: it creates the dialog on the heap, centres it and
 * runs it until it closes. The controls are children of the dialog and go with it. Mouse presses
 * that no child takes end up in the dialog's own handler, which closes it.
 */
#include "app/wAbout.h"

#include "app/AppVersion.h"
#include "platform/GeneralUtilities.h"
#include "platform/HVStrings.h"
#include "platform/Strings.h"
#include "platform/WebLink.h"
#include "widgets/ProjectPictures.h"
#include "widgets/stStaticURL.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace wAboutTexts {
HV_TEXT(wAbout, kCopyright, "\u00a9 2026 Quorvane. All rights reserved.")
HV_TEXT(wAbout, kVersion, "Version")
HV_TEXT(wAbout, kMultiPlatform, "A multi-platform application")
HV_TEXT(wAbout, kForKeyboardPlayers, "for Keyboard Players")
HV_TEXT(wAbout, kHomePageLink, "Quorvane !")
} // namespace wAboutTexts

namespace {

// The application icon, drawn at 128 x 128 whatever the picture's own size.
class AboutPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Picture icon = ProjectPictures::Harmovia128();
        // Without a picture the area stays blank and the rest of the window is unaffected.
        if (icon.isNull())
            return;
        QPainter p(this);
        p.drawImage(QRect(0, 0, 128, 128), icon.Composed());
    }
};

// Sizes are pixels, like every fixed layout of the application: in points the texts outgrow
// their boxes on a 96 dpi screen.
QLabel* MakeLabel(QWidget* parent, const QString& text, QRect geometry, int pixelSize, bool bold)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // With no text interaction the label passes a mouse press on to the dialog, so a click on a
    // text closes the window too.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

QString wAbout::HomePage()
{
    return QStringLiteral(HV_HOMEPAGE_URL);
}

wAbout::wAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Requires the dialog to be created with new; an instance on the stack would be deleted a
    // second time.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(QString());
    // Anything placed at y = 331 or lower falls outside the window.
    setFixedSize(300, 331);

    StaticText1 = MakeLabel(this, wAboutTexts::kCopyright(), {20, 260, 260, 20}, 11, false);
    StaticText2 = MakeLabel(this, HVStrings::sAppName(), {20, 14, 260, 20}, 14, true);
    StaticText4 = MakeLabel(this, wAboutTexts::kVersion(), {20, 236, 260, 20}, 11, false);
    StaticText5 = MakeLabel(this, wAboutTexts::kMultiPlatform(), {20, 42, 260, 20}, 12, true);
    StaticText6 = MakeLabel(this, wAboutTexts::kForKeyboardPlayers(), {20, 65, 260, 20}, 12, true);

    PictAbout = new AboutPicture(this);
    PictAbout->setGeometry(86, 97, 128, 128);
    PictAbout->setFocusPolicy(Qt::NoFocus);

    // Below the window's bottom edge in the layout, so never seen.
    StaticText7 = MakeLabel(this, HomePage(), {20, 348, 260, 20}, 11, false);
    // Its top, 372, is also past the height of 331, and without a focus policy the Tab key does
    // not reach it.
    BevelButton1 = new QPushButton(HomePage(), this);
    BevelButton1->setGeometry(55, 372, 190, 22);
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    connect(BevelButton1, &QPushButton::clicked, this,
            [this] { hv::OpenInBrowser(QUrl(HomePage()), HVStrings::kNoBrowser(), this); });

    StHomePage = new stStaticURL(this);
    StHomePage->setText(wAboutTexts::kHomePageLink());
    // The target is set apart from the text shown, which is a caption and not the address.
    StHomePage->URL = HomePage();
    QFont linkFont = StHomePage->font();
    linkFont.setPixelSize(10);
    linkFont.setUnderline(true);
    StHomePage->setFont(linkFont);
    StHomePage->setGeometry(32, 296, 236, 13);
    StHomePage->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    // Replaces the bare caption given at creation with the caption, a space and the version
    // number.
    StaticText4->setText(Strings::kVersion() + u' ' + hv::AppVersion());
}

void wAbout::ShowCentredOn(QWidget* front)
{
    auto* about = new wAbout;
    hv::WinCenter(front, about);
    // Because of the delete-on-close attribute, exec() deletes the dialog before it returns, so
    // about must not be used after this line.
    about->exec();
}

void wAbout::keyPressEvent(QKeyEvent* event)
{
    // Keys that are not the close command go on to QDialog, which keeps Escape working.
    if (!hv::CommandClose(event, this))
        QDialog::keyPressEvent(event);
}

void wAbout::mousePressEvent(QMouseEvent* event)
{
    // Inside exec() the dialog outlives close(); it is deleted once the modal loop has ended.
    close();
    event->ignore();
}
