/*
 * Runs a check as a chain of signals: TestForUpdate asks for the version file, VersionFileArrived
 * judges it and asks for the notes, and NotesArrived hands them to Offer, which fills the window.
 * Every path ends in End, directly or through Fail. get_ is both the request under way and the
 * sign that a check runs; End clears it before it emits finished, so a slot may start the next
 * check.
 */
#include "update/UpdateCheck.h"

#include "platform/HVStrings.h"
#include "settings/Prefs.h"
#include "update/HttpGet.h"
#include "update/RtfText.h"
#include "update/UpdateTexts.h"
#include "update/VersionFile.h"
#include "update/WUpdate2.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMessageBox>

UpdateCheck::UpdateCheck(Setup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) { }

UpdateCheck::~UpdateCheck()
{
    // At the application's own end Qt has gone already, and the window with it.
    if (window_ && QCoreApplication::instance())
        delete window_.data();
}

WUpdate2* UpdateCheck::Window() const
{
    return window_;
}

// The time limit counts from each request's start, so a check with two requests may take up to
// twice that, 30 s by default. With no sink given, the request keeps the body for Body().
std::unique_ptr<HttpGet> UpdateCheck::Get(const QString& path, qint64 maxBytes)
{
    HttpGet::Options options;
    options.maxBytes = maxBytes;
    options.timeoutMs = setup_.limits.checkTimeoutMs;
    const std::optional<QUrl> url = UpdateSite::Resolve(setup_.siteRoot, path);
    // An address that does not resolve safely is refused by the request itself.
    return std::make_unique<HttpGet>(url.value_or(QUrl()), options);
}

void UpdateCheck::TestForUpdate(bool withMessage)
{
    if (IsRunning()) {
        // The flag is only raised here: an automatic check that joins a user's one does not
        // silence it.
        withMessage_ = withMessage_ || withMessage;
        return;
    }
    withMessage_ = withMessage;
    // The window in front when the check starts is the one that speaks at its end.
    messageTimer_ = setup_.frontMessageTimer ? setup_.frontMessageTimer() : nullptr;
    get_ = Get(QStringLiteral("HVversion.txt"), setup_.limits.versionFileBytes);
    connect(get_.get(), &HttpGet::finished, this, &UpdateCheck::VersionFileArrived);
    get_->Start();
}

void UpdateCheck::VersionFileArrived()
{
    if (get_->failure() != HttpGet::Failure::None) {
        Fail(get_->FailureText());
        return;
    }
    const std::optional<VersionFile::Offer> offer = VersionFile::Parse(QString::fromUtf8(get_->Body()));
    if (!offer) {
        Fail(ZQUpdateModule::kBadVersionFile());
        return;
    }
    // Recorded once the version file proved readable and before the versions are compared: a check
    // that finds nothing newer counts, a failed request for that file does not.
    if (setup_.prefs)
        setup_.prefs->Pref_LastDayCheck = QDateTime::currentDateTime();
    if (!VersionFile::IsNewer(setup_.appVersion, offer->version)) {
        if (withMessage_ && messageTimer_)
            messageTimer_->start();
        End(Outcome::Latest);
        return;
    }
    version_ = offer->version;
    macPath_ = offer->macPath;
    winPath_ = offer->winPath;
    // This slot runs inside the old request's finished signal, so the object may only be deleted
    // later; assigning over get_ would destroy it at once.
    get_.release()->deleteLater();
    get_ = Get(VersionFile::NotesFileName(version_), setup_.limits.notesBytes);
    connect(get_.get(), &HttpGet::finished, this, &UpdateCheck::NotesArrived);
    get_->Start();
}

void UpdateCheck::NotesArrived()
{
    // Notes that cannot be read leave the notes area empty; the offer stands.
    const QString notes
        = get_->failure() == HttpGet::Failure::None ? RtfText::ToPlainText(get_->Body()) : QString();
    Offer(notes);
}

void UpdateCheck::Offer(const QString& notes)
{
    if (!window_) {
        const Prefs& p = setup_.prefs ? *setup_.prefs : hv::FactorySettings();
        window_ = new WUpdate2(setup_.siteRoot, p.Pref_Interface_WithBackGround,
                               p.Pref_Interface_Window_Background_Color, setup_.limits);
        if (!setup_.saveFolder.isEmpty())
            window_->SetSaveFolder(setup_.saveFolder);
    }
    window_->SetNotes(notes);
    window_->MacAppName = macPath_;
    window_->WinAppName = winPath_;
    // remove changes its string in place, hence the copy: 8.2.1 becomes 821 here while version_
    // keeps its dots.
    window_->VersionNumber = QString(version_).remove(u'.');
    window_->show();
    window_->raise();
    End(Outcome::Offered);
}

void UpdateCheck::Fail(const QString& reason)
{
    if (withMessage_) {
        // The timer's parent becomes the box's parent if it is a widget. The pointer is null when
        // the timer has gone in the meantime, and the box then stands alone.
        QWidget* parent = messageTimer_ ? qobject_cast<QWidget*>(messageTimer_->parent()) : nullptr;
        auto* box = new QMessageBox(QMessageBox::Warning, HVStrings::kMainWindowTitle(),
                                    ZQUpdateModule::kCheckFailed(), QMessageBox::Ok, parent);
        box->setObjectName(QStringLiteral("UpdateCheckFailed"));
        box->setInformativeText(reason);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    }
    End(Outcome::Failed);
}

void UpdateCheck::End(Outcome outcome)
{
    // The request signalled from inside itself: it goes once it has returned.
    if (get_)
        get_.release()->deleteLater();
    emit finished(outcome);
}
