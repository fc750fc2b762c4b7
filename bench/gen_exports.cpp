/*
 * Builds one catalogue of goods, then writes each export file as a run of consecutive goods from
 * it, so that a barcode can turn up in several files. MakeCatalogue settles per item what is
 * invalid, conflicting or upper-case; GenerateExports turns items into fixed-width rows, which
 * TDbfFile buffers and writes. Both stages draw from the same TRandom, so adding, dropping or
 * reordering a draw changes what is generated after it. While writing, GenerateExports notes which
 * names each barcode showed in visible rows, and derives the expected remarks from those notes.
 */
#include "bench/gen_exports.h"

#include "bench/DbfLayout.h"
#include "compare/BarCodesUnit.h"
#include "platform/AnsiText.h"
#include "platform/CodePage.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace parivox::bench {

namespace {

// splitmix64: small, fast and the same everywhere, so a shape always gives the same files.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : FState(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (FState += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // The remainder gives 0 to n - 1, so n must not be zero.
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }
    // The top 53 bits fill a double's precision, giving a value from 0 up to but not including 1:
    // a share of 0 never hits and a share of 1 always does. One number is drawn whatever the
    // share.
    bool Chance(double share) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < share; }

private:
    std::uint64_t FState;
};

// 1 + 158 = 159-byte rows.
const TDbfFieldLayout Layout[] = {
    {"KOD", 'C', 13, 0},   {"CATEGORY", 'C', 30, 0}, {"NAME", 'C', 80, 0},
    {"ISDEL", 'N', 1, 0},  {"ISMAIN", 'N', 1, 0},    {"KEYNUMBER", 'N', 10, 0},
    {"PRICE", 'N', 12, 2}, {"UNIT", 'C', 5, 0},      {"GROUPID", 'N', 6, 0},
};
constexpr int FieldCount = sizeof Layout / sizeof Layout[0];

// Takes UTF-8 and goes through the ANSI code page. The result has one byte per character, so the
// widths in Layout count characters.
std::string Oem(const char* utf8)
{
    return AnsiToOem(Utf8ToAnsi(utf8));
}

// A kind of goods as a station sells it: its category, its variants and pack sizes.
struct TGoodsKind {
    const char* Goods;
    const char* Category;
    std::vector<const char*> Kinds;
    std::vector<const char*> Sizes;
};

const TGoodsKind GoodsKinds[] = {
    {"Шоколад",
     "Кондитерские изделия",
     {"молочный", "горький", "с орехами", "белый"},
     {"50 г", "100 г", "200 г"}},
    {"Печенье", "Кондитерские изделия", {"овсяное", "сахарное", "шоколадное"}, {"200 г", "300 г"}},
    {"Батончик", "Кондитерские изделия", {"шоколадный", "с нугой", "злаковый"}, {"35 г", "50 г"}},
    {"Жевательная резинка",
     "Кондитерские изделия",
     {"мятная", "арбузная", "ментол"},
     {"14 г", "10 шт"}},
    {"Молоко", "Молочные продукты", {"3,2%", "2,5%", "ультрапастеризованное"}, {"0,5 л", "1 л"}},
    {"Йогурт", "Молочные продукты", {"питьевой клубничный", "питьевой персиковый"}, {"0,27 л"}},
    {"Сок", "Напитки", {"яблочный", "апельсиновый", "томатный", "вишнёвый"}, {"0,2 л", "1 л"}},
    {"Вода питьевая", "Напитки", {"газированная", "негазированная"}, {"0,5 л", "1,5 л", "5 л"}},
    {"Энергетик", "Напитки", {"классический", "без сахара", "манго"}, {"0,25 л", "0,45 л"}},
    {"Кофе", "Горячие напитки", {"американо", "капучино", "латте", "эспрессо"}, {"0,3 л", "0,4 л"}},
    {"Чай", "Горячие напитки", {"чёрный", "зелёный", "с лимоном"}, {"0,3 л", "25 пак."}},
    {"Чипсы", "Снеки", {"с солью", "со сметаной и луком", "с беконом"}, {"70 г", "150 г"}},
    {"Сухарики", "Снеки", {"ржаные с чесноком", "пшеничные с сыром"}, {"40 г", "100 г"}},
    {"Хот-дог", "Кулинария", {"классический", "французский", "датский"}, {"1 шт"}},
    {"Сэндвич", "Кулинария", {"с курицей", "с ветчиной и сыром", "с тунцом"}, {"1 шт"}},
    {"Мороженое", "Мороженое", {"пломбир", "эскимо", "рожок шоколадный"}, {"80 г", "100 г"}},
    {"Масло моторное",
     "Масла и смазки",
     {"синтетическое 5W-40", "полусинтетическое 10W-40", "минеральное 15W-40"},
     {"1 л", "4 л", "5 л"}},
    {"Антифриз", "Автохимия", {"G11 зелёный", "G12 красный"}, {"1 кг", "5 кг"}},
    {"Омыватель стекла", "Автохимия", {"зимний -20", "зимний -30", "летний"}, {"4 л", "5 л"}},
    {"Щётка стеклоочистителя",
     "Автоаксессуары",
     {"каркасная", "бескаркасная", "гибридная"},
     {"400 мм", "500 мм", "600 мм"}},
    {"Лампа", "Автоаксессуары", {"H4 12V 60/55W", "H7 12V 55W", "W5W 12V"}, {"1 шт", "2 шт"}},
    {"Ароматизатор", "Автоаксессуары", {"ваниль", "хвоя", "морской бриз"}, {"1 шт"}},
    {"Салфетки влажные",
     "Хозяйственные товары",
     {"для рук", "для стёкол", "для салона"},
     {"15 шт", "30 шт"}},
    {"Газ для зажигалок",
     "Хозяйственные товары",
     {"очищенный", "универсальный"},
     {"90 мл", "250 мл"}},
};

