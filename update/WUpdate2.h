// The update window: offers a newer version with its release notes, and downloads the file
// that the version file names into the Desktop folder (Downloads when there is no Desktop).
// Not modal; one window at a time (the update check keeps it). Closing it during a download
// cancels the download and writes nothing.
#pragma once

#include "update/UpdateSite.h"

#include <QColor>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class FileDownload;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;

class WUpdate2 : public QWidget {
    Q_OBJECT
public:
    // withBackground and background: the window background setting and its colour, followed
    // as the other windows follow them.
    WUpdate2(QUrl siteRoot, bool withBackground, const QColor& background, UpdateSite::Limits limits,
             QWidget* parent = nullptr);
    ~WUpdate2() override;

    // The interface colours changed: applies the window background setting anew.
    void ApplyBackground(bool withBackground, const QColor& background);

    // Filled by the update check.
    QString MacAppName;
    QString WinAppName;
    QString VersionNumber;
    void SetNotes(const QString& plainText);

    // The folder that stands for the Desktop (tests give one of their own). Without one a
    // download goes to the Desktop, or to Downloads when there is none, and the message at
    // its end says which.
    void SetSaveFolder(const QString& folder) { saveFolder_ = folder; }
    static QString DefaultSaveFolder();

    void BevelButton1_Action();
    void BevelButton2_Action();

signals:
    // A download ended: saved at path, or failed (path empty).
    void downloadEnded(const QString& path);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void CreateControls();
    void Progress(qint64 received, qint64 total);
    void Saved(const QString& path);
    void Failed(const QString& reason);
    void ShowStatus(const QString& text);

    QUrl siteRoot_;
    UpdateSite::Limits limits_;
    QString saveFolder_;
    bool savingOnDesktop_ = true;
    std::unique_ptr<FileDownload> download_;
    QLineEdit* editField1_ = nullptr;
    QTextEdit* versionField_ = nullptr;
    QLabel* stMessage_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QPushButton* bevelButton2_ = nullptr;
    QPushButton* bevelButton1_ = nullptr;
};
