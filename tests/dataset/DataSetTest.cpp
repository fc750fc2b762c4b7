// The framework's cursor, window, events, fields and editing states, driven by a small
// in-memory driver.

#include "dataset/DataSet.h"

#include "tests/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace parivox::test {
namespace {

// Builds a closed dataset with one row for each flag, where true hides the row. Row i gets the
// name "row" plus i + 1 and the number i + 1, so until a test inserts or deletes rows, N equals
// the one-based record number. {true, false, true} gives N values 1, 2 and 3 with only 2 visible.
// The caller opens it, which leaves room to attach fields and handlers first.
std::unique_ptr<TMemoryDataSet> MakeNumbers(const std::vector<bool>& hidden)
{
    auto ds = std::make_unique<TMemoryDataSet>(
        std::vector<TColumn>{{"NAME", ftString, 10}, {"N", ftInteger}});
    for (std::size_t i = 0; i < hidden.size(); ++i)
        ds->AddRow({TCell("row" + std::to_string(i + 1)), TCell(static_cast<int>(i + 1))},
                   hidden[i]);
    return ds;
}

// Reads N from the first visible row until AtEnd. It leaves the dataset standing at the end, which
// callers may build on, and returns an empty list when the view has no visible row.
std::vector<int> WalkForward(TDataSet& ds)
{
    std::vector<int> seen;
    for (ds.MoveFirst(); !ds.AtEnd(); ds.MoveNext())
        seen.push_back(ds.RequireField("N").ValueInteger());
    return seen;
}

TEST(DataSetCursor, OpenStandsOnFirstVisibleRowAndWalksVisibleRows)
{
    auto ds = MakeNumbers({true, false, true, false, true});
    ds->OpenDataset();
    EXPECT_TRUE(ds->Active());
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_TRUE(ds->AtBeginning());
    EXPECT_FALSE(ds->AtEnd());
    // The lower-case name still finds the column "N": field lookup ignores case.
    EXPECT_EQ(ds->RequireField("n").ValueInteger(), 2);
    // Record numbers count hidden rows too. The first visible row is the second of five, so the
    // position is 2 and the total is 5, not 1 of 2.
    EXPECT_EQ(ds->RecordNumber(), 2);
    EXPECT_EQ(ds->RecordTotal(), 5);
    EXPECT_EQ(WalkForward(*ds), (std::vector<int>{2, 4}));

    // Running off the end keeps the last visible row in the window and puts the driver's
    // cursor back on it, although the fetch went past the trailing hidden row.
    EXPECT_TRUE(ds->AtEnd());
    EXPECT_EQ(ds->RequireField("N").ValueInteger(), 4);
    EXPECT_EQ(ds->RecordNumber(), 4);

    ds->MovePrior();
    EXPECT_FALSE(ds->AtEnd());
    EXPECT_EQ(ds->RequireField("N").ValueInteger(), 2);
    // Only the hidden row 1 lies in front of row 2, so this move finds nothing: the window keeps
    // row 2 and AtBeginning turns true.
    ds->MovePrior();
    EXPECT_TRUE(ds->AtBeginning());
    EXPECT_EQ(ds->RequireField("N").ValueInteger(), 2);

    ds->MoveLast();
    EXPECT_TRUE(ds->AtEnd());
    EXPECT_FALSE(ds->AtBeginning());
    EXPECT_EQ(ds->RequireField("N").ValueInteger(), 4);
}

TEST(DataSetCursor, EmptyAndAllHiddenViewsAreAtBothEnds)
{
    // A view can be empty because there are no rows or because they are all hidden. Both must
    // behave the same, apart from RecordTotal, which still counts the hidden rows.
    for (const auto& hidden : {std::vector<bool>{}, std::vector<bool>{true, true}}) {
        SCOPED_TRACE(hidden.size());
        auto ds = MakeNumbers(hidden);
        ds->OpenDataset();
        EXPECT_TRUE(ds->AtEnd());
        EXPECT_TRUE(ds->AtBeginning());
        EXPECT_TRUE(ds->IsEmpty());
        // With no current row a field reads as null, and its typed getters give 0 and "" instead
        // of throwing.
        EXPECT_TRUE(ds->RequireField("N").IsNull());
        EXPECT_EQ(ds->RequireField("N").ValueInteger(), 0);
        EXPECT_EQ(ds->RequireField("NAME").ValueText(), "");
        EXPECT_EQ(ds->RecordTotal(), static_cast<int>(hidden.size()));
        EXPECT_EQ(ds->Bookmark(), "");
        // Moving in an empty view is allowed: it raises no error and both end flags stay set.
        ds->MoveNext();
        ds->MoveLast();
        EXPECT_TRUE(ds->AtEnd());
        EXPECT_TRUE(ds->IsEmpty());
    }
}

TEST(DataSetCursor, RefreshTriesCurrentThenNextThenPrior)
{
    auto ds = MakeNumbers({false, false, false});
    ds->OpenDataset();
    ds->MoveNext(); // row 2
    // SetHidden takes a zero-based index, so 1 is the row with N = 2, the current one. Refresh
    // cannot stay there and goes on to row 3.
    ds->SetHidden(1, true);
    ds->Refresh();
    EXPECT_EQ(ds->RequireField("N").ValueInteger(), 3);

    // Row 3 is now current and has no row after it, and row 2 is still hidden, so Refresh falls
    // back past it to row 1.
    ds->SetHidden(2, true);
    ds->Refresh();
    EXPECT_EQ(ds->RequireField("N").ValueInteger(), 1);

    ds->SetHidden(0, true);
    ds->Refresh();
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->AtEnd());
    EXPECT_TRUE(ds->AtBeginning());

