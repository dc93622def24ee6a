// The wood textures of the mallet bars: read once from the "PBlob" archive, descrambled and
// decoded (at launch on a thread of their own, beside the window's build), and kept by index.
//
// Archive: a 10-byte decimal field N (index of the last record), then N + 1 records, each a
// 10-byte length L, L name bytes, a 10-byte length M and M scrambled picture bytes.
#pragma once

#include "widgets/Picture.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace WoodLoader {

// Names and pictures of the textures, by index; a picture is null where the bytes did not
// decode. Filled by Init.
const QStringList& PBlobName();
const QList<Picture>& PBlobPict();

// Reads the archive of the project resources into the two lists (once).
void Init();
// Reads it on a thread of its own; the first use of the lists waits for the end of the read.
void InitInBackground();
// Waits for a read InitInBackground began (before the process ends: the read writes the lists).
void WaitForBackgroundRead();

// Appends one name and one picture per complete record of data. Lengths are checked against
// what is left: a damaged archive yields the records read before the damage.
void ReadBlob(const QByteArray& data, QStringList& names, QList<Picture>& pictures);

// Descrambles one record's picture bytes and decodes them; null when they do not decode.
Picture StringToPic(const QByteArray& data, const QByteArray& name);

// The scramble key (a build setting).
QByteArray GetStr();

// Data byte j XOR key byte (j + 1) mod k; its own inverse; an empty key changes nothing.
QByteArray ProcessString(const QByteArray& data, const QByteArray& key);

// One 10-byte number field read like text: blanks skipped, then an optional sign and digits.
// False when the field holds a number that does not fit 32 bits.
bool ReadNumberField(const QByteArray& field, qint64& value);

} // namespace WoodLoader
