#include "Comparison.h"

#include "BarCodesUnit.h"
#include "dataset/Field.h"
#include "dbf/MemDBFTable.h"
#include "platform/AnsiText.h"
#include "platform/CodePage.h"
#include "platform/Directory.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <utility>

namespace parivox {

void TProgressSink::SetStepText(const std::string&) {}
void TProgressSink::SetPercent(double) {}
void TProgressSink::CheckCancel() {}
void TProgressSink::Stop() {}

bool IsEANBarCode(std::string_view code) noexcept
{
    if (code.size() != 8 && code.size() != 13)
        return false;
    // A non-digit makes the check character NUL; it must not then match a NUL at the end.
    const char check = CalcEANCheckDigit(code.substr(0, code.size() - 1));
    return check != '\0' && check == code.back();
}

std::string ReadingStepText(std::string_view ansiFileName)
{
    std::string text = Utf8ToAnsi("Построение списка штрих-кодов для файла: ");
    text += ansiFileName;
    return text;
}

std::string ReportingStepText(std::string_view ansiBarCode)
{
    std::string text = Utf8ToAnsi("Сбор данных для штрих-кода: ");
    text += ansiBarCode;
    return text;
}

namespace {

constexpr std::uint32_t NoId = 0xFFFFFFFFu;

// Memory for large blocks of the index: 2 MB aligned and offered to the kernel as huge
// pages, so that filling millions of rows costs a page fault per 2 MB, not per 4 KB.
struct TBlockMemory {
    static constexpr std::size_t HugePage = 2 * 1024 * 1024;

    static void* Allocate(std::size_t bytes)
    {
        if (bytes < HugePage)
            return ::operator new(bytes);
        const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
        void* block = std::aligned_alloc(HugePage, rounded);
        if (!block)
            throw std::bad_alloc();
        madvise(block, rounded, MADV_HUGEPAGE); // a hint; without it the block still works
        return block;
    }
    static void Free(void* block, std::size_t bytes) noexcept
    {
        if (bytes < HugePage)
            ::operator delete(block);
        else
            std::free(block);
    }
};

// Storage in fixed-size blocks: growing never moves what is stored, so a run of millions of
// rows never needs room for two copies of its index. For trivially copyable entries only;
// a slot is written before it is read.
template <class T, unsigned BlockBits = 16>
class TBlockVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    TBlockVector() = default;
    TBlockVector(const TBlockVector&) = delete;
    TBlockVector& operator=(const TBlockVector&) = delete;
    ~TBlockVector()
    {
        for (T* block : FBlocks)
            TBlockMemory::Free(block, BlockBytes);
    }

    std::uint32_t Size() const noexcept { return FSize; }
    T& operator[](std::uint32_t i) noexcept { return FBlocks[i >> BlockBits][i & Mask]; }
    const T& operator[](std::uint32_t i) const noexcept
    {
        return FBlocks[i >> BlockBits][i & Mask];
    }

    std::uint32_t Add(const T& value)
    {
        if (FSize == NoId)
            throw Exception("Too many entries in the barcode index");
        if ((FSize & Mask) == 0) {
            FBlocks.reserve(FBlocks.size() + 1);
            FBlocks.push_back(static_cast<T*>(TBlockMemory::Allocate(BlockBytes)));
        }
        std::construct_at(&(*this)[FSize], value);
        return FSize++;
    }

private:
    static constexpr std::uint32_t BlockSize = 1u << BlockBits;
    static constexpr std::uint32_t Mask = BlockSize - 1;
    static constexpr std::size_t BlockBytes = sizeof(T) * BlockSize;
    std::vector<T*> FBlocks;
    std::uint32_t FSize = 0;
};

// Bytes of the texts a run keeps, copied once into large blocks.
class TTextArena {
public:
    std::string_view Store(std::string_view text)
    {
        if (text.size() > FRoom) {
            const std::size_t size = text.size() > BlockSize ? text.size() : BlockSize;
            FBlocks.push_back(std::make_unique<char[]>(size));
            FNext = FBlocks.back().get();
            FRoom = size;
        }
        if (!text.empty())
            std::memcpy(FNext, text.data(), text.size());
        const std::string_view stored(FNext, text.size());
        FNext += text.size();
        FRoom -= text.size();
        return stored;
    }

private:
    static constexpr std::size_t BlockSize = 256 * 1024;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FNext = nullptr;
    std::size_t FRoom = 0;
};

// Open-addressing hash table of entry numbers; the entries themselves live elsewhere and
// the caller says how to compare and create them.
class THashSlots {
public:
    // Starts loading the slot `hash64` will probe first, for a lookup a little later.
    void Prefetch(std::uint64_t hash64) const noexcept
    {
        if (FSize == 0)
            return;
        const TSlot& slot = FSlots[Fold(hash64) & (FSize - 1)];
#if defined(__x86_64__)
        // g++ 12 at -O2 drops __builtin_prefetch here; the instruction itself stays.
        asm volatile("prefetcht0 %0" : : "m"(slot));
#else
        __builtin_prefetch(&slot);
#endif
    }