    // The view was empty, so there is no current row to start from; Refresh must still find the
    // row that became visible again.
    ds->SetHidden(2, false);
    ds->Refresh();
    EXPECT_EQ(ds->RequireField("N").ValueInteger(), 3);
}

TEST(DataSetCursor, RecordNumberMovesAndBookmarksReturn)
{
    auto ds = MakeNumbers({false, false, false, false});
    ds->OpenDataset();
    ds->SetRecordNumber(3);
    EXPECT_EQ(ds->RequireField("N").ValueInteger(), 3);
    const std::string mark = ds->Bookmark();
    EXPECT_EQ(mark.size(), 4u);
    ds->MoveFirst();
    // 0 and 5 lie just outside the valid range 1 to 4. Such positions are ignored without an error
    // and the cursor stays on record 1.
    ds->SetRecordNumber(0);
    ds->SetRecordNumber(5);
    EXPECT_EQ(ds->RecordNumber(), 1);
    ds->GotoBookmark(mark);
    EXPECT_EQ(ds->RecordNumber(), 3);
    EXPECT_FALSE(ds->AtEnd());

    // As long as a real bookmark of this driver, so the error comes from a row that cannot be
    // found and not from a wrong size.
    std::string unknown(4, '\0');
    unknown[0] = 99;
    try {
        ds->GotoBookmark(unknown);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Cannot find bookmark");
    }
}

TEST(DataSetLifecycle, EventsFireInOrderAndClosedDatasetRefusesMoves)
{
    auto ds = MakeNumbers({false, false});
    std::vector<std::string> log;
    // Makes a handler that appends its own event name to the shared log, so the order across
    // different events can be compared in one list.
    auto note
        = [&log](const char* what) { return [&log, what](TDataSet&) { log.push_back(what); }; };
    ds->BeforeOpen = note("BeforeOpen");
    ds->AfterOpen = note("AfterOpen");
    ds->BeforeScroll = note("BeforeScroll");
    ds->AfterScroll = note("AfterScroll");
    ds->BeforeClose = note("BeforeClose");
    ds->AfterClose = note("AfterClose");
    ds->SetActive(true);
    ds->MoveNext();
    ds->MoveNext(); // runs off the end
    ds->MoveNext(); // already at the end: announced, nothing moves
    ds->SetActive(false);
    // Opening and closing fire no scroll events. The three moves give two full BeforeScroll and
    // AfterScroll pairs, the second for running off the end, and then a lone BeforeScroll.
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeOpen", "AfterOpen", "BeforeScroll",
                                             "AfterScroll", "BeforeScroll", "AfterScroll",
                                             "BeforeScroll", "BeforeClose", "AfterClose"}));
    EXPECT_FALSE(ds->Active());
    try {
        ds->MoveNext();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Cannot perform this operation on a closed dataset");
    }
}

