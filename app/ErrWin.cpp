/*
 * Builds the frame of the error window: a blue message on top, and below it one tab with a
 * read-only text view and one with a three-column list above a line of text. The constructor
 * leaves the text view and the list empty. The widgets are public members, and mErr::Display
 * writes the report straight into them.
 */
#include "app/ErrWin.h"

#include "platform/GeneralUtilities.h"
#include "platform/Texts.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ErrWinTexts {
HV_TEXT(ErrWin, kStack, "Stack")
HV_TEXT(ErrWin, kObjects, "Objects")
} // namespace ErrWinTexts

ErrWin::ErrWin(QWidget* parent)
    : QWidget(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinimizeButtonHint)
{
    // Closing frees the window instead of hiding it, so a plain pointer kept across a close would
    // dangle; Display holds a QPointer for this reason.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    setWindowTitle(kError());
    resize(600, 600);
    // The same as the starting size: the user can enlarge the window but not shrink it.
    setMinimumSize(600, 600);
    setMaximumSize(32000, 32000);

    QFont font = this->font();
    font.setPointSize(11);

    // The message's three wrapped lines fit its 43-pixel height only in a font sized in pixels.
    QFont messageFont = font;
    messageFont.setPixelSize(11);
    // The default text breaks its line with a carriage return, hence the conversion before the
    // label gets it.
    StaticText2 = new QLabel(hv::WithLineBreaks(kErrorText()), this);
    StaticText2->setFont(messageFont);
    StaticText2->setWordWrap(true);
    StaticText2->setFixedSize(560, 43);
    StaticText2->setTextInteractionFlags(Qt::NoTextInteraction);
    StaticText2->setStyleSheet(QStringLiteral("color: #0000FF; background: transparent;"));

    TabPanel1 = new QTabWidget(this);
    TabPanel1->setFont(font);
    TabPanel1->setFocusPolicy(Qt::NoFocus);

    auto* stackPage = new QWidget;
    Terror = new QPlainTextEdit(stackPage);
    Terror->setFont(font);
    Terror->setReadOnly(true);
    // Long report lines stay whole and are scrolled sideways.
    Terror->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The Tab key moves on to the next widget instead of staying in the text view.
    Terror->setTabChangesFocus(true);
    auto* stackLayout = new QVBoxLayout(stackPage);
    stackLayout->setContentsMargins(20, 20, 20, 16);
    stackLayout->addWidget(Terror);

    auto* objectsPage = new QWidget;
    Listbox1 = new QTreeWidget(objectsPage);
    Listbox1->setFont(font);
    Listbox1->setRootIsDecorated(false);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setSortingEnabled(false);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Display overwrites this text with the memory figure.
    StaticText1 = new QLabel(QStringLiteral("Sans_titre"), objectsPage);
    StaticText1->setFont(font);
    StaticText1->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* objectsLayout = new QVBoxLayout(objectsPage);
    objectsLayout->setContentsMargins(23, 20, 23, 10);
    objectsLayout->addWidget(Listbox1);
    objectsLayout->addWidget(StaticText1);

    TabPanel1->addTab(stackPage, ErrWinTexts::kStack());
    TabPanel1->addTab(objectsPage, ErrWinTexts::kObjects());
    TabPanel1->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 20);
    layout->setSpacing(5);
    // The message keeps its fixed size in the corner, while the stretch of 1 gives the tabs the
    // extra height.
    layout->addWidget(StaticText2, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(TabPanel1, 1);

    // What the window's opening sets up: the list's headings and fixed column shares.
    Listbox1->setHeaderHidden(false);
    Listbox1->setHeaderLabels(
        {QStringLiteral("ObjectId"), QStringLiteral("ObjectClass"), QStringLiteral("ObjectRefs")});
    Listbox1->header()->setSectionsClickable(false);
    Listbox1->header()->setSectionResizeMode(QHeaderView::Fixed);
    Listbox1->header()->setStretchLastSection(true);
    // The shares are taken from this fixed width, not from the list's real one: in whole numbers
    // 514 * 25 / 100 is 128 and 514 * 55 / 100 is 282. The last column stretches over the rest.
    const int width = 514;
    Listbox1->setColumnWidth(0, width * 25 / 100);
    Listbox1->setColumnWidth(1, width * 55 / 100);
}