// Code page 866 has no guillemets, so brands go without quotes.
const char* const Brands[] = {"Алёнка", "Ёлочка", "Дорожный", "Север", "Вега",  "Заря",
                              "Старт",  "Полёт",  "Радуга",   "Лидер", "Тайга", "Волга"};
const char* const Units[] = {"шт", "кг", "л", "уп"};

// The category and unit texts are converted once here, not again for each row.
struct TWords {
    std::vector<std::string> Categories;
    std::vector<std::string> Units;
    TWords()
    {
        // One entry per goods kind, in the same order, so that TItem::Category indexes both lists.
        // A category shared by several kinds is therefore repeated.
        for (const TGoodsKind& kind : GoodsKinds)
            Categories.push_back(Oem(kind.Category));
        // The qualified name is needed: plain Units would mean the member being filled, not the
        // array.
        for (const char* unit : parivox::bench::Units)
            Units.push_back(Oem(unit));
    }
};

// One barcode of the catalogue. At most one of Conflicting and CaseVariant is set, and Variant is
// empty when neither is; Invalid is independent of both. Category and Unit are indexes into the
// lists of TWords.
struct TItem {
    std::string BarCode;
    std::string Name;    // OEM
    std::string Variant; // OEM: another name (conflicting goods) or the name in upper case
    std::uint16_t Category = 0;
    std::uint8_t Unit = 0;
    bool Conflicting = false;
    bool CaseVariant = false;
    bool Invalid = false;
};

// "46", ten zero-padded digits and the check digit make 13 characters: 100000 gives 460000100000
// before the check digit. The remainder holds the number to ten digits, so the buffer is large
// enough.
std::string Ean13(std::uint64_t number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "46%010llu",
                  static_cast<unsigned long long>(number % 10000000000ull));
    std::string code = digits;
    code += CalcEANCheckDigit(code);
    return code;
}

