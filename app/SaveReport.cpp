#include "app/SaveReport.h"

#include "platform/CodePage.h"
#include "platform/FileWrite.h"

#include <QFile>

namespace parivox {

std::string ReportFileBytes(const QString& text)
{
    QString crlf = text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return Utf8ToAnsi(crlf.toStdString());
}

void SaveReportFile(const QString& fileName, const QString& text)
{
    // The name as the file system takes it; the command line's --output goes the same way.
    WriteWholeFile(QFile::encodeName(fileName).toStdString(), ReportFileBytes(text));
}

} // namespace parivox