TEST(DataSetLifecycle, FailedOpenClosesTheStoreAndStaysInactive)
{
    auto ds = MakeNumbers({false});
    ds->FailOpen = true;
    EXPECT_THROW(ds->OpenDataset(), Exception);
    EXPECT_FALSE(ds->Active());
    // The failed open cleans up exactly once, and the same object can be opened again afterwards.
    EXPECT_EQ(ds->CloseStoreCalls, 1);
    EXPECT_EQ(ds->HandleOpenFailureCalls, 1);
    ds->FailOpen = false;
    ds->OpenDataset();
    EXPECT_EQ(ds->RequireField("N").ValueInteger(), 1);
}

TEST(DataSetFields, DefaultFieldsAreBuiltAtOpenAndDestroyedAtClose)
{
    auto ds = MakeNumbers({false});
    EXPECT_EQ(ds->FieldCount(), 0);
    EXPECT_EQ(ds->FieldDefs().Count(), 0);
    ds->OpenDataset();
    EXPECT_TRUE(ds->DefaultFields());
    ASSERT_EQ(ds->FieldCount(), 2);
    EXPECT_EQ(ds->Fields(0).DataType(), ftString);
    EXPECT_EQ(ds->Fields(0).Size(), 10);
    // FieldNo counts from 1 while Fields() counts from 0, so the second column has number 2.
    EXPECT_EQ(ds->Fields(1).FieldNo(), 2);
    EXPECT_NE(dynamic_cast<TIntegerField*>(&ds->Fields(1)), nullptr);
    EXPECT_EQ(ds->LookupField("name"), &ds->Fields(0));
    // LookupField answers a missing name with null, where RequireField throws. The name must match
    // as a whole: "NAMES" does not find "NAME".
    EXPECT_EQ(ds->LookupField("NAMES"), nullptr);
    try {
        ds->RequireField("PRICE");
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'PRICE' not found");
    }
    ds->CloseDataset();
    EXPECT_EQ(ds->FieldCount(), 0);
    // Closing destroys the default fields but keeps the field definitions read at open.
    EXPECT_EQ(ds->FieldDefs().Count(), 2);
}

TEST(DataSetFields, PersistentAndCalculatedFieldsStayAndCalcHookRunsPerFetch)
{
    auto ds = MakeNumbers({false, false, false});
    // Adding a field before the open turns default fields off, so NAME gets no field here. The
    // added field finds its column by name, again without regard to case.
    auto n = std::make_unique<TIntegerField>();
    n->SetFieldName("n");
    ds->AddField(std::move(n));
    auto calc = std::make_unique<TStringField>(5);
    calc->SetFieldName("LABEL");
    calc->SetFieldKind(TFieldKind::fkCalculated);
    ds->AddField(std::move(calc));
    int calcRuns = 0;
    ds->OnCalcFields = [&calcRuns](TDataSet&) { ++calcRuns; };

    ds->OpenDataset();
    EXPECT_FALSE(ds->DefaultFields());
    EXPECT_EQ(ds->FieldCount(), 2);
    EXPECT_EQ(ds->RequireField("N").ValueInteger(), 1);
    // A calculated field has no column behind it, which FieldNo shows as -1. It stays null because
    // this hook writes nothing into it.
    EXPECT_EQ(ds->RequireField("LABEL").FieldNo(), -1);
    EXPECT_TRUE(ds->RequireField("LABEL").IsNull());
    ds->MoveNext();
    // One run for the row fetched at open and one for the row fetched by MoveNext.
    EXPECT_EQ(calcRuns, 2);
    ds->CloseDataset();
    EXPECT_EQ(ds->FieldCount(), 2);
}