    template <class Same, class Make>
    std::uint32_t FindOrAdd(std::uint64_t hash64, Same same, Make make)
    {
        if ((FCount + 1) * 2 > FSize)
            Grow();
        const std::uint32_t hash = Fold(hash64);
        const std::size_t mask = FSize - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            TSlot& slot = FSlots[i];
            if (slot.Id == NoId) {
                const std::uint32_t id = make();
                slot = {hash, id};
                ++FCount;
                return id;
            }
            if (slot.Hash == hash && same(slot.Id))
                return slot.Id;
        }
    }

private:
    static std::uint32_t Fold(std::uint64_t hash64) noexcept
    {
        return static_cast<std::uint32_t>(hash64 ^ (hash64 >> 32));
    }

    struct TSlot {
        std::uint32_t Hash = 0;
        std::uint32_t Id = NoId;
    };

    // Slots in memory of their own, in huge pages once large: the probes of a big index
    // land anywhere in it.
    struct TSlotArray {
        TSlot* Data = nullptr;
        std::size_t Size = 0;
        explicit TSlotArray(std::size_t size)
            : Data(static_cast<TSlot*>(TBlockMemory::Allocate(size * sizeof(TSlot)))), Size(size)
        {
            std::uninitialized_fill_n(Data, size, TSlot{});
        }
        TSlotArray(TSlotArray&& other) noexcept
            : Data(std::exchange(other.Data, nullptr))
            , Size(other.Size)
        {
        }
        TSlotArray& operator=(TSlotArray&& other) noexcept
        {
            std::swap(Data, other.Data);
            std::swap(Size, other.Size);
            return *this;
        }
        ~TSlotArray()
        {
            if (Data)
                TBlockMemory::Free(Data, Size * sizeof(TSlot));
        }
    };

    void Grow()
    {
        TSlotArray grown(FSize == 0 ? 1024 : FSize * 2);
        const std::size_t mask = grown.Size - 1;
        for (std::size_t k = 0; k < FSize; ++k) {
            const TSlot& slot = FSlots[k];
            if (slot.Id == NoId)
                continue;
            std::size_t i = slot.Hash & mask;
            while (grown.Data[i].Id != NoId)
                i = (i + 1) & mask;
            grown.Data[i] = slot;
        }
        FStorage = std::move(grown);
        FSlots = FStorage.Data;
        FSize = FStorage.Size;
    }

    TSlotArray FStorage{0};
    TSlot* FSlots = nullptr;
    std::size_t FSize = 0;
    std::size_t FCount = 0;
};

// Texts stored once, found by their exact bytes.
class TTextPool {
public:
    std::uint32_t Intern(std::string_view text)
    {
        return FIndex.FindOrAdd(
            std::hash<std::string_view>{}(text),
            [&](std::uint32_t id) { return FTexts[id] == text; },
            [&] { return FTexts.Add(FArena.Store(text)); });
    }
    std::string_view Text(std::uint32_t id) const noexcept { return FTexts[id]; }
    std::uint32_t Size() const noexcept { return FTexts.Size(); }

private:
    TTextArena FArena;
    TBlockVector<std::string_view, 12> FTexts;
    THashSlots FIndex;
};

