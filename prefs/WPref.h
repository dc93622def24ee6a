// The preferences dialog: a toolbar of four page buttons over the Keyboard, General, Update
// and Metronome pages, with OK and Cancel at the bottom right. Its opener fills it, shows it
// modally and reads it back (PrefCycle); the dialog itself only fills the General, Update and
// Metronome pages from the settings and makes the few changes that act at once: "Revert to
// defaults", the metronome voice buttons, the sound previews and the first-key popups.
//
// Heights are those of the content area below the toolbar.
#pragma once

#include "prefs/PrefServices.h"

#include <QColor>
#include <QDialog>
#include <QString>

namespace hv {
class ContentScroller;
}
class ColorCanvas;
class KeyboardPrefsPage;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class ToolbarPref;

class WPref : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 850;
    static constexpr int kHeight = 530;

    explicit WPref(const PrefServices& services, QWidget* parent = nullptr);
    ~WPref() override;

    // 1 after OK; 0 after Cancel and any other way out.
    int ButtonPushed = 0;
    // False until the dialog is first activated: until then the voice buttons do nothing.
    bool UpdateControls = false;
    // Working copies of the marker look, set by the opener and edited on the Keyboard page.
    QColor SelectionColor;
    int NoteShape = 0;

    // "Check for update now !" closed the dialog: the opener starts the check afterwards.
    bool CheckForUpdateAsked() const { return checkForUpdateAsked_; }

    // What the dialog holds, for tests: the toolbar item whose page is shown, the height of
    // the content area below the toolbar, and the timer of the height bounce.
    struct State {
        QString selectedPref;
        int contentHeight;
        const QTimer& bounceTimer;
    };
    State Inside() const;

    KeyboardPrefsPage* KeyboardPage() const { return keyboardPage_; }
    ColorCanvas* WinColor2() const { return winColor2_; }
    ColorCanvas* ListColor2() const { return listColor2_; }
    QCheckBox* CBWinColorOn() const { return cbWinColorOn_; }
    QCheckBox* CBListColorOn() const { return cbListColorOn_; }
    QCheckBox* CheckBox1() const { return checkBox1_; }
    QRadioButton* RBUseDrumKit() const { return rbUseDrumKit_; }
    QComboBox* PopupMenu1() const { return popupMenu1_; }
    QComboBox* PopupMenu2() const { return popupMenu2_; }

    // Handlers.
    void MyToolbarPref_Action(const QString& itemName);
    void Timer1_Action();
    void BevelButton1_Action();
    void PushButton1_Action();
    void BsoundChord_Action();
    void BsoundChord1_Action();
    void RBUseStandardMetro_Action();
    void RBUseDrumKit_Action();
    void BtnOK_Action();
    void BtnCancel_Action();

protected:
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateGeneralPage();
    QWidget* CreateUpdatePage();
    QWidget* CreateMetronomePage();
    void Event_Open();
    void FillMetronomePage();
    void SetContentHeight(int height);
    void PreviewSound(const QComboBox* menu);

    PrefServices services_;
    // Tick counter and base height of the height bounce.
    int Bouncer = 0;
    int TheNextHeight = 0;
    QString selectedPref_;
    bool checkForUpdateAsked_ = false;

    ToolbarPref* toolbar_ = nullptr;
    QWidget* content_ = nullptr;
    // The toolbar and the content at their design size; they scroll in a dialog that a small
    // screen keeps smaller, above OK and Cancel, which are the dialog's own.
    QWidget* sheet_ = nullptr;
    hv::ContentScroller* scroller_ = nullptr;
    QStackedWidget* pagePanel1_ = nullptr;
    KeyboardPrefsPage* keyboardPage_ = nullptr;
    ColorCanvas* winColor2_ = nullptr;
    ColorCanvas* listColor2_ = nullptr;
    QCheckBox* cbWinColorOn_ = nullptr;
    QCheckBox* cbListColorOn_ = nullptr;
    QPushButton* bevelButton1_ = nullptr;
    QCheckBox* checkBox1_ = nullptr;
    QPushButton* pushButton1_ = nullptr;
    QLabel* staticText1_ = nullptr;
    QRadioButton* rbUseStandardMetro_ = nullptr;
    QRadioButton* rbUseDrumKit_ = nullptr;
    QToolButton* bsoundChord_ = nullptr;
    QToolButton* bsoundChord1_ = nullptr;
    QComboBox* popupMenu1_ = nullptr;
    QComboBox* popupMenu2_ = nullptr;
    QTimer* timer1_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};