// The hook runs while the fetched row is not yet the window's row; what it reads must be
// the fetched row all the same, and the window's row again once the fetch is over.
TEST(DataSetFields, CalcHookReadsTheRowBeingFetched)
{
    // One way of moving through three visible rows. Seen lists the NAME the hook read on each run,
    // beginning with "row1" from the open that comes before Walk.
    struct Case {
        const char* Name;
        std::function<void(TDataSet&)> Walk;
        std::vector<std::string> Seen;
        std::string Current; // the row the window shows afterwards
    };
    const std::vector<Case> cases = {
        {"open, then forward",
         [](TDataSet& ds) {
             ds.MoveNext();
             ds.MoveNext();
         },
         {"row1", "row2", "row3"},
         "row3"},
        {"last, then back",
         [](TDataSet& ds) {
             // MoveLast fetches row 3 directly, without running the hook for row 2 on the way.
             ds.MoveLast();
             ds.MovePrior();
             ds.MovePrior();
         },
         {"row1", "row3", "row2", "row1"},
         "row1"},
        {"refresh",
         [](TDataSet& ds) {
             ds.MoveNext();
             // Refresh fetches the current row again, so the hook sees row 2 a second time.
             ds.Refresh();
         },
         {"row1", "row2", "row2"},
         "row2"},
        {"edit",
         [](TDataSet& ds) {
             ds.MoveNext();
             // Starting an edit also runs the hook again for the current row.
             ds.Edit();
         },
         {"row1", "row2", "row2"},
         "row2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto ds = MakeNumbers({false, false, false});
        auto name = std::make_unique<TStringField>(10);
        name->SetFieldName("NAME");
        ds->AddField(std::move(name));
        auto calc = std::make_unique<TStringField>(10);
        calc->SetFieldName("LABEL");
        calc->SetFieldKind(TFieldKind::fkCalculated);
        ds->AddField(std::move(calc));
        std::vector<std::string> seen;
        ds->OnCalcFields
            = [&seen](TDataSet& d) { seen.push_back(d.RequireField("NAME").ValueText()); };

        ds->OpenDataset();
        c.Walk(*ds);
        EXPECT_EQ(seen, c.Seen);
        EXPECT_EQ(ds->RequireField("NAME").ValueText(), c.Current);
    }
}

// A hook that fails once: the move fails, the window keeps its row, and the next move starts
// from that row, not from the one the failed fetch reached.
TEST(DataSetFields, FailingCalcHookLeavesTheWindowOnItsRow)
{
    auto ds = MakeNumbers({false, false, false});
    auto calc = std::make_unique<TStringField>(10);
    calc->SetFieldName("LABEL");
    calc->SetFieldKind(TFieldKind::fkCalculated);
    ds->AddField(std::move(calc));
    // N has to be added by hand, because the LABEL field already keeps the default fields from
    // being built.
    auto n = std::make_unique<TIntegerField>();
    n->SetFieldName("N");
    ds->AddField(std::move(n));
    bool failed = false;
    // Throws only the first time row 2 is fetched; the flag is set before the throw so that the
    // second attempt succeeds.
    ds->OnCalcFields = [&failed](TDataSet& d) {
        if (!failed && d.RequireField("N").ValueInteger() == 2) {
            failed = true;
            throw Exception("calc failed");
        }
    };
    ds->OpenDataset();
    EXPECT_THROW(ds->MoveNext(), Exception);
    EXPECT_EQ(ds->RequireField("N").ValueInteger(), 1);
    // Starting from row 1 this reaches row 2. Had the driver's cursor stayed where the failed
    // fetch left it, row 2 would be skipped.
    ds->MoveNext();
    EXPECT_EQ(ds->RequireField("N").ValueInteger(), 2);
}

TEST(DataSetFields, PersistentFieldOfAnotherTypeIsRefusedAtOpen)
{
    auto ds = MakeNumbers({false});
    auto wrong = std::make_unique<TFloatField>();
    wrong->SetFieldName("N");
    ds->AddField(std::move(wrong));
    try {
        ds->OpenDataset();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        // "expecting" names the type of the added field, "actual" the type of the column.
        EXPECT_STREQ(e.what(), "Type mismatch for field 'N', expecting: Float actual: Integer");
    }
    EXPECT_FALSE(ds->Active());
}

TEST(DataSetEditing, EditPostCancelInsertAppendDelete)
{
    auto ds = MakeNumbers({false, false, false});
    ds->OpenDataset();
    // These references are used through posts, inserts and the delete below. That works because
    // default fields live until the dataset is closed.
    TField& name = ds->RequireField("NAME");
    TField& n = ds->RequireField("N");
    try {
        name.SetValueText("x");
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
    }

    int changes = 0;
    ds->OnFieldChange = [&changes](TDataSet&, TField&) { ++changes; };
    ds->MoveNext();
    ds->Edit();
    EXPECT_EQ(ds->State(), dsEdit);
    name.SetValueText("changed");
    EXPECT_TRUE(ds->Modified());
    EXPECT_EQ(changes, 1);
    ds->Post();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->Cell(1, 0).AsString(), "changed");
    EXPECT_EQ(name.ValueText(), "changed");

    ds->Edit();
    name.SetValueText("dropped");
    ds->Cancel();
    EXPECT_EQ(name.ValueText(), "changed");

    // Insert puts the row in front of the current one; Append at the end.
    ds->Insert();
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_TRUE(n.IsNull());
    n.SetValueInteger(42);
    ds->Post();
    EXPECT_EQ(ds->RowCount(), 4);
    // Row 2 was current, so the new row takes its place at index 1, record number 2, and the old
    // row 2 moves down to record 3.
    EXPECT_EQ(ds->Cell(1, 1).AsInteger(), 42);
    EXPECT_EQ(ds->RecordNumber(), 2);

    ds->Append();
    n.SetValueInteger(7);
    ds->MoveFirst(); // settles the pending insert by posting it
    EXPECT_EQ(ds->RowCount(), 5);
    EXPECT_EQ(ds->Cell(4, 1).AsInteger(), 7);

    ds->Insert();
    ds->Cancel();
    EXPECT_EQ(ds->RowCount(), 5);
    EXPECT_EQ(ds->RecordNumber(), 1);

    ds->Delete();
    EXPECT_EQ(ds->RowCount(), 4);
    // The rows were 1, 42, 2, 3, 7. Deleting the first makes the one after it current.
    EXPECT_EQ(n.ValueInteger(), 42);
}

