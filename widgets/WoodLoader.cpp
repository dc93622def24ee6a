#include "widgets/WoodLoader.h"

#include "widgets/ProjectPictures.h"
#include "widgets/WoodScramble.h"

#include <QImage>

#include <atomic>
#include <future>
#include <limits>
#include <mutex>

namespace WoodLoader {
namespace {

constexpr qsizetype kFieldSize = 10;

QStringList& names()
{
    static QStringList list;
    return list;
}

QList<Picture>& pictures()
{
    static QList<Picture> list;
    return list;
}

// A read begun by InitInBackground, taken (waited for) at the first use of the lists.
std::mutex readMutex;
std::future<void> backgroundRead;
std::atomic<bool> readPending{false};

void TakeBackgroundRead()
{
    if (!readPending.load(std::memory_order_acquire))
        return;
    const std::lock_guard lock(readMutex);
    if (backgroundRead.valid())
        backgroundRead.get();
    readPending.store(false, std::memory_order_release);
}

// Reads over the archive and refuses to run past its end.
class Reader {
public:
    explicit Reader(const QByteArray& data) : data_(data) { }

    qsizetype Remaining() const { return data_.size() - pos_; }

    // A 10-byte number field; false when the field is cut short or its number is out of range.
    bool Number(qint64& value)
    {
        if (Remaining() < kFieldSize)
            return false;
        const bool ok = ReadNumberField(data_.mid(pos_, kFieldSize), value);
        pos_ += kFieldSize;
        return ok;
    }

    // A length field whose bytes must all be there.
    bool Block(QByteArray& out)
    {
        qint64 length = 0;
        if (!Number(length) || length < 0 || length > Remaining())
            return false;
        out = data_.mid(pos_, qsizetype(length));
        pos_ += qsizetype(length);
        return true;
    }

private:
    const QByteArray& data_;
    qsizetype pos_ = 0;
};

} // namespace

const QStringList& PBlobName()
{
    TakeBackgroundRead();
    return names();
}

const QList<Picture>& PBlobPict()
{
    TakeBackgroundRead();
    return pictures();
}

void InitInBackground()
{
    const std::lock_guard lock(readMutex);
    if (readPending.load())
        return;
    readPending.store(true);
    backgroundRead = std::async(std::launch::async, [] {
        QStringList readNames;
        QList<Picture> readPictures;
        ReadBlob(ProjectPictures::PBlob(), readNames, readPictures);
        names() = std::move(readNames);
        pictures() = std::move(readPictures);
    });
}

void WaitForBackgroundRead()
{
    TakeBackgroundRead();
}

void Init()
{
    TakeBackgroundRead();
    names().clear();
    pictures().clear();
    ReadBlob(ProjectPictures::PBlob(), names(), pictures());
}

bool ReadNumberField(const QByteArray& field, qint64& value)
{
    value = 0;
    qsizetype i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
        negative = field[i] == '-';
        ++i;
    }
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
        value = value * 10 + (field[i] - '0');
        ++i;
    }
    if (negative)
        value = -value;
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

void ReadBlob(const QByteArray& data, QStringList& names, QList<Picture>& pictures)
{
    Reader reader(data);
    qint64 last = 0;
    if (!reader.Number(last) || last < 0)
        return;
    // The record count comes from the file: the end of the data, not the count, ends the loop.
    for (qint64 i = 0; i <= last; ++i) {
        QByteArray name;
        QByteArray bytes;
        if (!reader.Block(name) || !reader.Block(bytes))
            return;
        pictures.append(StringToPic(bytes, name));
        names.append(QString::fromLatin1(name));
    }
}

Picture StringToPic(const QByteArray& data, const QByteArray&)
{
    return Picture::FromImage(QImage::fromData(ProcessString(data, GetStr())));
}

QByteArray GetStr()
{
    return QByteArray::fromBase64(QByteArrayLiteral(HV_WOOD_KEY_BASE64));
}

QByteArray ProcessString(const QByteArray& data, const QByteArray& key)
{
    return hv::ScrambleBytes(data, key);
}

} // namespace WoodLoader
