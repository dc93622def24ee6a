// The three mode pages (scales, chords, custom) chosen with the tab bar, and the degree list
// of the custom page built from the degree panel's check boxes.
#include "mainwindow/wMain.h"

#include "degrees/GuitarModule.h"
#include "degrees/MyContainer.h"
#include "keyboard/KeyBoard.h"
#include "mainwindow/DegreeLists.h"
#include "mainwindow/HVListBox.h"
#include "platform/HVStrings.h"
#include "widgets/NewGradiantTab.h"

#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>

int wMain::Page() const
{
    return m_tabPanel1->currentIndex();
}

void wMain::GradiantCanvas1_Action()
{
    // The page change runs to its end inside setCurrentIndex.
    m_tabPanel1->setCurrentIndex(m_gradiantCanvas1->TabSelected - 1);
    GetStringToShow();
    InvalidateKeyboard();
    m_container1->SetRelativeText();
    m_container1->Redraw();
    m_listBoxTonalite->setFocus();
}

void wMain::TabPanel1_Change()
{
    m_textSuggestedChord->hide();
    m_stSuggestedChord->hide();
    StopPlaying();
    GuitarModule::InitColorDegre(*m_container1);
    GetStringToShow();
    const QString help = HVStrings::kRectDegreHelp();
    switch (Page()) {
    case 0:
        m_container1->RectNoteChangeHelpTag(help);
        SetCBCustom(false);
        break;
    case 1:
        m_container1->RectNoteChangeHelpTag(help);
        m_textScales->show();
        m_stScales->show();
        SetCBCustom(false);
        break;
    default:
        m_container1->RectNoteChangeHelpTag(help);
        SetCBCustom(isVisible());
        if (!m_textSuggestedChord->text().isEmpty()) {
            m_textSuggestedChord->show();
            m_stSuggestedChord->show();
        }
        break;
    }
    m_container1->SetRelativeText();
    InvalidateKeyboard();
    m_container1->Redraw();
}

void wMain::SetCBCustom(bool show)
{
    for (int i = 0; i < 12; ++i) {
        QCheckBox* box = m_container1->CBCustom(i);
        box->setVisible(show);
        box->move(box->x(), show ? 1 : -30);
    }
}

void wMain::CustumGetStrToShow()
{
    std::array<bool, 12> ticked{};
    for (int i = 0; i < 12; ++i)
        ticked[static_cast<std::size_t>(i)] = m_container1->CBCustom(i)->isChecked();
    Keyboard().StrToShow = hv::CustomDegreeList(ticked);
}

bool wMain::ChordsPageShown() const
{
    return Page() == 1;
}

void wMain::ShowSuggestedChords(bool visible, const QString& text)
{
    m_textSuggestedChord->setText(text);
    m_textSuggestedChord->setVisible(visible);
    m_stSuggestedChord->setVisible(visible);
}

QStringList wMain::CBChords() const
{
    return m_container1->CBChords();
}
