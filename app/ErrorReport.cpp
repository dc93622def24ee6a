/*
 * Puts a failure report together and delivers it to the error window and the clipboard. Display
 * drives it: GetSystem describes the machine, ReportText joins the parts, and the result goes to
 * both places. The object list and the memory figure are taken last, so they include the error
 * window itself. ReportText and SystemText use just their arguments and the text table, while
 * GetSystem does the file reading.
 */
#include "app/ErrorReport.h"

#include "platform/GeneralUtilities.h"
#include "platform/Texts.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSysInfo>
#include <QTreeWidget>

#include <malloc.h>

namespace mErrTexts {
HV_TEXT(mErr, kSystem, "System : ")
HV_TEXT(mErr, kErrorInModule, "Error in module: ")
HV_TEXT(mErr, kType, "Type: ")
HV_TEXT(mErr, kTotalMemoryUsed, "Total memory used : ")
} // namespace mErrTexts

namespace mErr {
namespace {

constexpr QChar kCR = u'\r';

// The first line that starts with the key and '=' wins, so NAME does not match a PRETTY_NAME line.
// A missing key and an empty value both give an empty string.
QString OsReleaseValue(const QString& osRelease, const QString& key)
{
    const QStringList lines = osRelease.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (!line.startsWith(key + u'='))
            continue;
        QString value = line.mid(key.size() + 1).trimmed();
        // A lone quote character is its own front and back, so at least two characters are
        // required before a pair is cut off. Escapes inside the quotes are left as they are.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// Lists a parent before its children, depth first. The id is the object's address, and refs counts
// direct children, not the whole subtree.
void Collect(const QObject* object, QList<LiveObject>& out)
{
    out.append({reinterpret_cast<quintptr>(object), QString::fromLatin1(object->metaObject()->className()),
                static_cast<int>(object->children().size())});
    for (const QObject* child : object->children())
        Collect(child, out);
}

} // namespace

QString ReportText(const QString& system, const QString& location, const QString& typeName,
                   const QString& stack)
{
    QString text = mErrTexts::kSystem() + system;
    text += kCR;
    text += kCR;
    text += mErrTexts::kErrorInModule() + location;
    text += kCR;
    text += mErrTexts::kType() + typeName;
    text += kCR;
    text += stack;
    return text;
}

QString SystemText(const QString& osRelease, const QString& kernelVersion)
{
    QString name = OsReleaseValue(osRelease, QStringLiteral("PRETTY_NAME"));
    // Trimming removes the space left over when either value is missing, and leaves the name empty
    // when both are.
    if (name.isEmpty())
        name = (OsReleaseValue(osRelease, QStringLiteral("NAME")) + u' '
                + OsReleaseValue(osRelease, QStringLiteral("VERSION_ID")))
                   .trimmed();
    QString details = name;
    if (!kernelVersion.isEmpty())
        details += (details.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("kernel ")
            + kernelVersion;
    // With name N and kernel K the result is "Linux N, kernel K" and a line end; without a name it
    // is "Linux kernel K" and a line end.
    QString text = QStringLiteral("Linux ");
    if (!details.isEmpty())
        text += details + u'\n';
    return text;
}

QString GetSystem()
{
    QString osRelease;
    // The first file that opens is used, even if it names nothing. When neither opens, the text
    // stays empty and only the kernel version is reported.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            osRelease = QString::fromUtf8(file.read(64 * 1024));
            break;
        }
    }
    return SystemText(osRelease, QSysInfo::kernelVersion());
}

QList<LiveObject> LiveObjects()
{
    QList<LiveObject> objects;
    if (QCoreApplication* app = QCoreApplication::instance())
        Collect(app, objects);
    // A window with a parent, such as a dialog, is already reached through that parent's children;
    // without the test below it would be listed twice.
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->parent())
            Collect(w, objects);
    }
    return objects;
}

quint64 MemoryInUse()
{
    // Large blocks that malloc maps separately are counted in hblkhd, not in uordblks, hence the
    // sum. The fields of mallinfo2 are size_t, so they do not overflow past 2 GiB as the int
    // fields of mallinfo do.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<quint64>(info.uordblks) + static_cast<quint64>(info.hblkhd);
}

// Creates widgets and uses the clipboard, so it must run in the GUI thread. The returned window
// deletes itself on closing; the caller must not delete it or keep the plain pointer.
ErrWin* Display(QPointer<ErrWin>& window, const QString& location, const QString& typeName,
                const QString& stack)
{
    // The report's own line ends are carriage returns; this desktop's text views and the
    // programs the user pastes into expect line feeds.
    const QString report = hv::WithLineBreaks(ReportText(GetSystem(), location, typeName, stack));

    // Null before the first report and again once the user has closed the window, since the
    // QPointer clears itself.
    if (!window) {
        window = new ErrWin;
        window->show();
    }
    window->Terror->setPlainText(report);

    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(report);

    const QList<LiveObject> objects = LiveObjects();
    for (const LiveObject& object : objects) {
        auto* row = new QTreeWidgetItem(window->Listbox1);
        row->setText(0, QString::number(object.id));
        row->setText(1, object.className);
        row->setText(2, QString::number(object.refs));
    }
    window->StaticText1->setText(mErrTexts::kTotalMemoryUsed() + QString::number(MemoryInUse()));
    return window;
}

} // namespace mErr
