#include "app/SaveReport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/CodePage.h"
#include "platform/Exception.h"

namespace parivox {

namespace {

[[noreturn]] void RaiseFileError(const char* what, const QString& fileName, const QString& reason)
{
    throw EFileError(Exception::CreateFmt("Cannot %s file %s: %s", what,
        Utf8ToAnsi(QDir::toNativeSeparators(fileName).toStdString()).c_str(),
        Utf8ToAnsi(reason.toStdString()).c_str())
                         .Message());
}

} // namespace

std::string ReportFileBytes(const QString& text)
{
    QString crlf = text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return Utf8ToAnsi(crlf.toStdString());
}

void SaveReportFile(const QString& fileName, const QString& text)
{
    // Replacing a file by rename would succeed even over a read-only file; refuse as a
    // direct write would.
    const QFileInfo existing(fileName);
    if (existing.exists() && (existing.isDir() || !existing.isWritable()))
        RaiseFileError("create", fileName,
            existing.isDir() ? QStringLiteral("Is a directory")
                             : QStringLiteral("Permission denied"));

    const std::string bytes = ReportFileBytes(text);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        RaiseFileError("create", fileName, file.errorString());
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size()))
        != static_cast<qint64>(bytes.size()))
        RaiseFileError("write", fileName, file.errorString());
    if (!file.commit())
        RaiseFileError("write", fileName, file.errorString());
}

} // namespace parivox
