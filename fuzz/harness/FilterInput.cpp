// Filter: the input is a filter expression after one byte of options (its low bits, so a
// digit reads as options too):
//   bit 0  case-insensitive   bit 1  no partial compare   bit 2  OEM off
//   bit 3  "." as the decimal separator instead of ","
// over the fixed table of every field type. Every fetch must show exactly the rows the
// expression accepts, whichever way the table is walked, deleted rows shown or hidden.

#include "fuzz/harness/Harness.h"
#include "fuzz/harness/TableWalk.h"
#include "platform/Exception.h"
#include "platform/Regional.h"
#include "tests/support/SettingsGuard.h"

namespace parivox::fuzz {

void FilterInput(std::string_view input)
{
    const unsigned options = input.empty() ? 0 : static_cast<unsigned char>(input.front());
    const std::string_view filter = input.empty() ? input : input.substr(1);
    const test::TSettingsGuard<TFormatSettings> settings{FormatSettings()};
    if (options & 8)
        FormatSettings().DecimalSeparator = '.';

    TMemDBFTable table;
    table.SetOEM((options & 4) == 0);
    table.OpenFromBytes(CopyBytes(FixtureBytes()), CopyBytes(FixtureMemo()));
    table.SetFilterOptions({(options & 1) != 0, (options & 2) != 0});
    table.SetFilter(std::string(filter));
    table.SetFiltered(true);
    for (const bool showDeleted : {true, false}) {
        table.SetShowDeleted(showDeleted);
        CheckWalks(table, false);
    }
    // The expression is read again at every fetch; changing it refreshes nothing, so the
    // window is refreshed here before the walks are checked.
    table.SetFilter(std::string(filter) + "=");
    table.Refresh();
    CheckWalks(table, false);
}

} // namespace parivox::fuzz