TEST(DataSetEditing, PostErrorHandlerCanRetryOrAbort)
{
    class TFailingPost : public TMemoryDataSet {
    public:
        using TMemoryDataSet::TMemoryDataSet;
        int Failures = 0;

    protected:
        void PostRecordBuffer() override
        {
            // The counter drops on every call, so Failures = 1 makes the first post fail and the
            // retry go through.
            if (Failures-- > 0)
                RaiseDatabaseError("busy");
            TMemoryDataSet::PostRecordBuffer();
        }
    };
    TFailingPost ds({{"N", ftInteger}});
    ds.AddRow({TCell(1)});
    ds.OpenDataset();
    int calls = 0;
    ds.OnPostError = [&calls](TDataSet&, const EDatabaseError&, TDataAction& action) {
        // calls runs on across both posts. The first post uses answer 1, a retry. The second gets
        // answer 2, a retry, and answer 3, an abort, so it gives up after two failures although
        // five were set.
        action = ++calls < 3 ? TDataAction::daRetry : TDataAction::daAbort;
    };
    ds.Failures = 1;
    ds.Edit();
    ds.RequireField("N").SetValueInteger(5);
    ds.Post();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ds.Cell(0, 0).AsInteger(), 5);

    ds.Failures = 5;
    ds.Edit();
    ds.RequireField("N").SetValueInteger(6);
    EXPECT_THROW(ds.Post(), EAbort);
    // An aborted post stays in edit state, so the pending values can still be corrected, posted
    // again or cancelled.
    EXPECT_EQ(ds.State(), dsEdit);
}

} // namespace
} // namespace parivox::test
