// The update check: reads the version file of the update site, records the check date,
// compares the version with the application's own and either offers the newer one in the
// update window, with its release notes, or, for a check the user asked for, has the front
// main window say that this is the latest version. Asynchronous on the GUI thread; one check
// is in flight at a time. A failed check the user asked for says so; an automatic one stays
// silent.
#pragma once

#include "update/UpdateSite.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class HttpGet;
class WUpdate2;
struct Prefs;

class UpdateCheck : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Offered, Latest, Failed };
    Q_ENUM(Outcome)

    struct Setup {
        QUrl siteRoot;
        QString appVersion;
        Prefs* prefs = nullptr;
        // The front main window's one-shot "latest version" timer; null when none is open.
        std::function<QTimer*()> frontMessageTimer;
        UpdateSite::Limits limits;
        // Where the window saves a download; empty for the Desktop.
        QString saveFolder;
    };

    explicit UpdateCheck(Setup setup, QObject* parent = nullptr);
    ~UpdateCheck() override;

    // Starts a check and returns at once. withMessage: the user asked for it. While a check
    // runs, another request joins it (and a user's request makes it speak).
    void TestForUpdate(bool withMessage);
    bool IsRunning() const { return static_cast<bool>(get_); }

    // The update window while it is open.
    WUpdate2* Window() const;

signals:
    void finished(UpdateCheck::Outcome outcome);

private:
    void VersionFileArrived();
    void NotesArrived();
    void Offer(const QString& notes);
    void Fail(const QString& reason);
    void End(Outcome outcome);
    std::unique_ptr<HttpGet> Get(const QString& path, qint64 maxBytes);

    Setup setup_;
    std::unique_ptr<HttpGet> get_;
    QPointer<WUpdate2> window_;
    QPointer<QTimer> messageTimer_;
    bool withMessage_ = false;
    QString version_;
    QString macPath_;
    QString winPath_;
};