// Goods names stored once, each also filed under its class of names equal ignoring case.
class TNamePool {
public:
    std::uint32_t Intern(std::string_view text)
    {
        const std::uint32_t before = FPool.Size();
        const std::uint32_t id = FPool.Intern(text);
        if (id == before) {
            const std::uint32_t fold = FFoldIndex.FindOrAdd(
                AnsiFoldedHash(text),
                [&](std::uint32_t cls) { return AnsiSameText(FPool.Text(FFoldFirst[cls]), text); },
                [&] { return FFoldFirst.Add(id); });
            FFoldOf.Add(fold);
        }
        return id;
    }
    std::string_view Text(std::uint32_t id) const noexcept { return FPool.Text(id); }
    std::uint32_t FoldOf(std::uint32_t id) const noexcept { return FFoldOf[id]; }
    std::uint32_t FoldCount() const noexcept { return FFoldFirst.Size(); }

private:
    TTextPool FPool;
    TBlockVector<std::uint32_t, 12> FFoldOf;    // name -> its case-folded class
    TBlockVector<std::uint32_t, 12> FFoldFirst; // class -> its first name
    THashSlots FFoldIndex;
};

struct TBarCodeEntry {
    // The barcode as first met: up to InlineSize bytes held here, so that a lookup touches
    // one place; longer ones in the index's arena.
    static constexpr std::size_t InlineSize = 16;
    struct TStored {
        const char* Data;
        std::uint32_t Length;
    };
    union {
        char Inline[InlineSize];
        TStored Stored;
    };
    std::uint8_t Length = 0xFF; // 0xFF: held in Stored
    bool NamesDiffer = false;   // a later row carried a name of another class
    std::uint32_t FirstName = NoId;     // text number of the first row's name
    std::uint32_t FirstNameFold = NoId; // and its case-folded class
    std::uint32_t FirstCategory = NoId; // text number of the first row's category

    std::string_view Text() const noexcept
    {
        return Length != 0xFF ? std::string_view(Inline, Length)
                              : std::string_view(Stored.Data, Stored.Length);
    }
};
static_assert(sizeof(TBarCodeEntry) == 32);

// The barcode index: barcodes in order of first appearance, found by their folded hash;
// every row in reading order with the number of its barcode. Whether a barcode's names
// differ is settled while the rows are read, so that the reporting phase gathers rows only
// for the barcodes that get a block.
class TBarCodeIndex {
public:
    // The slot of a barcode is far from everything else a row touches: its load is started
    // before the row's other fields are read.
    void Prefetch(std::uint64_t barCodeHash) const noexcept { FIndex.Prefetch(barCodeHash); }

    // `barCodeHash` is AnsiFoldedHash(barCode).
    void AddRow(std::string_view barCode, std::uint64_t barCodeHash, std::string_view name,
                std::string_view category, TGoodsInfo row)
    {
        const std::uint32_t code = FIndex.FindOrAdd(
            barCodeHash,
            [&](std::uint32_t id) { return AnsiSameText(FBarCodes[id].Text(), barCode); },
            [&] {
                TBarCodeEntry entry;
                if (barCode.size() <= TBarCodeEntry::InlineSize) {
                    std::memcpy(entry.Inline, barCode.data(), barCode.size());
                    entry.Length = static_cast<std::uint8_t>(barCode.size());
                } else {
                    entry.Stored = {
                        FArena.Store(barCode).data(), static_cast<std::uint32_t>(barCode.size())};
                }
                return FBarCodes.Add(entry);
            });
        TBarCodeEntry& entry = FBarCodes[code];
        // Most rows repeat the name and category their barcode was first met with: one
        // comparison then saves a lookup.
        if (entry.FirstCategory != NoId && FCategories.Text(entry.FirstCategory) == category) {
            row.Category = entry.FirstCategory;
        } else {
            row.Category = FCategories.Intern(category);
            if (entry.FirstCategory == NoId)
                entry.FirstCategory = row.Category;
        }
        if (entry.FirstName != NoId && FNames.Text(entry.FirstName) == name) {
            row.GoodsName = entry.FirstName;
        } else {
            row.GoodsName = FNames.Intern(name);
            const std::uint32_t fold = FNames.FoldOf(row.GoodsName);
            if (entry.FirstName == NoId) {
                entry.FirstName = row.GoodsName;
                entry.FirstNameFold = fold;
            } else if (fold != entry.FirstNameFold) {
                entry.NamesDiffer = true;
            }
        }
        FRows.Add(row);
        FRowBarCode.Add(code);
    }