std::vector<TItem> MakeCatalogue(const TExportShape& shape, TRandom& random, std::size_t count)
{
    std::vector<TItem> items(count);
    for (std::size_t i = 0; i < count; ++i) {
        TItem& item = items[i];
        // 7919 shares no factor with 10^10, so the ten digits do not repeat within a catalogue of
        // up to 10^10 goods; item 1 gets 107919. The counting in GenerateExports goes by index and
        // relies on one barcode per item.
        item.BarCode = Ean13(i * 7919 + 100000);
        if (random.Chance(shape.InvalidShare)) {
            item.Invalid = true;
            // Each case leaves the first twelve digits alone, so a spoiled code still differs from
            // the others in the catalogue.
            switch (random.Below(3)) {
            case 0:
                item.BarCode.pop_back();
                break; // 12 digits
            case 1:
                item.BarCode.back() = item.BarCode.back() == '0' ? '1' : '0';
                break;
            default:
                item.BarCode.back() = 'x';
                break; // a letter
            }
        }
        const std::size_t goods = random.Below(std::size(GoodsKinds));
        const TGoodsKind& kind = GoodsKinds[goods];
        const std::size_t variant = random.Below(kind.Kinds.size());
        const std::string brand = Brands[random.Below(std::size(Brands))];
        const std::string size = kind.Sizes[random.Below(kind.Sizes.size())];
        // The goods and the pack size stay fixed; only the variant and the brand can differ
        // between the two names of an item.
        const auto name = [&](std::size_t v, const std::string& b) {
            return Oem(
                (std::string(kind.Goods) + ' ' + kind.Kinds[v] + ' ' + b + ' ' + size).c_str());
        };
        item.Name = name(variant, brand);
        item.Category = static_cast<std::uint16_t>(goods);
        item.Unit = static_cast<std::uint8_t>(random.Below(std::size(Units)));
        // The upper-case draw happens only when this one fails, so with both shares at 0.02 about
        // 0.98 * 0.02 = 1.96% of the goods become case variants.
        if (random.Chance(shape.ConflictShare)) {
            // Another variant of the same goods, or another brand where there is one variant.
            item.Conflicting = true;
            item.Variant = kind.Kinds.size() > 1
                               ? name((variant + 1) % kind.Kinds.size(), brand)
                               : name(variant, brand == Brands[0] ? Brands[1] : Brands[0]);
        } else if (random.Chance(shape.CaseVariantShare)) {
            item.CaseVariant = true;
            // The name is already OEM, while the upper-casing works on ANSI text, hence the way
            // there and back.
            item.Variant = AnsiToOem(AnsiUpperCase(OemToAnsi(item.Name)));
        }
    }
    return items;
}

// Writes one file in a fixed order: construct, Add each row, Finish. The record count goes into
// the header before the first row, so the caller must add exactly that many.
class TDbfFile {
public:
    TDbfFile(const std::string& path, std::int32_t records) : FFile(std::fopen(path.c_str(), "wb"))
    {
        if (!FFile)
            throw std::runtime_error("cannot create " + path);
        const std::string header = DbfHeader(Layout, static_cast<std::uint32_t>(records));
        std::fwrite(header.data(), 1, header.size(), FFile);
        FRecordSize = DbfRecordLength(Layout);
        // Room for 4096 rows of 159 bytes, 651264 in all. Add flushes on reaching that size and
        // clearing keeps the capacity, so the buffer does not grow again.
        FBuffer.reserve(FRecordSize * 4096);
    }
    // Closes the file when an exception leaves before Finish has run; rows still in the buffer are
    // not written then.
    ~TDbfFile()
    {
        if (FFile)
            std::fclose(FFile);
    }
    // A copy would hold the same FILE pointer and close it a second time.
    TDbfFile(const TDbfFile&) = delete;
    TDbfFile& operator=(const TDbfFile&) = delete;

    std::size_t RecordSize() const { return FRecordSize; }
    void Add(const char* record)
    {
        FBuffer.insert(FBuffer.end(), record, record + FRecordSize);
        if (FBuffer.size() >= FRecordSize * 4096)
            Flush();
    }
    void Finish(const std::string& path)
    {
        Flush();
        // The end-of-file byte of the DBF format has to follow the last row, so the buffer is
        // flushed first.
        std::fputc(0x1A, FFile);
        if (std::fclose(FFile) != 0)
            throw std::runtime_error("cannot write " + path);
        FFile = nullptr;
    }

private:
    void Flush()
    {
        if (!FBuffer.empty()
            && std::fwrite(FBuffer.data(), 1, FBuffer.size(), FFile) != FBuffer.size())
            throw std::runtime_error("write failed");
        FBuffer.clear();
    }

