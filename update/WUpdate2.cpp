/*
 * Builds a fixed-size window with a notes box, a status line and a progress bar, and runs one
 * download from it at a time. BevelButton1_Action checks MacAppName and creates download_, whose
 * signals come back to Progress, Saved and Failed. While download_ is set a download is under way;
 * Saved and Failed empty it, and closing the window destroys it. MacAppName must be filled before
 * the download is started, and SetSaveFolder affects only downloads started after it.
 */
#include "update/WUpdate2.h"

#include "platform/GeneralUtilities.h"
#include "platform/Strings.h"
#include "theory/Numbers.h"
#include "update/FileDownload.h"
#include "update/NotesText.h"
#include "update/UpdateTexts.h"
#include "update/VersionFile.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextEdit>

namespace {

// Every text control and button of the window uses the system font at 11 pixels.
void SmallFont(QWidget* w)
{
    QFont font = w->font();
    font.setPixelSize(11);
    w->setFont(font);
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    SmallFont(button);
    button->setGeometry(geometry);
    // Reached with Tab; a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// The window deletes itself once closed, so it must be created with new. CreateControls runs
// before the first text is set because editField1_ is null until then.
WUpdate2::WUpdate2(QUrl siteRoot, bool withBackground, const QColor& background, UpdateSite::Limits limits,
                   QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      siteRoot_(std::move(siteRoot)), limits_(limits)
{
    setObjectName(QStringLiteral("WUpdate2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ZQUpdateModule::kWindowTitle());
    // The controls have absolute positions and no layout to move them, hence the fixed size: 20
    // left, 420 wide and 20 right make 460.
    setFixedSize(460, 430);
    CreateControls();
    ApplyBackground(withBackground, background);
    editField1_->setText(Strings::MesANewVersionIsAvailable());
}

// Defined here, where FileDownload is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
WUpdate2::~WUpdate2() = default;

void WUpdate2::ApplyBackground(bool withBackground, const QColor& background)
{
    hv::Win_GetBackGroundColor(this, withBackground, background);
}

void WUpdate2::CreateControls()
{
    editField1_ = new QLineEdit(this);
    editField1_->setObjectName(QStringLiteral("EditField1"));
    SmallFont(editField1_);
    editField1_->setGeometry(20, 14, 420, 20);
    editField1_->setReadOnly(true);

    versionField_ = new QTextEdit(this);
    versionField_->setObjectName(QStringLiteral("VersionField"));
    SmallFont(versionField_);
    versionField_->setGeometry(20, 46, 420, 280);
    versionField_->setReadOnly(true);
    versionField_->setAcceptRichText(false);
    versionField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    versionField_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    stMessage_ = new QLabel(this);
    stMessage_->setObjectName(QStringLiteral("STMessage"));
    SmallFont(stMessage_);
    stMessage_->setGeometry(20, 337, 420, 20);
    // Server texts and file names are shown as they are, never as markup.
    stMessage_->setTextFormat(Qt::PlainText);
    stMessage_->hide();

    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setGeometry(20, 367, 420, 12);
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);
    progressBar1_->setTextVisible(false);
    progressBar1_->hide();

    // Tab order follows creation order, so this button comes before the download button, matching
    // their places from left to right.
    bevelButton2_ = MakeButton(this, Strings::BLater(), {172, 388, 120, 22});
    bevelButton2_->setObjectName(QStringLiteral("BevelButton2"));
    bevelButton1_ = MakeButton(this, Strings::BDownload(), {320, 388, 120, 22});
    bevelButton1_->setObjectName(QStringLiteral("BevelButton1"));
    connect(bevelButton1_, &QPushButton::clicked, this, &WUpdate2::BevelButton1_Action);
    connect(bevelButton2_, &QPushButton::clicked, this, &WUpdate2::BevelButton2_Action);
}

void WUpdate2::SetNotes(const QString& plainText)
{
    versionField_->setPlainText(NotesText::Bounded(plainText));
}

// The Desktop counts only if it exists as a folder, since the system can name a path that was
// never created.
QString WUpdate2::DefaultSaveFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

void WUpdate2::ShowStatus(const QString& text)
{
    stMessage_->setText(text);
    stMessage_->show();
}

void WUpdate2::BevelButton1_Action()
{
    // The method is public, so a disabled button alone does not stop a second call, and replacing
    // download_ would destroy the running one.
    if (download_)
        return;
    // A refusal returns before the buttons are disabled and download_ is set, so the user can
    // press again.
    auto refuse
        = [this](const QString& reason) { ShowStatus(ZQUpdateModule::kDownloadFailed() + u' ' + reason); };
    if (!VersionFile::SaveName(MacAppName)) {
        refuse(ZQUpdateModule::kBadFileName());
        return;
    }
    if (!UpdateSite::IsPlainPath(MacAppName)) {
        refuse(ZQUpdateModule::kBadDownloadPath());
        return;
    }
    const std::optional<QUrl> url = UpdateSite::Resolve(siteRoot_, MacAppName);
    if (!url) {
        // On a safe root a plain path fails only by making no valid address (a tab, a space).
        refuse(UpdateSite::IsAllowedUrl(siteRoot_) ? ZQUpdateModule::kInvalidAddress()
                                                   : ZQUpdateModule::kUnsafeAddress());
        return;
    }
    // The file is named after what is actually asked for.
    const std::optional<QString> name = VersionFile::SaveName(url->path());
    if (!name) {
        refuse(ZQUpdateModule::kBadFileName());
        return;
    }
    // The display is prepared before Start, so a failure signalled from inside Start would still
    // have the last word: Failed hides the bar and enables the buttons again.
    ShowStatus(Strings::MesDownloading() + *name + QStringLiteral("..."));
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);
    progressBar1_->show();
    bevelButton1_->setEnabled(false);
    bevelButton2_->setEnabled(false);

    const QString folder = saveFolder_.isEmpty() ? DefaultSaveFolder() : saveFolder_;
    // A folder given through SetSaveFolder counts as the Desktop in the final message, whatever
    // its path. Otherwise the path must equal the Desktop location, so falling back to Downloads
    // gives false.
    savingOnDesktop_ = !saveFolder_.isEmpty()
        || folder == QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    download_ = std::make_unique<FileDownload>(*url, folder, *name, limits_);
    connect(download_.get(), &FileDownload::progress, this, &WUpdate2::Progress);
    connect(download_.get(), &FileDownload::saved, this, &WUpdate2::Saved);
    connect(download_.get(), &FileDownload::failed, this, &WUpdate2::Failed);
    download_->Start();
}

void WUpdate2::BevelButton2_Action()
{
    close();
}

void WUpdate2::Progress(qint64 received, qint64 total)
{
    // Without a known size the bar shows activity only.
    if (total <= 0) {
        // A range of 0 to 0 puts QProgressBar into its busy state; returning here also keeps a
        // zero total out of the division below.
        progressBar1_->setRange(0, 0);
        return;
    }
    // Set on each call because an earlier one may have left the busy range. 50 of 200 bytes give
    // 25.
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(hv::Int(double(received) / double(total) * 100.0));
}

void WUpdate2::Saved(const QString& path)
{
    // download_ must be empty before close(): closeEvent resets it, which would delete the object
    // in the middle of its own signal. deleteLater waits for the event loop instead.
    download_.release()->deleteLater();
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);
    stMessage_->clear();
    emit downloadEnded(path);
    // With WA_DeleteOnClose this only schedules the deletion, so savingOnDesktop_ can still be
    // read below.
    close();
    // It has no parent, because a box owned by this window would be deleted along with it.
    auto* box = new QMessageBox(QMessageBox::Information, ZQUpdateModule::kWindowTitle(),
                                savingOnDesktop_ ? Strings::MesDownloadCompleted()
                                                 : ZQUpdateModule::kDownloadedToDownloads(),
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("DownloadCompleted"));
    box->setInformativeText(QDir::toNativeSeparators(path));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void WUpdate2::Failed(const QString& reason)
{
    // The download signalled from inside itself: it goes once it has returned.
    const bool writeFailed = download_->WriteFailed();
    // WriteFailed has to be read before this line, as download_ is null from here on.
    download_.release()->deleteLater();
    progressBar1_->hide();
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);
    ShowStatus(ZQUpdateModule::kDownloadFailed() + u' ' + QString(reason).replace(u'\n', u' '));
    bevelButton1_->setEnabled(true);
    bevelButton2_->setEnabled(true);
    if (writeFailed) {
        // The path and the reason, which the one line above cuts, in full where they wrap.
        auto* box = new QMessageBox(QMessageBox::Warning, ZQUpdateModule::kWindowTitle(),
                                    ZQUpdateModule::kDownloadFailed(), QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("DownloadWriteFailed"));
        box->setTextFormat(Qt::PlainText);
        box->setInformativeText(reason);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    }
    emit downloadEnded(QString());
}

bool WUpdate2::event(QEvent* e)
{
    // Ctrl+W closes this window, not the main window that the menu's Close would take.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_W) {
            // Accepting the override makes Qt deliver the keys as an ordinary key press instead of
            // a shortcut, so they can reach keyPressEvent and hv::CommandClose.
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void WUpdate2::keyPressEvent(QKeyEvent* e)
{
    if (!hv::CommandClose(e, this))
        QWidget::keyPressEvent(e);
}

void WUpdate2::closeEvent(QCloseEvent* e)
{
    // Cancelled with the window: the unfinished file is discarded.
    download_.reset();
    QWidget::closeEvent(e);
}
