#include "compare/FileList.h"

#include "compare/ExportFormat.h"
#include "dbf/QuickCheck.h"
#include "platform/AnsiText.h"
#include "platform/Directory.h"
#include "platform/Exception.h"

#include <algorithm>
#include <exception>

namespace parivox {

namespace {

TExportFileVerdict CheckOne(const TFolderEntries& folder, const std::string& name)
{
    TExportFileVerdict verdict;
    verdict.Name = name;
    // Any failure leaves the file out; the refresh swallows it, the verbose list shows it.
    // The quick check gives the open's verdict without reading the records.
    try {
        const std::vector<std::string> fields = QuickCheckTable(folder.Folder() + name, &folder);
        for (const char* field : ExportFieldNames) {
            const auto same = [field](const std::string& f) { return AnsiSameText(f, field); };
            if (std::none_of(fields.begin(), fields.end(), same)) {
                verdict.MissingField = field;
                verdict.Reason = FormatStr("Field '%s' not found", field);
                return verdict;
            }
        }
        verdict.Usable = true;
    } catch (const ENotAFileError& e) {
        verdict.Reason = e.what();
    } catch (const EFileError& e) {
        verdict.Reason = e.what();
        verdict.Unreadable = true;
    } catch (const std::exception& e) {
        verdict.Reason = e.what();
    } catch (...) {
        verdict.Reason = "Unknown failure";
    }
    return verdict;
}

} // namespace

std::vector<TExportFileVerdict> CheckExportFiles(const std::string& folder)
{
    // One reading of the folder gives the files and the memo files' names alike.
    const TFolderEntries entries(IncludeTrailingPathDelimiter(folder));
    const std::vector<std::string> names = entries.Names("*.dbf");
    std::vector<TExportFileVerdict> verdicts(names.size());
    // Tested from the last to the first, each memo file released before the next is opened.
    for (std::size_t i = names.size(); i-- > 0;)
        verdicts[i] = CheckOne(entries, names[i]);
    return verdicts;
}

std::vector<std::string> ListExportFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (TExportFileVerdict& verdict : CheckExportFiles(folder))
        if (verdict.Usable)
            names.push_back(std::move(verdict.Name));
    return names;
}

} // namespace parivox
