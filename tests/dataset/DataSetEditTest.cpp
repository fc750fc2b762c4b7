// The framework's editing side over the in-memory driver: event order, where a new row goes
// and where a cancel returns to, defaults from OnNewRecord, rows added in one step, the
// error events, and the finds.

#include "dataset/DataSet.h"
#include "tests/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace parivox::test {
namespace {

std::unique_ptr<TMemoryDataSet> MakeRows(const std::vector<bool>& hidden)
{
    auto ds = std::make_unique<TMemoryDataSet>(
        std::vector<TColumn>{{"NAME", ftString, 10}, {"N", ftInteger}});
    for (std::size_t i = 0; i < hidden.size(); ++i)
        ds->AddRow({TCell("row" + std::to_string(i + 1)), TCell(static_cast<int>(i + 1))},
                   hidden[i]);
    return ds;
}

int N(TDataSet& ds)
{
    return ds.RequireField("N").ValueInteger();
}

std::vector<int> Column(const TMemoryDataSet& ds)
{
    std::vector<int> values;
    for (int i = 0; i < ds.RowCount(); ++i)
        values.push_back(ds.Cell(i, 1).Has ? ds.Cell(i, 1).AsInteger() : -1);
    return values;
}

// Records every event by name.
struct TEventLog {
    explicit TEventLog(TDataSet& ds)
    {
        auto note = [this](const char* name) {
            return [this, name](TDataSet&) { Names += std::string(name) + " "; };
        };
        ds.BeforeInsert = note("BeforeInsert");
        ds.AfterInsert = note("AfterInsert");
        ds.BeforeEdit = note("BeforeEdit");
        ds.AfterEdit = note("AfterEdit");
        ds.BeforePost = note("BeforePost");
        ds.AfterPost = note("AfterPost");
        ds.BeforeCancel = note("BeforeCancel");
        ds.AfterCancel = note("AfterCancel");
        ds.BeforeDelete = note("BeforeDelete");
        ds.AfterDelete = note("AfterDelete");
        ds.BeforeScroll = note("BeforeScroll");
        ds.AfterScroll = note("AfterScroll");
        ds.OnNewRecord = note("OnNewRecord");
    }
    std::string Take() { return std::exchange(Names, std::string()); }
    std::string Names;
};

TEST(DataSetEditEvents, EachStepFiresItsEventsInOrder)
{
    auto ds = MakeRows({false, false});
    ds->OpenDataset();
    TEventLog log(*ds);
    TField& n = ds->RequireField("N");

    ds->Edit();
    n.SetValueInteger(10);
    ds->Post();
    EXPECT_EQ(log.Take(), "BeforeEdit AfterEdit BeforePost AfterPost ");

    ds->Insert();
    n.SetValueInteger(20);
    ds->Post();
    EXPECT_EQ(
        log.Take(),
        "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll BeforePost AfterPost ");

    ds->Append();
    ds->Cancel();
    EXPECT_EQ(log.Take(), "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll "
                          "BeforeCancel BeforeScroll AfterCancel AfterScroll ");

    ds->Edit();
    ds->Cancel();
    EXPECT_EQ(log.Take(), "BeforeEdit AfterEdit BeforeCancel AfterCancel ");

    // Deleting while editing drops the edit with the row: no cancel events.
    ds->Edit();
    n.SetValueInteger(99);
    ds->Delete();
    EXPECT_EQ(log.Take(),
              "BeforeEdit AfterEdit BeforeDelete BeforeScroll AfterDelete AfterScroll ");
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(Column(*ds), (std::vector<int>{10, 2}));
}

TEST(DataSetEditPlacement, NewRowsGoInFrontOrAtTheEndAndCancelReturnsToTheOrigin)
{
    auto ds = MakeRows({false, false, false});
    ds->OpenDataset();
    TField& n = ds->RequireField("N");

    ds->MoveNext(); // row 2
    ds->Append();
    ds->Cancel();
    EXPECT_EQ(N(*ds), 2);
    ds->Insert();
    ds->Cancel();
    EXPECT_EQ(N(*ds), 2);
    EXPECT_EQ(ds->RowCount(), 3);

    // Asking for the position while inserting moves the driver's cursor; cancel still
    // goes back to where the insert began.
    ds->Append();
    static_cast<void>(ds->RecordNumber());
    ds->Cancel();
    EXPECT_EQ(N(*ds), 2);

    ds->Insert();
    n.SetValueInteger(20);
    ds->Post();
    ds->Append();
    n.SetValueInteger(40);
    ds->Post();
    EXPECT_EQ(Column(*ds), (std::vector<int>{1, 20, 2, 3, 40}));
    EXPECT_EQ(N(*ds), 40);

    // An empty view (every row hidden): the new row goes to the front.
    auto hidden = MakeRows({true, true});
    hidden->OpenDataset();
    ASSERT_TRUE(hidden->IsEmpty());
    hidden->Edit(); // nothing to edit: inserts
    EXPECT_EQ(hidden->State(), dsInsert);
    hidden->RequireField("N").SetValueInteger(7);
    hidden->Post();
    EXPECT_EQ(Column(*hidden), (std::vector<int>{7, 1, 2}));
    EXPECT_EQ(N(*hidden), 7);
}

TEST(DataSetEditDefaults, OnNewRecordValuesAloneDoNotKeepTheRow)
{
    auto ds = MakeRows({false});
    ds->OpenDataset();
    ds->OnNewRecord = [](TDataSet& d) { d.RequireField("N").SetValueInteger(5); };

    ds->Append();
    EXPECT_EQ(N(*ds), 5);
    EXPECT_FALSE(ds->Modified());
    ds->MoveFirst(); // settles the insert: nobody wrote into it, so it is dropped
    EXPECT_EQ(Column(*ds), (std::vector<int>{1}));

    ds->Append();
    ds->RequireField("NAME").SetValueText("kept");
    ds->MoveFirst(); // now posted, with the default
    EXPECT_EQ(Column(*ds), (std::vector<int>{1, 5}));

    // A failing OnNewRecord leaves no insert behind.
    ds->OnNewRecord = [](TDataSet&) { throw Exception("no defaults"); };
    EXPECT_THROW(ds->Insert(), Exception);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(N(*ds), 1);
}

TEST(DataSetEditRecords, InsertAndAppendRecordAddRowsInOneStep)
{
    auto ds = MakeRows({false, false});
    ds->OpenDataset();
    TEventLog log(*ds);
    ds->MoveNext();
    log.Take();

    ds->InsertRecord({TVariant("new"), TVariant(15)});
    EXPECT_EQ(
        log.Take(),
        "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll BeforePost AfterPost ");
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(N(*ds), 15);
    ds->AppendRecord({TVariant("end"), TVariant::Null()});
    ds->AppendRecord({TVariant(), TVariant("30")}); // Empty leaves NAME blank; text converts
    EXPECT_EQ(Column(*ds), (std::vector<int>{1, 15, 2, -1, 30}));
    EXPECT_EQ(ds->Cell(3, 0).AsString(), "end");
    EXPECT_FALSE(ds->Cell(4, 0).Has);

    try {
        ds->InsertRecord({TVariant("a"), TVariant(1), TVariant(2)});
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (2)");
    }
    // A value that does not convert: nothing is left pending to be posted by the next move.
    EXPECT_THROW(ds->AppendRecord({TVariant("half"), TVariant("x")}), EConvertError);
    EXPECT_EQ(ds->State(), dsBrowse);
    ds->MoveFirst();
    EXPECT_EQ(ds->RowCount(), 5);
}

TEST(DataSetEditErrors, EditAndDeleteErrorEventsCanRetryOrAbort)
{
    class TFlaky : public TMemoryDataSet {
    public:
        using TMemoryDataSet::TMemoryDataSet;
        int DeleteFailures = 0;
        int MoveFailures = 0;

    protected:
        void DeleteCurrentRecord() override
        {
            if (DeleteFailures-- > 0)
                RaiseDatabaseError("locked");
            TMemoryDataSet::DeleteCurrentRecord();
        }
        void MoveToBuffer(const char* buffer) override
        {
            if (MoveFailures-- > 0)
                RaiseDatabaseError("Cannot find bookmark");
            TMemoryDataSet::MoveToBuffer(buffer);
        }
    };
    TFlaky ds({{"N", ftInteger}});
    ds.AddRow({TCell(1)});
    ds.AddRow({TCell(2)});
    ds.OpenDataset();

    int deleteErrors = 0;
    ds.OnDeleteError = [&deleteErrors](TDataSet&, const EDatabaseError& e, TDataAction& action) {
        EXPECT_STREQ(e.what(), "locked");
        ++deleteErrors;
        action = TDataAction::daRetry;
    };
    ds.DeleteFailures = 2;
    ds.Delete();
    EXPECT_EQ(deleteErrors, 2);
    EXPECT_EQ(ds.RowCount(), 1);

    // Edit puts the driver's cursor on the row first; a failure there goes to OnEditError.
    std::vector<TDataAction> answers = {TDataAction::daRetry, TDataAction::daAbort};
    std::size_t editErrors = 0;
    ds.OnEditError = [&](TDataSet&, const EDatabaseError& e, TDataAction& action) {
        EXPECT_STREQ(e.what(), "Cannot find bookmark");
        action = answers[editErrors++ % answers.size()];
    };
    ds.MoveNext(); // runs off the end, so the cursor must be put back before the edit
    ds.MoveFailures = 1;
    ds.Edit();
    EXPECT_EQ(editErrors, 1u);
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Cancel();
    ds.MoveNext();
    ds.MoveFailures = 3;
    EXPECT_THROW(ds.Edit(), EAbort);
    EXPECT_EQ(ds.State(), dsBrowse);

    ds.MoveFailures = 0;
    ds.Insert();
    ds.Delete(); // deleting a new row cancels it
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RowCount(), 1);
}

