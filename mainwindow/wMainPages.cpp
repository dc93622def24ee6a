// The three mode pages (scales, chords, custom) chosen with the tab bar, and the degree list
// of the custom page built from the degree panel's check boxes.
#include "degrees/DegreeColours.h"
#include "degrees/DegreePanel.h"
#include "mainwindow/DegreeLists.h"
#include "mainwindow/HVListBox.h"
#include "mainwindow/wMain.h"
#include "platform/HVStrings.h"
#include "widgets/GradientTabBar.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>

#include <limits>

namespace {

// The largest text size from 11 pixels down to 8 at which the whole suggestion fits its box
// without scrolling; the area still scrolls should a text need more at 8.
int FittingPixelSize(const QPlainTextEdit& area, const QString& text)
{
    constexpr int kLargest = 11, kSmallest = 8;
    QFont font = area.font();
    // The line width the area lays its text out in, less the room its cursor keeps.
    const int width = area.viewport()->width() - 2 * area.cursorWidth() - 2;
    for (int pixels = kLargest; pixels > kSmallest; --pixels) {
        font.setPixelSize(pixels);
        const QRect needed = QFontMetrics(font).boundingRect(
            QRect(0, 0, width, std::numeric_limits<int>::max()), Qt::TextWordWrap, text);
        if (needed.height() <= area.viewport()->height())
            return pixels;
    }
    return kSmallest;
}

} // namespace

int wMain::Page() const
{
    return tabPanel1_->currentIndex();
}

void wMain::ModeTabs_Action()
{
    // The page change runs to its end inside setCurrentIndex.
    tabPanel1_->setCurrentIndex(modeTabs_->TabSelected - 1);
    GetStringToShow();
    RepaintKeyboard();
    degreePanel_->SetRelativeText();
    degreePanel_->Redraw();
    // A click on a tab leaves the keys to the key list; Left and Right keep them on the tabs, so
    // that the next arrow goes on.
    if (!modeTabs_->hasFocus())
        listBoxTonalite_->setFocus();
}

void wMain::TabPanel1_Change()
{
    textSuggestedChord_->hide();
    stSuggestedChord_->hide();
    StopPlaying();
    hv::ShowDegreeColours(*degreePanel_);
    GetStringToShow();
    const QString help = HVStrings::kRectDegreHelp();
    switch (Page()) {
    case 0:
        degreePanel_->RectNoteChangeHelpTag(help);
        SetCBCustom(false);
        break;
    case 1:
        degreePanel_->RectNoteChangeHelpTag(help);
        textScales_->show();
        stScales_->show();
        SetCBCustom(false);
        break;
    default:
        degreePanel_->RectNoteChangeHelpTag(help);
        SetCBCustom(isVisible());
        if (!textSuggestedChord_->toPlainText().isEmpty()) {
            textSuggestedChord_->show();
            stSuggestedChord_->show();
            FitSuggestionText();
        }
        break;
    }
    degreePanel_->SetRelativeText();
    RepaintKeyboard();
    degreePanel_->Redraw();
}

void wMain::SetCBCustom(bool show)
{
    for (int i = 0; i < 12; ++i) {
        QCheckBox* box = degreePanel_->CBCustom(i);
        box->setVisible(show);
        box->move(box->x(), show ? 1 : -30);
    }
}

QList<int> wMain::CustomDegrees() const
{
    std::array<bool, 12> ticked{};
    for (int i = 0; i < 12; ++i)
        ticked[static_cast<std::size_t>(i)] = degreePanel_->CBCustom(i)->isChecked();
    return hv::CustomDegreeList(ticked);
}

void wMain::CustumGetStrToShow()
{
    const QList<int> degrees = CustomDegrees();
    selection_->Change([&degrees](hv::Selection& s) {
        s.degrees = degrees;
        s.degreeNumbers = {};
    });
}

void wMain::ShowSuggestedChords(bool visible, const QString& text)
{
    textSuggestedChord_->setPlainText(text);
    textSuggestedChord_->setVisible(visible);
    stSuggestedChord_->setVisible(visible);
    FitSuggestionText();
}

void wMain::FitSuggestionText()
{
    // Hidden, the box's inside may not have followed its size yet; it is fitted as it shows.
    if (!textSuggestedChord_->isVisible())
        return;
    QFont font = textSuggestedChord_->font();
    font.setPixelSize(FittingPixelSize(*textSuggestedChord_, textSuggestedChord_->toPlainText()));
    textSuggestedChord_->setFont(font);
}