    const TTextPool& Categories() const noexcept { return FCategories; }
    const TNamePool& Names() const noexcept { return FNames; }
    std::uint32_t BarCodeCount() const noexcept { return FBarCodes.Size(); }
    const TBarCodeEntry& BarCode(std::uint32_t i) const noexcept { return FBarCodes[i]; }
    std::uint32_t RowCount() const noexcept { return FRows.Size(); }
    const TGoodsInfo& Row(std::uint32_t id) const noexcept { return FRows[id]; }
    std::uint32_t RowBarCode(std::uint32_t id) const noexcept { return FRowBarCode[id]; }

private:
    TTextPool FCategories;
    TNamePool FNames;
    TTextArena FArena; // barcode texts too long to be held in their entry
    TBlockVector<TBarCodeEntry, 16> FBarCodes; // 2 MB blocks
    THashSlots FIndex;
    TBlockVector<TGoodsInfo, 17> FRows;          // 2 MB blocks
    TBlockVector<std::uint32_t, 19> FRowBarCode; // 2 MB blocks
};

// The rows of the barcodes that get a block, grouped by barcode in reading order: one
// counting pass and one filling pass over the rows.
class TReportedRows {
public:
    TReportedRows(const TBarCodeIndex& index, const std::vector<bool>& reported)
        : FSlotOf(index.BarCodeCount(), NoId)
    {
        std::uint32_t slots = 0;
        for (std::uint32_t i = 0; i < index.BarCodeCount(); ++i)
            if (reported[i])
                FSlotOf[i] = slots++;
        FStart.assign(static_cast<std::size_t>(slots) + 1, 0);
        for (std::uint32_t r = 0; r < index.RowCount(); ++r) {
            const std::uint32_t slot = FSlotOf[index.RowBarCode(r)];
            if (slot != NoId)
                ++FStart[slot + 1];
        }
        for (std::uint32_t k = 0; k < slots; ++k)
            FStart[k + 1] += FStart[k];
        FRows.resize(FStart[slots]);
        std::vector<std::size_t> next(FStart.begin(), FStart.end() - 1);
        for (std::uint32_t r = 0; r < index.RowCount(); ++r) {
            const std::uint32_t slot = FSlotOf[index.RowBarCode(r)];
            if (slot != NoId)
                FRows[next[slot]++] = r;
        }
    }

    // Row numbers of reported barcode `code`, in reading order.
    std::pair<const std::uint32_t*, const std::uint32_t*> Rows(std::uint32_t code) const noexcept
    {
        const std::uint32_t slot = FSlotOf[code];
        return {FRows.data() + FStart[slot], FRows.data() + FStart[slot + 1]};
    }

private:
    std::vector<std::uint32_t> FSlotOf;
    std::vector<std::size_t> FStart;
    std::vector<std::uint32_t> FRows;
};

// The fixed texts of the report, in ANSI.
struct TReportTexts {
    std::string StartSuffix = Utf8ToAnsi(" - начало обработки");
    std::string EndSuffix = Utf8ToAnsi(" - обработка завершена. Всего замечаний: ");
    std::string NamesHeaderPrefix = "[";
    std::string NamesHeaderMiddle = Utf8ToAnsi("] - зафиксировано ");
    std::string NamesHeaderSuffix
        = Utf8ToAnsi(" отличающихся наименования товара в следующих dbf-файлах:");
    std::string InvalidHeaderPrefix = Utf8ToAnsi("Штрих-код [");
    std::string InvalidHeaderSuffix = Utf8ToAnsi("] не является кодом EAN!");
    std::string EanRemark = Utf8ToAnsi("Штрих-код не является кодом EAN!");
    std::string LengthRemark = Utf8ToAnsi("Длина штрих-кода превышает 13 символов!");
    std::string DeletedMark = Utf8ToAnsi(" ЗАПИСЬ УДАЛЕНА ");
    std::string AdditionalMark = Utf8ToAnsi(" ДОП.ШТРИХ-КОД ");
    std::string FileLabel = Utf8ToAnsi(" ФАЙЛ: \"");
    std::string RecordLabel = Utf8ToAnsi("\" ЗАПИСЬ: ");
    std::string CategoryLabel = Utf8ToAnsi(" КАТЕГОРИЯ: ");
};