TEST(DataSetFind, FindsVisitVisibleRowsFromTheEndsOrTheWindow)
{
    auto ds = MakeRows({true, false, true, false, false, true});
    ds->OpenDataset();
    int scrolls = 0;
    ds->AfterScroll = [&scrolls](TDataSet&) { ++scrolls; };

    ASSERT_TRUE(ds->FindLast());
    EXPECT_EQ(N(*ds), 5);
    ASSERT_TRUE(ds->FindFirst()); // the first visible row itself, not the one after it
    EXPECT_EQ(N(*ds), 2);
    ASSERT_TRUE(ds->FindNext());
    EXPECT_EQ(N(*ds), 4);
    ASSERT_TRUE(ds->FindPrior());
    EXPECT_EQ(N(*ds), 2);
    EXPECT_FALSE(ds->FindPrior());
    EXPECT_EQ(N(*ds), 2);
    EXPECT_EQ(scrolls, 4);
    // A failed find keeps the row, and the next move starts from it.
    ds->MoveNext();
    EXPECT_EQ(N(*ds), 4);

    // A pending edit is posted first.
    ds->Edit();
    ds->RequireField("N").SetValueInteger(44);
    ASSERT_TRUE(ds->FindNext());
    EXPECT_EQ(N(*ds), 5);
    EXPECT_EQ(Column(*ds), (std::vector<int>{1, 2, 3, 44, 5, 6}));
    EXPECT_FALSE(ds->AtEnd());
    EXPECT_FALSE(ds->FindNext());
}

} // namespace
} // namespace parivox::test
