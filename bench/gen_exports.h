#pragma once
// Generator of realistic export folders for the benchmarks and the bundled samples: many
// department files drawn from one shared goods catalogue, text in code page 866, rows of
// about 160 bytes (KOD C13, CATEGORY C30, NAME C80, ISDEL N1, ISMAIN N1, KEYNUMBER N10 and
// a few fields the comparison does not read). A few percent of the rows are flagged deleted
// in the file, some goods carry another name in some files (a remark), some are written in
// upper case in some files (no remark), and a few barcodes are no EAN code.
//
// The generator counts what the comparison must find, from the visible rows it wrote.

#include <cstddef>
#include <cstdint>
#include <string>

namespace parivox::bench {

struct TExportShape {
    int Files = 10;
    int RowsPerFile = 1000;
    std::uint64_t Seed = 1;
    double DeletedShare = 0.03;     // rows flagged "*" in the file, skipped by the reader
    double ConflictShare = 0.02;    // goods whose name differs in some files
    double CaseVariantShare = 0.02; // goods written in upper case in some files
    double InvalidShare = 0.003;    // goods whose barcode is no EAN-13 code
    std::size_t BarCodes = 0;       // goods in the catalogue; 0: one and a half files' rows
    std::string FilePrefix = "shop";
};

struct TExportCounts {
    std::int64_t Records = 0;     // records written, deleted ones included
    std::int64_t VisibleRows = 0; // records not flagged deleted
    std::int64_t Bytes = 0;       // total size of the files
    int DifferingNames = 0;       // barcodes under more than one name (folded)
    int InvalidSingleName = 0;    // invalid barcodes under one name
    int RemarksWithCheck() const { return DifferingNames + InvalidSingleName; }
};

// Writes shape.Files files named <FilePrefix>NNN.dbf into `folder` (which must exist) and
// returns what the comparison of all of them must report. Same shape, same bytes.
TExportCounts GenerateExports(const std::string& folder, const TExportShape& shape);

} // namespace parivox::bench