// The fields of one file the walk reads. KOD is taken before the walk; the others at the
// first row, so that a file without visible rows needs only KOD, as a lookup per row would.
struct TRowFields {
    TField* Kod = nullptr;
    TField* Category = nullptr;
    TField* Name = nullptr;
    TField* IsDel = nullptr;
    TField* IsMain = nullptr;
    bool IsDelLogical = false;

    void Resolve(const TMemDBFTable& table)
    {
        Category = &table.RequireField("CATEGORY");
        Name = &table.RequireField("NAME");
        IsDel = &table.RequireField("ISDEL");
        IsMain = &table.RequireField("ISMAIN");
        IsDelLogical = IsDel->DataType() == ftBoolean;
    }
};

// Rows read but not yet filed. The barcode slot a row will probe is usually far out of the
// cache; filing each row a few rows after it was read lets that load finish meanwhile.
// Rows are filed in reading order all the same.
struct TPendingRow {
    std::string BarCode;
    std::string Name;
    std::string Category;
    std::uint64_t BarCodeHash = 0;
    TGoodsInfo Row;
};

class TPendingRows {
public:
    // The place for the next row read, filing the oldest row first when every place is taken.
    TPendingRow& Next(TBarCodeIndex& index)
    {
        if (FCount == Depth)
            File(index);
        return FRows[(FFirst + FCount) % Depth];
    }
    // Takes the row filled at Next().
    void Push() noexcept { ++FCount; }
    void Flush(TBarCodeIndex& index)
    {
        while (FCount > 0)
            File(index);
    }

private:
    static constexpr std::size_t Depth = 8;

    void File(TBarCodeIndex& index)
    {
        const TPendingRow& row = FRows[FFirst];
        index.AddRow(row.BarCode, row.BarCodeHash, row.Name, row.Category, row.Row);
        FFirst = (FFirst + 1) % Depth;
        --FCount;
    }

    TPendingRow FRows[Depth];
    std::size_t FFirst = 0;
    std::size_t FCount = 0;
};

// Everything one run owns; freed when it goes out of scope, whichever way the run ends.
class TComparisonRun {
public:
    TComparisonRun(const TComparisonInput& input, const TClock& clock, TProgressSink& sink)
        : FInput(input), FClock(clock), FSink(sink)
    {
    }

    void ReadFiles()
    {
        const std::string folder = IncludeTrailingPathDelimiter(FInput.Folder);
        for (const std::string& fileName : FInput.FileNames) {
            // The file number is the entry's index. The table lives only while its rows are
            // read: the index holds all the report needs, so a run never keeps every file in
            // memory at once.
            if (FFiles.size() >= MaxFiles)
                throw Exception("Too many files for one comparison");
            FFiles.push_back(Utf8ToAnsi(fileName));
            const auto fileNo = static_cast<std::uint32_t>(FFiles.size() - 1);
            TMemDBFTable table;
            table.SetFileName(folder + fileName);
            table.OpenDataset();
            FSink.SetStepText(ReadingStepText(FFiles.back()));

            TRowFields fields;
            fields.Kod = &table.RequireField("KOD");
            const double total = table.RecordTotal();
            while (!table.AtEnd()) {
                const int recordNo = table.RecordNumber();
                FSink.SetPercent(recordNo / total * 100.0);
                FSink.CheckCancel();
                if (!fields.Category)
                    fields.Resolve(table);

                TPendingRow& pending = FPending.Next(FIndex);
                fields.Kod->ReadText(pending.BarCode);
                pending.BarCodeHash = AnsiFoldedHash(pending.BarCode);
                FIndex.Prefetch(pending.BarCodeHash);
                fields.Category->ReadText(pending.Category);
                fields.Name->ReadText(pending.Name);
                TGoodsInfo& row = pending.Row;
                row.IsDeleted = fields.IsDelLogical ? fields.IsDel->ValueBoolean()
                                                    : fields.IsDel->ValueInteger() == 1;
                row.IsMain = fields.IsMain->ValueInteger() == 1;
                row.RecordNo = recordNo;
                row.FileNo = fileNo;
                FPending.Push();
                table.MoveNext();
            }
        }
        FPending.Flush(FIndex);
    }

