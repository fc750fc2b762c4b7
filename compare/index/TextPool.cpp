/*
 * Numbers texts through a hash index that calls back to compare or store them; names also get a
 * case-insensitive class.
 */
#include "compare/index/TextPool.h"

#include "platform/AnsiText.h"

namespace parivox {

std::uint32_t TTextPool::Intern(std::string_view text)
{
    return FIndex.FindOrAdd(
        TextHash(text), [&](std::uint32_t id) { return FTexts[id] == text; },
        [&] { return FTexts.Add(FArena.Store(text)); });
}

std::uint32_t TNamePool::Intern(std::string_view text)
{
    const std::uint32_t before = FPool.Size();
    const std::uint32_t id = FPool.Intern(text);
    // Only a new text gets the old size as its number, so FFoldOf gains one entry per name, in
    // step.
    if (id == before) {
        const std::uint32_t fold = FFoldIndex.FindOrAdd(
            AnsiFoldedHash(text),
            [&](std::uint32_t cls) { return AnsiSameText(FPool.Text(FFoldFirst[cls]), text); },
            [&] { return FFoldFirst.Add(id); });
        FFoldOf.Add(fold);
    }
    return id;
}

} // namespace parivox