    std::FILE* FFile;
    std::size_t FRecordSize = 0;
    std::vector<char> FBuffer;
};

} // namespace

TExportCounts GenerateExports(const std::string& folder, const TExportShape& shape)
{
    TRandom random(shape.Seed);
    const TWords words;
    // The default catalogue is larger than a file: 1000 rows give 1516 goods. Two such files then
    // share at least 2000 - 1516 = 484 goods, and no barcode repeats within a file. The 16 keeps
    // the size above zero for tiny files.
    const std::size_t catalogueSize
        = shape.BarCodes != 0 ? shape.BarCodes
                              : static_cast<std::size_t>(shape.RowsPerFile) * 3 / 2 + 16;
    const std::vector<TItem> items = MakeCatalogue(shape, random, catalogueSize);
    // Per goods, from the visible rows: 1 = the name seen, 2 = the other name seen.
    std::vector<unsigned char> seen(catalogueSize, 0);

    TExportCounts counts;
    for (int f = 0; f < shape.Files; ++f) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%03d.dbf", shape.FilePrefix.c_str(), f + 1);
        const std::string path = folder + "/" + name;
        TDbfFile file(path, shape.RowsPerFile);
        std::vector<char> record(file.RecordSize());
        // Some files carry the other names of the conflicting and upper-case goods.
        const bool variantFile = f % 5 == 2;
        // Each file starts at its own place in the catalogue and wraps around at the end.
        const std::size_t start = random.Below(catalogueSize);
        for (int r = 0; r < shape.RowsPerFile; ++r) {
            const std::size_t index = (start + static_cast<std::size_t>(r)) % catalogueSize;
            const TItem& item = items[index];
            const bool deleted = random.Chance(shape.DeletedShare);
            // Decided by file and item, not drawn per row, so goods repeated within one file keep
            // the same name there. The first variant files are 003, 008 and 013; an export of
            // fewer than three files has no differing names.
            const bool variant = variantFile && (item.Conflicting || item.CaseVariant);
            char* p = record.data();
            *p++ = deleted ? '*' : ' ';
            // The values follow the order of Layout. The price's decimals run from 10 to 99, so
            // they have two digits without padding.
            const std::string values[FieldCount] = {
                item.BarCode,
                words.Categories[item.Category],
                variant ? item.Variant : item.Name,
                random.Chance(0.01) ? "1" : (random.Chance(0.01) ? "2" : "0"),
                random.Chance(0.1) ? "0" : "1",
                std::to_string(index + 1),
                std::to_string(10 + random.Below(5000)) + "."
                    + std::to_string(10 + random.Below(90)),
                words.Units[item.Unit],
                std::to_string(item.Category + 1),
            };
            for (int i = 0; i < FieldCount; ++i) {
                PutDbfField(p, Layout[i].Width, values[i], Layout[i].Type == 'N');
                // Moves by the field's width, not the value's length, which keeps each column at
                // its fixed offset.
                p += Layout[i].Width;
            }
            file.Add(record.data());
            ++counts.Records;
            // Deleted rows count as records but leave no trace in seen, since the comparison skips
            // them.
            if (!deleted) {
                ++counts.VisibleRows;
                // An upper-case variant sets bit 1 like the plain name, because the names are
                // compared with case folded. Conflicting goods seen in files 001 and 003 end up
                // with 1 | 2 = 3.
                seen[index] |= (variant && item.Conflicting) ? 2 : 1;
            }
        }
        file.Finish(path);
        // The last 1 is the end-of-file byte that Finish writes.
        counts.Bytes += static_cast<std::int64_t>(DbfHeaderLength(Layout))
                        + static_cast<std::int64_t>(file.RecordSize()) * shape.RowsPerFile + 1;
    }
    // Goods are counted once however many rows showed them. An invalid barcode seen under both
    // names counts as differing only, so RemarksWithCheck does not add it twice; goods without a
    // visible row count nowhere.
    for (std::size_t i = 0; i < catalogueSize; ++i) {
        if (seen[i] == 3)
            ++counts.DifferingNames;
        else if (seen[i] != 0 && items[i].Invalid)
            ++counts.InvalidSingleName;
    }
    return counts;
}

} // namespace parivox::bench
