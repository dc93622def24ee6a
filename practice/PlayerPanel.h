// The player group of the practice window: the seven controls that stand in GroupBox2 and
// their handlers. The window creates the panel, which places the controls on the window
// itself at their places inside the group, so that moving the group does not move them.
// The controls keep their object names; the player inside is "favoritesPlayer".
#pragma once

#include "practice/FavoritesFolder.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class FavoritesPlayer;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QToolButton;
class QUrl;
class QWidget;
class SliderContainer;
class SoundEngine;

class PlayerPanel : public QObject {
    Q_OBJECT
public:
    // favoritesFolder is asked afresh at each use (it may be empty or missing).
    PlayerPanel(QWidget* window, SoundEngine* engine, std::function<QString()> favoritesFolder);
    ~PlayerPanel() override;

    // The window's opening: volume at its maximum, the favourites listed and the first one
    // loaded, not playing. From then on the list follows the folder.
    void Open();

    // The window closes: the player stops and lets go of the sound for good, and the folder is
    // no longer followed.
    void Close();
    // Moves the seven controls down (or up) with the window's lower part.
    void MoveControlsBy(int dy);

    // Rows the favourites list shows at once (it scrolls for more), and the widest a row's
    // name is shown.
    static constexpr int kVisibleFavorites = 15;
    static constexpr int kFavoriteRowWidth = 360;

    void RefreshFavoriteMenu();
    void StopMusicPlaying();

    void PUFavorites_Change();
    void BevelButton1_Action();
    void PushButton3_Action();
    void CBLoop_Action();
    void SndSlider_TheValueChanged();
    void BevelButton2_Action();

    // Asks for the file to add: the open dialog by default; tests put their own answer here.
    using FileChooser = std::function<QString(QWidget* parent)>;
    void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
    // Shows a folder in the desktop's file manager; false when none could be started.
    using FolderOpener = std::function<bool(const QUrl& folder)>;
    void SetFolderOpener(FolderOpener opener) { openFolder_ = std::move(opener); }

private:
    void CreateControls();
    // Lists items, no row selected.
    void ShowFavorites(const QList<FavoritesFolder::Item>& items);
    // The folder changed while the window is open: the list follows it, keeping the selected row
    // where its file is still there; what is loaded or playing is left alone.
    void FollowFolder();
    // Loads the first playable favourite named name. A user's choice also starts it, says why
    // when none loads, and refreshes the menu when none of that name is left in the folder;
    // the window's opening only loads, without a word.
    enum class Chosen { ByUser, AtOpening };
    void LoadFavorite(const QString& name, Chosen how);
    // True when the loaded file is still there; otherwise says so, refreshes and unloads.
    bool CurrentFileStillThere();
    // Links a chosen file into the favourites (once) and selects it in the menu.
    void Remember(const QString& path);
    // The menu row of the favourite named name (letter case ignored), -1 when none.
    int FavoriteRow(const QString& name) const;
    void ForgetCurrentFile();
    void ShowMessage(const QString& text);
    QMessageBox* ShowNotice(const QString& text);
    int SliderVolume() const;
    QString Folder() const;

    QWidget* window_;
    std::function<QString()> favoritesFolder_;
    FileChooser chooseFile_;
    FolderOpener openFolder_;
    FavoritesPlayer* player_;
    FavoritesFolder::Watcher* watcher_;
    bool currentIsFavorite_ = false;
    // A chosen audio file, linked into the favourites once it has been decoded.
    QString linkWhenPlayable_;
    // The box that says audio files cannot be heard, while it is open: withdrawn when one plays.
    QPointer<QMessageBox> silentNotice_;

    QPushButton* pushButton3_ = nullptr;
    QLineEdit* sndEditFiled_ = nullptr;
    QPushButton* bevelButton1_ = nullptr;
    QComboBox* puFavorites_ = nullptr;
    QCheckBox* cbLoop_ = nullptr;
    QToolButton* bevelButton2_ = nullptr;
    SliderContainer* sndSlider_ = nullptr;
};