    TComparisonReport Report()
    {
        const TReportTexts texts;
        TComparisonReport report;
        std::vector<std::string>& lines = report.Lines;
        lines.push_back(DateTimeToStr(FClock()) + texts.StartSuffix);

        const std::uint32_t count = FIndex.BarCodeCount();
        std::vector<bool> reported(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const TBarCodeEntry& entry = FIndex.BarCode(i);
            reported[i]
                = entry.NamesDiffer || (FInput.CheckBarCodes && !IsEANBarCode(entry.Text()));
        }
        const TReportedRows rows(FIndex, reported);
        // Per name class, the last barcode (plus one) that counted it: distinct names of a
        // barcode in one pass over its rows.
        std::vector<std::uint32_t> nameSeen(FIndex.Names().FoldCount(), 0);
        const std::string stepPrefix = ReportingStepText({});
        std::string step;
        for (std::uint32_t i = 0; i < count; ++i) {
            const TBarCodeEntry& entry = FIndex.BarCode(i);
            step.assign(stepPrefix).append(entry.Text()); // no allocation per barcode
            FSink.SetStepText(step);
            FSink.SetPercent(static_cast<double>(i) / count * 100.0);
            FSink.CheckCancel();
            if (!reported[i])
                continue;

            const auto [first, last] = rows.Rows(i);
            const bool tooLong = entry.Text().size() > 13;
            if (entry.NamesDiffer) {
                int names = 0;
                for (const std::uint32_t* r = first; r != last; ++r) {
                    std::uint32_t& seen = nameSeen[FIndex.Names().FoldOf(FIndex.Row(*r).GoodsName)];
                    if (seen != i + 1) {
                        seen = i + 1;
                        ++names;
                    }
                }
                lines.emplace_back();
                lines.push_back(texts.NamesHeaderPrefix + std::string(entry.Text())
                                + texts.NamesHeaderMiddle + std::to_string(names)
                                + texts.NamesHeaderSuffix);
                AppendRowLines(first, last, texts, lines);
                if (FInput.CheckBarCodes) {
                    if (!IsEANBarCode(entry.Text()))
                        lines.push_back(texts.EanRemark);
                    if (tooLong)
                        lines.push_back(texts.LengthRemark);
                }
            } else {
                lines.emplace_back();
                lines.push_back(texts.InvalidHeaderPrefix + std::string(entry.Text())
                                + texts.InvalidHeaderSuffix);
                if (tooLong)
                    lines.push_back(texts.LengthRemark);
                AppendRowLines(first, last, texts, lines);
            }
            ++report.RemarkCount;
        }

        lines.emplace_back();
        lines.push_back(DateTimeToStr(FClock()) + texts.EndSuffix
                        + std::to_string(report.RemarkCount));
        return report;
    }

private:
    void AppendRowLines(const std::uint32_t* first, const std::uint32_t* last,
                        const TReportTexts& texts, std::vector<std::string>& lines) const
    {
        for (const std::uint32_t* r = first; r != last; ++r) {
            const TGoodsInfo& row = FIndex.Row(*r);
            std::string line = "    \"";
            line += FIndex.Names().Text(row.GoodsName);
            line += "\". ";
            line += row.IsDeleted ? texts.DeletedMark : std::string(" ");
            line += ' ';
            line += row.IsMain ? std::string(" ") : texts.AdditionalMark;
            line += texts.FileLabel;
            line += FFiles[row.FileNo];
            line += texts.RecordLabel;
            line += std::to_string(row.RecordNo);
            line += texts.CategoryLabel;
            line += FIndex.Categories().Text(row.Category);
            lines.push_back(std::move(line));
        }
    }

    const TComparisonInput& FInput;
    const TClock& FClock;
    TProgressSink& FSink;
    static constexpr std::size_t MaxFiles = std::size_t{1} << 30; // TGoodsInfo::FileNo
    std::vector<std::string> FFiles; // ANSI names of the files read, by file number
    TPendingRows FPending;
    TBarCodeIndex FIndex;
};

} // namespace

TComparisonReport RunComparison(const TComparisonInput& input, const TClock& clock,
                                TProgressSink& sink)
{
    TComparisonReport report;
    {
        // Declared outside the guarded part, so that the sink is stopped before the run's
        // tables and index are freed, as the window expects.
        TComparisonRun run(input, clock, sink);
        try {
            run.ReadFiles();
            report = run.Report();
        } catch (...) {
            sink.Stop();
            throw;
        }
        sink.Stop();
    }
    return report;
}

} // namespace parivox
