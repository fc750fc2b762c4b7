#include "app/qt/FolderName.h"

#include "platform/Directory.h"
#include "platform/FileNameText.h"

#include <QFile>
#include <QList>

#include <filesystem>
#include <string>

namespace parivox {

namespace {

bool Exists(const QByteArray& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path.toStdString()), error);
}

// The entry of `parent` (empty, or ending in a delimiter) shown as `part`, or `part` encoded when
// there is none.
QByteArray EntryShownAs(const QByteArray& parent, const QString& part)
{
    const QByteArray encoded = QFile::encodeName(part);
    const QByteArray folder = parent.isEmpty() ? QByteArrayLiteral("./") : parent;
    if (Exists(folder + encoded))
        return encoded;
    for (const std::string& entry : FindEntries(folder.toStdString(), "*")) {
        const QByteArray bytes = QByteArray::fromStdString(entry);
        if (QFile::decodeName(bytes) == part || ShownFileName(bytes) == part)
            return bytes;
    }
    return encoded;
}

} // namespace

QString ShownFileName(const QByteArray& bytes)
{
    return QString::fromStdString(FileNameToUtf8(bytes.toStdString()));
}

QByteArray FolderBytesOf(const QString& text)
{
    const QByteArray encoded = QFile::encodeName(text);
    if (text.isEmpty() || Exists(encoded))
        return encoded;
    const QList<QStringView> parts = QStringView(text).split(QLatin1Char('/'));
    QByteArray path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            path += '/';
        // The root's empty first part and the empty part of a trailing delimiter stay empty.
        if (!parts[i].isEmpty())
            path += EntryShownAs(path, parts[i].toString());
    }
    return path;
}

} // namespace parivox
