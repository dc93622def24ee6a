// The key given to the settings file. SQLCipher derives the file's encryption key from the
// passphrase and the file's salt (its first 16 bytes) by PBKDF2-HMAC-SHA1 with 64,000 rounds,
// which costs tens of milliseconds at every launch. The derived key is kept for that salt in
// the user's runtime folder, so that later launches of the same login give it raw ("x'…'")
// and skip the derivation; the file itself does not change. The derivation can also run on a
// thread while the launch does what needs no settings.
#pragma once

#include <QByteArray>
#include <QString>

namespace hv {

// The salt of an encrypted file: its first 16 bytes; empty when it has fewer.
QByteArray FileSalt(const QString& path);
// The 32-byte key SQLCipher derives from passphrase and salt.
QByteArray DeriveFileKey(const QByteArray& passphrase, const QByteArray& salt);
// The raw key as sqlite3_key takes it: with the file's own salt, x'<64 hex digits>'; with the salt
// a new file is to be written with, x'<64 hex digits><32 hex digits>'.
QByteArray RawKeyText(const QByteArray& key, const QByteArray& newFileSalt = {});

// The folder where derived keys are kept: "harmovia" in XDG_RUNTIME_DIR, made 0700. Empty when
// there is no runtime folder or it (or ours) is not a folder of this user's own but a link, a
// folder of someone else or one that others may enter.
QString KeyCacheFolder();
// The key kept for salt; empty when none (or the kept file is not this user's own).
QByteArray CachedFileKey(const QByteArray& salt);
// Keeps key for salt (a 0600 file, replaced whole); does nothing without a cache folder.
void StoreFileKey(const QByteArray& salt, const QByteArray& key);

// What to give sqlite3_key for the file at path: the raw key for its salt (kept, prepared on
// the launch's thread, or derived now), or the passphrase itself when the file has no salt.
// derivedNow: the key was not kept yet (keep it once the file has opened with it).
struct FileKey {
    QByteArray text;
    QByteArray salt;
    QByteArray derived;
    bool derivedNow = false;
};
FileKey KeyForFile(const QString& path, const QByteArray& passphrase);
// What to create the file at path with: the raw key and a new salt (prepared on the launch's
// thread when the file was not there then, or made now), or the passphrase where no salt could
// be made. The file opens with the passphrase as with any other.
FileKey KeyForNewFile(const QString& path, const QByteArray& passphrase);

// Starts preparing the key of the file at path on a thread of its own (a new salt and its key
// where there is no file yet); KeyForFile takes its result when the file's salt is still the one
// read, KeyForNewFile when there was no file. Callable before the application object
// exists: the thread makes no QObject (the first thread that does becomes Qt's main thread).
void PrepareKeyInBackground(const QString& path, const QByteArray& passphrase);

} // namespace hv
