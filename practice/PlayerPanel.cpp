#include "practice/PlayerPanel.h"

#include "platform/GeneralUtilities.h"
#include "platform/HVStrings.h"
#include "platform/Strings.h"
#include "practice/AliasModule2.h"
#include "practice/AudioFiles.h"
#include "practice/FavoritesFolder.h"
#include "practice/FavoritesPlayer.h"
#include "practice/PlayerStrings.h"
#include "theory/Numbers.h"
#include "widgets/CustomSlider.h"
#include "widgets/Graphics.h"
#include "widgets/ProjectPictures.h"
#include "widgets/SliderContainer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUrl>

namespace {

// Names a control as the window knows it and puts it at its place in window coordinates.
template <typename Control>
Control* Placed(Control* control, const char* name, const QRect& place, bool withText = true)
{
    control->setObjectName(QLatin1String(name));
    if (withText)
        control->setFont(hv::FontNamed(QStringLiteral("SmallSystem"), 11));
    control->setGeometry(place);
    return control;
}

QString ChooseWithDialog(QWidget* parent)
{
    QFileDialog dialog(parent, Strings::kSelectAPlayableFile(), QDir::homePath());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(AudioFiles::DialogFilters(AudioFiles::All()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

PlayerPanel::PlayerPanel(QWidget* window, SoundEngine* engine, std::function<QString()> favoritesFolder)
    : QObject(window), window_(window), favoritesFolder_(std::move(favoritesFolder)),
      chooseFile_(&ChooseWithDialog), player_(new FavoritesPlayer(engine, this)),
      watcher_(new FavoritesFolder::Watcher(this))
{
    setObjectName(QStringLiteral("playerPanel"));
    player_->setObjectName(QStringLiteral("favoritesPlayer"));
    CreateControls();
    connect(watcher_, &FavoritesFolder::Watcher::changed, this, &PlayerPanel::FollowFolder);
    connect(player_, &FavoritesPlayer::playingChanged, this,
            [this](bool playing) { pushButton3_->setText(playing ? Strings::kPause() : Strings::kPlay()); });
    connect(player_, &FavoritesPlayer::silentNotice, this,
            [this](const QString& text) { silentNotice_ = ShowNotice(text); });
    connect(player_, &FavoritesPlayer::silentNoticeOver, this, [this] {
        if (QMessageBox* box = silentNotice_.data())
            box->close();
    });
    connect(player_, &FavoritesPlayer::audioReady, this, [this](const QString& path) {
        if (path == linkWhenPlayable_)
            Remember(path);
        linkWhenPlayable_.clear();
    });
    connect(player_, &FavoritesPlayer::audioFailed, this, [this](const QString&, const QString& message) {
        // Nothing plays: the name goes, and a chosen file is not remembered.
        linkWhenPlayable_.clear();
        ForgetCurrentFile();
        // Said once the decoder's signal has returned: the message's own event loop may let the
        // user choose another file, which lets that decoder go.
        QMetaObject::invokeMethod(
            this, [this, message] { ShowMessage(message); }, Qt::QueuedConnection);
    });
}

PlayerPanel::~PlayerPanel() = default;

void PlayerPanel::CreateControls()
{
    // Window coordinates: the places inside GroupBox2 as they stand after the window's Open.
    pushButton3_ = Placed(new QPushButton(Strings::kPlay(), window_), "PushButton3", {180, 216, 90, 20});
    connect(pushButton3_, &QPushButton::clicked, this, &PlayerPanel::PushButton3_Action);

    sndEditFiled_ = Placed(new QLineEdit(window_), "SndEditFiled", {40, 254, 230, 20});
    sndEditFiled_->setReadOnly(true);

    bevelButton1_
        = Placed(new QPushButton(Strings::bSelectAFile(), window_), "BevelButton1", {40, 216, 112, 22});
    connect(bevelButton1_, &QPushButton::clicked, this, &PlayerPanel::BevelButton1_Action);

    puFavorites_ = Placed(new QComboBox(window_), "PUFavorites", {40, 288, 193, 22});
    // A list, not a popup over the field: it keeps to its row count and scrolls, however many
    // favourites there are.
    puFavorites_->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    puFavorites_->setMaxVisibleItems(kVisibleFavorites);
    connect(puFavorites_, &QComboBox::currentIndexChanged, this, &PlayerPanel::PUFavorites_Change);

    cbLoop_ = Placed(new QCheckBox(Strings::kLoop(), window_), "CBLoop", {180, 322, 80, 20});
    connect(cbLoop_, &QCheckBox::clicked, this, &PlayerPanel::CBLoop_Action);

    bevelButton2_ = Placed(new QToolButton(window_), "BevelButton2", {246, 285, 26, 26}, false);
    bevelButton2_->setToolTip(Strings::kOpenFavoriteFolder());
    const Picture icon = ProjectPictures::bookmark_folder();
    if (!icon.isNull())
        bevelButton2_->setIcon(QPixmap::fromImage(icon.Composed()));
    connect(bevelButton2_, &QToolButton::clicked, this, &PlayerPanel::BevelButton2_Action);

    sndSlider_ = Placed(new SliderContainer(window_), "SndSlider", {40, 321, 112, 22}, false);
    sndSlider_->setToolTip(Strings::kVolume());
    connect(sndSlider_, &SliderContainer::TheValueChanged, this, &PlayerPanel::SndSlider_TheValueChanged);
}

void PlayerPanel::Open()
{
    sndSlider_->TheSlider()->SetValue(127);
    player_->SetVolume(127);
    RefreshFavoriteMenu();
    watcher_->Follow(Folder());
    if (puFavorites_->count() > 0) {
        const QSignalBlocker quiet(puFavorites_);
        puFavorites_->setCurrentIndex(0);
        LoadFavorite(puFavorites_->currentData().toString(), Chosen::AtOpening);
    }
}

void PlayerPanel::Close()
{
    watcher_->Stop();
    player_->Release();
    ForgetCurrentFile();
}

void PlayerPanel::MoveControlsBy(int dy)
{
    for (QWidget* control : std::initializer_list<QWidget*>{bevelButton1_, pushButton3_, sndEditFiled_,
                                                            puFavorites_, bevelButton2_, sndSlider_, cbLoop_})
        control->move(control->x(), control->y() + dy);
}

void PlayerPanel::RefreshFavoriteMenu()
{
    ShowFavorites(FavoritesFolder::List(Folder()));
}

void PlayerPanel::ShowFavorites(const QList<FavoritesFolder::Item>& items)
{
    const QSignalBlocker quiet(puFavorites_);
    puFavorites_->clear();
    // A long name is shortened in its middle, where the start and the file type stay readable;
    // the row keeps the whole name, shown as its tooltip.
    const QFontMetrics metrics(puFavorites_->font());
    for (const FavoritesFolder::Item& item : items) {
        puFavorites_->addItem(metrics.elidedText(item.name, Qt::ElideMiddle, kFavoriteRowWidth), item.name);
        puFavorites_->setItemData(puFavorites_->count() - 1, item.name, Qt::ToolTipRole);
    }
    // The caller selects a row.
    puFavorites_->setCurrentIndex(-1);
}

void PlayerPanel::FollowFolder()
{
    const QString folder = Folder();
    // The folder is asked afresh: followed where it now is.
    watcher_->Follow(folder);
    const QList<FavoritesFolder::Item> items = FavoritesFolder::List(folder);
    bool same = items.size() == puFavorites_->count();
    for (qsizetype row = 0; same && row < items.size(); ++row)
        same = puFavorites_->itemData(int(row)).toString() == items[row].name;
    // A change that leaves the names as they are (a file's attributes) leaves an open list alone.
    if (same)
        return;
    const QString selected
        = puFavorites_->currentIndex() >= 0 ? puFavorites_->currentData().toString() : QString();
    ShowFavorites(items);
    // Quietly: reselecting is no user's choice, so nothing loads, starts or stops.
    const QSignalBlocker quiet(puFavorites_);
    puFavorites_->setCurrentIndex(selected.isEmpty() ? -1 : puFavorites_->findData(selected));
}

int PlayerPanel::FavoriteRow(const QString& name) const
{
    for (int row = 0; row < puFavorites_->count(); ++row) {
        if (puFavorites_->itemData(row).toString().compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

void PlayerPanel::StopMusicPlaying()
{
    player_->Pause();
}

void PlayerPanel::PUFavorites_Change()
{
    StopMusicPlaying();
    if (puFavorites_->currentIndex() < 0)
        return;
    LoadFavorite(puFavorites_->currentData().toString(), Chosen::ByUser);
}

void PlayerPanel::LoadFavorite(const QString& name, Chosen how)
{
    ForgetCurrentFile();
    const QString folder = Folder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const bool byUser = how == Chosen::ByUser;
    const QList<FavoritesFolder::Item> named = FavoritesFolder::Named(folder, name);
    if (named.isEmpty()) {
        if (byUser) {
            ShowMessage(PlayerStrings::kFavoriteGone() + name);
            RefreshFavoriteMenu();
        }
        return;
    }
    // The first of that name that loads wins.
    QString failure;
    for (const FavoritesFolder::Item& item : named) {
        const FavoritesPlayer::LoadResult result = player_->Load(item.path);
        if (result != FavoritesPlayer::LoadResult::Loaded) {
            failure = FavoritesPlayer::LoadMessage(result, item.path);
            continue;
        }
        player_->SetVolume(SliderVolume());
        sndEditFiled_->setText(name);
        currentIsFavorite_ = true;
        if (byUser)
            player_->Play();
        return;
    }
    if (byUser)
        ShowMessage(failure);
}

void PlayerPanel::BevelButton1_Action()
{
    StopMusicPlaying();
    const QString path = chooseFile_(window_);
    hv::ReturnFocusTo(window_);
    if (path.isEmpty())
        return;
    // Only a file that will play is remembered: say why not before anything changes.
    const FavoritesPlayer::LoadResult check = player_->Check(path);
    if (check != FavoritesPlayer::LoadResult::Loaded) {
        ShowMessage(FavoritesPlayer::LoadMessage(check, path));
        return;
    }
    // The chosen file itself plays, also when it could not be remembered.
    ForgetCurrentFile();
    const FavoritesPlayer::LoadResult result = player_->Load(path);
    if (result != FavoritesPlayer::LoadResult::Loaded) {
        ShowMessage(FavoritesPlayer::LoadMessage(result, path));
        return;
    }
    sndEditFiled_->setText(QFileInfo(path).fileName());
    player_->SetVolume(SliderVolume());
    // An audio file is known to play once it is decoded: it is remembered then.
    if (player_->IsMidi())
        Remember(path);
    else
        linkWhenPlayable_ = path;
    player_->Play();
}

void PlayerPanel::Remember(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QString folder = Folder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QSignalBlocker quiet(puFavorites_);
    int row = FavoriteRow(name);
    if (row < 0) {
        AliasModule2::MakeCocoaAlias(path, QDir(folder).filePath(name), window_);
        RefreshFavoriteMenu();
        row = FavoriteRow(name);
    }
    puFavorites_->setCurrentIndex(row);
}

void PlayerPanel::PushButton3_Action()
{
    if (sndEditFiled_->text().isEmpty()) {
        ShowMessage(Strings::kFavoriteMenuEmpty());
        return;
    }
    if (player_->IsPlaying()) {
        StopMusicPlaying();
        return;
    }
    if (CurrentFileStillThere())
        player_->Play();
}

bool PlayerPanel::CurrentFileStillThere()
{
    const QString name = sndEditFiled_->text();
    const QString path = player_->CurrentFile();
    const bool there = !path.isEmpty() && QFileInfo::exists(path)
        && (!currentIsFavorite_ || !FavoritesFolder::Named(Folder(), name).isEmpty());
    if (there)
        return true;
    ShowMessage(PlayerStrings::kFavoriteGone() + name);
    ForgetCurrentFile();
    RefreshFavoriteMenu();
    return false;
}

void PlayerPanel::ForgetCurrentFile()
{
    sndEditFiled_->clear();
    currentIsFavorite_ = false;
}

void PlayerPanel::CBLoop_Action()
{
    player_->SetLoop(cbLoop_->isChecked());
}

void PlayerPanel::SndSlider_TheValueChanged()
{
    player_->SetVolume(SliderVolume());
}

void PlayerPanel::BevelButton2_Action()
{
    const QString folder = Folder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QUrl url = QUrl::fromLocalFile(folder);
    const bool shown = openFolder_ ? openFolder_(url) : QDesktopServices::openUrl(url);
    // Without a file manager the button would do nothing at all: the folder's place is said.
    if (!shown)
        ShowNotice(PlayerStrings::kFolderNotShown() + QDir::toNativeSeparators(folder));
}

void PlayerPanel::ShowMessage(const QString& text)
{
    QMessageBox::warning(window_, HVStrings::kMainWindowTitle(), text);
    hv::ReturnFocusTo(window_);
}

QMessageBox* PlayerPanel::ShowNotice(const QString& text)
{
    // Reported while the window works on: a box that does not hold the window.
    auto* box = new QMessageBox(QMessageBox::Information, HVStrings::kMainWindowTitle(), text,
                                QMessageBox::Ok, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    connect(box, &QDialog::finished, window_, [window = window_] { hv::ReturnFocusTo(window); });
    box->show();
    return box;
}

int PlayerPanel::SliderVolume() const
{
    return hv::Int(sndSlider_->TheSlider()->Value());
}

QString PlayerPanel::Folder() const
{
    return favoritesFolder_ ? favoritesFolder_() : QString();
}
