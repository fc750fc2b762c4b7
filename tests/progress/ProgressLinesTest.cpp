// The viewer's lines, its fall-backs, its errors and its life, without any window: this binary
// forgets the display before it starts, so every viewer runs windowless.

#include "progress/ProgressViewer.h"
#include "tests/progress/ProgressTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

namespace parivox {
namespace {

using test::Ansi;
using test::TSettingsGuard;
using test::WaitFor;

using test::TViewerPtr;

// The pointer owns the viewer: a test either lets it go out of scope, resets it, or releases it
// before asking the viewer to stop, since a stopped viewer deletes itself.
TViewerPtr NewViewer(const std::string& caption = "Caption", bool known = true, bool cancel = true)
{
    return TViewerPtr(new TProgressViewer(caption, known, cancel));
}

// Returns a copy, so the result outlives the temporary vector that Strings() hands over. A missing
// number gives nullopt, so a caller that dereferences at once relies on the line being there.
std::optional<TStringInfo> FindLine(const std::vector<TStringInfo>& lines, int lineNo)
{
    for (const TStringInfo& line : lines)
        if (line.LineNo == lineNo)
            return line;
    return std::nullopt;
}

// Keeps the order of the input and does not sort, so comparing the result checks the order of the
// lines as well as which ones exist.
std::vector<int> LineNumbers(const std::vector<TStringInfo>& lines)
{
    std::vector<int> numbers;
    for (const TStringInfo& line : lines)
        numbers.push_back(line.LineNo);
    return numbers;
}

TEST(ProgressLines, NewViewerHoldsTheDefaultLines)
{
    auto viewer = NewViewer(Ansi("Сравнение справочников товаров"));
    const auto lines = viewer->Strings();
    ASSERT_EQ(LineNumbers(lines), (std::vector<int>{-1, 0, 1000, 1001, 1002}));

    struct Case {
        int LineNo;
        std::string Text;
        int Size;
    };
    // Lists just what differs between the default lines. Alignment, wrapping, colour, style and
    // font name are the same for the five and are checked in the loop.
    const Case cases[] = {
        {-1, Ansi("Ваше приложение"), 12},
        {0, Ansi("Сравнение справочников товаров"), 14},
        {1000, " ", 8},
        {1001, Ansi("Выполняется длительная операция. Она может"), 10},
        {1002, Ansi("продлиться несколько минут. Пожалуйста, подождите!"), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.LineNo);
        std::optional<TStringInfo> line = FindLine(lines, c.LineNo);
        // Fatal on purpose: going on with an empty optional would be undefined behaviour in the
        // checks below.
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Text, c.Text);
        EXPECT_EQ(line->FontSize, c.Size);
        EXPECT_EQ(line->Alignment, taCenter);
        EXPECT_FALSE(line->WordWrap);
        EXPECT_EQ(line->FontColor, clBlack);
        EXPECT_EQ(line->FontStyle, fsBold);
        EXPECT_EQ(line->FontName, "MS Sans Serif");
    }
    EXPECT_EQ(viewer->Caption(), Ansi("Сравнение справочников товаров"));
}

TEST(ProgressLines, EmptyCaptionBecomesASingleSpace)
{
    auto viewer = NewViewer("");
    const auto lines = viewer->Strings();
    ASSERT_TRUE(FindLine(lines, 0));
    EXPECT_EQ(FindLine(lines, 0)->Text, " ");
    // The caption reads back as the stored space, not as the empty string that was given.
    EXPECT_EQ(viewer->Caption(), " ");
}

TEST(ProgressLines, LinesShowInTheOrderOfTheirNumbers)
{
    auto viewer = NewViewer();
    // The numbers go in out of order and on both sides of the default ones, so the list must be
    // sorted as signed numbers: -1000 comes before -5 and -1, and 5000 after 1002.
    viewer->SetString(10, "ten", taLeftJustify, false, clDefault, fsAllStyles, -1, "");
    viewer->SetString(-5, "minus five", taLeftJustify, false, clDefault, fsAllStyles, -1, "");
    viewer->SetString(3, "three", taLeftJustify, false, clDefault, fsAllStyles, -1, "");
    viewer->SetString(-1000, "top", taLeftJustify, false, clDefault, fsAllStyles, -1, "");
    viewer->SetString(5000, "bottom", taLeftJustify, false, clDefault, fsAllStyles, -1, "");
    EXPECT_EQ(LineNumbers(viewer->Strings()),
              (std::vector<int>{-1000, -5, -1, 0, 3, 10, 1000, 1001, 1002, 5000}));
}

TEST(ProgressLines, SetStringOnAnExistingNumberReplacesEveryAttribute)
{
    auto viewer = NewViewer();
    viewer->SetString(10, "first", taLeftJustify, false, clBlack, fsBold, 20, "Arial");
    // Differs from the first call in every argument but the number, so any attribute left over
    // from the first call would show.
    viewer->SetString(10, "second", taRightJustify, true, clGreen, fsItalic, 12, "Tahoma");
    const auto lines = viewer->Strings();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const TStringInfo& l) { return l.LineNo == 10; }),
              1);
    std::optional<TStringInfo> line = FindLine(lines, 10);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Text, "second");
    EXPECT_EQ(line->Alignment, taRightJustify);
    EXPECT_TRUE(line->WordWrap);
    EXPECT_EQ(line->FontColor, clGreen);
    EXPECT_EQ(line->FontStyle, fsItalic);
    EXPECT_EQ(line->FontSize, 12);
    EXPECT_EQ(line->FontName, "Tahoma");
}

// The unset marks take the viewer's fall-backs, then the module settings.
TEST(ProgressLines, UnsetAttributesFollowTheFallBackChain)
{
    struct Case {
        const char* Name;
        bool ViewerDefaults;
        TColor Color;
        TFontStyles Style;
        int Size;
        std::string FontName;
        TColor WantColor;
        TFontStyles WantStyle;
        int WantSize;
        std::string WantName;
    };
    // Each attribute falls back by itself: in the second row colour, style and size are given, and
    // just the empty font name is replaced. Style 0 there is a real value, no styles, and not the
    // unset mark, which is fsAllStyles.
    const Case cases[] = {
        {"all unset, module settings", false, clDefault, fsAllStyles, -1, "", clBlack, 0, 8,
         "MS Sans Serif"},
        {"the comparison's line 10", false, clGreen, 0, 12, "", clGreen, 0, 12, "MS Sans Serif"},
        {"all unset, viewer defaults", true, clDefault, fsAllStyles, -1, "", clRed, fsItalic, 20,
         "Arial"},
        {"given values win over defaults", true, clBlue, fsUnderline, 9, "Tahoma", clBlue,
         fsUnderline, 9, "Tahoma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto viewer = NewViewer();
        // Must come before SetString, which replaces the unset marks as it stores the line.
        // Strings() does no such replacing: a -1 stored through ChangeStringParams reads back as
        // -1.
        if (c.ViewerDefaults)
            viewer->SetDefaultFont(clRed, 20, fsItalic, "Arial");
        viewer->SetString(10, "x", taRightJustify, true, c.Color, c.Style, c.Size, c.FontName);
        const auto lines = viewer->Strings();
        std::optional<TStringInfo> line = FindLine(lines, 10);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->FontColor, c.WantColor);
        EXPECT_EQ(line->FontStyle, c.WantStyle);
        EXPECT_EQ(line->FontSize, c.WantSize);
        EXPECT_EQ(line->FontName, c.WantName);
        // Alignment and wrapping are the same in every row and come back as given, whichever
        // defaults are in force.
        EXPECT_EQ(line->Alignment, taRightJustify);
        EXPECT_TRUE(line->WordWrap);
    }
}

TEST(ProgressLines, ModuleSettingsAreTheLastFallBack)
{
    // The settings are shared by the whole program, so the guard takes them before the first
    // change. Declared ahead of the viewer, it is also destroyed after it.
    const TSettingsGuard settings(ProgressSettings());
    ProgressSettings().ProgressDefFontColor = clRed;
    ProgressSettings().ProgressDefFontSize = 11;
    ProgressSettings().ProgressDefFontStyle = fsStrikeOut;
    ProgressSettings().ProgressDefFontName = "Liberation Serif";
    // Built after the settings are changed, so the test does not depend on whether the viewer
    // reads them when it is built or when a line is set.
    auto viewer = NewViewer();
    viewer->SetString(10, "x", taLeftJustify, false, clDefault, fsAllStyles, -1, "");
    std::optional<TStringInfo> line = FindLine(viewer->Strings(), 10);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->FontColor, clRed);
    EXPECT_EQ(line->FontSize, 11);
    EXPECT_EQ(line->FontStyle, fsStrikeOut);
    EXPECT_EQ(line->FontName, "Liberation Serif");
}

// All four styles is the unset mark of SetString; only ChangeStringParams can store it.
TEST(ProgressLines, AllFourStylesOnlyThroughChangeStringParams)
{
    auto viewer = NewViewer();
    viewer->SetString(10, "x", taLeftJustify, false, clBlack, fsAllStyles, 8, "");
    // The mark was replaced by the module's default style, which is 0, and not stored as four
    // styles.
    EXPECT_EQ(FindLine(viewer->Strings(), 10)->FontStyle, 0);
    // 15 is the four style bits together, 1 + 2 + 4 + 8, the same number SetString takes as its
    // unset mark.
    viewer->ChangeStringParams(10, {spFontStyle}, {TVariant(15)});
    EXPECT_EQ(FindLine(viewer->Strings(), 10)->FontStyle, fsAllStyles);
}

TEST(ProgressLines, ChangeStringParamsConvertsEachValue)
{
    auto viewer = NewViewer();
    viewer->SetString(10, "x", taLeftJustify, false, clBlack, 0, 8, "Arial");
    // Codes and values pair up by position. The values come in other types than the attributes on
    // purpose: 42 becomes the text "42", the string "1" becomes taRightJustify and "14" the size
    // 14. Code 9 matches no attribute, so its value is passed over without failing the call.
    viewer->ChangeStringParams(10,
                               {spText, spAlignment, spWordWrap, spFontName, spFontSize,
                                spFontStyle, spFontColor, static_cast<TStringParam>(9)},
                               {TVariant(42), TVariant("1"), TVariant(true), TVariant("Tahoma"),
                                TVariant("14"), TVariant(std::int64_t{fsBold | fsUnderline}),
                                TVariant(0x0000FF), TVariant("anything")});
    std::optional<TStringInfo> line = FindLine(viewer->Strings(), 10);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Text, "42");
    EXPECT_EQ(line->Alignment, taRightJustify);
    EXPECT_TRUE(line->WordWrap);
    EXPECT_EQ(line->FontName, "Tahoma");
    EXPECT_EQ(line->FontSize, 14);
    EXPECT_EQ(line->FontStyle, fsBold | fsUnderline);
    EXPECT_EQ(line->FontColor, clRed);
    EXPECT_EQ(line->LineNo, 10);

    // No fall-back applies: an unset mark is stored as it is.
    viewer->ChangeStringParams(10, {spFontSize, spFontColor, spFontName},
                               {TVariant(-1), TVariant(static_cast<int>(clDefault)), TVariant("")});
    // The earlier result is a copy and does not follow the viewer, so the line has to be fetched
    // again.
    line = FindLine(viewer->Strings(), 10);
    EXPECT_EQ(line->FontSize, -1);
    EXPECT_EQ(line->FontColor, clDefault);
    EXPECT_EQ(line->FontName, "");
}

// Integer values go through a 32-bit Integer: a 64-bit value that fits is taken, a system
// colour among them when it comes as the signed number it is.
TEST(ProgressLines, ChangeStringParamsTakesA64BitIntegerThatFits)
{
    auto viewer = NewViewer();
    viewer->SetString(10, "x", taCenter, false, clBlack, 0, 8, "Arial");
    struct Case {
        std::int64_t Value;
        TColor Colour;
    };
    // -16777211 is 0xFF000005 read as a signed 32-bit number: 4278190085 - 4294967296. The last
    // row is the value of clDefault, which is stored as it is because no fall-back applies here.
    const Case cases[] = {{0x00FF00, 0x00FF00}, {-16777211, 0xFF000005}, {0x20000000, clDefault}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        // The rows share one line, and each colour differs from the one before it, so a call that
        // changed nothing would fail the check.
        viewer->ChangeStringParams(10, {spFontColor}, {TVariant(c.Value)});
        EXPECT_EQ(FindLine(viewer->Strings(), 10)->FontColor, c.Colour);
    }
}

TEST(ProgressLines, ChangeStringParamsWithNothingOrUnknownCodesChangesNothing)
{
    auto viewer = NewViewer();
    viewer->SetString(10, "x", taCenter, true, clGreen, fsItalic, 12, "Arial");
    const TStringInfo before = *FindLine(viewer->Strings(), 10);
    viewer->ChangeStringParams(10, {}, {});
    // "abc" does not convert to a number, yet the call must not throw: the value of an unknown
    // code is ignored.
    viewer->ChangeStringParams(10, {static_cast<TStringParam>(9)}, {TVariant("abc")});
    const TStringInfo after = *FindLine(viewer->Strings(), 10);
    EXPECT_EQ(after.Text, before.Text);
    EXPECT_EQ(after.Alignment, before.Alignment);
    EXPECT_EQ(after.WordWrap, before.WordWrap);
    EXPECT_EQ(after.FontColor, before.FontColor);
    EXPECT_EQ(after.FontStyle, before.FontStyle);
    EXPECT_EQ(after.FontSize, before.FontSize);
    EXPECT_EQ(after.FontName, before.FontName);
}

TEST(ProgressLines, ChangeStringParamsFailuresNameTheCauseAndLeaveTheLine)
{
    // The conversion's own message is taken from TVariant, so the table below fixes just the
    // prefix put before it and not the wording.
    std::string conversionMessage;
    try {
        (void)TVariant("abc").AsInteger();
    } catch (const Exception& e) {
        conversionMessage = e.Message();
    }
    // Without an exception above, the message would be empty and the conversion row would expect
    // the bare prefix.
    ASSERT_FALSE(conversionMessage.empty());

    const std::string prefix = "TProgressViewer.ChangeStringParams -> ";
    struct Case {
        const char* Name;
        int LineNo;
        std::vector<TStringParam> Params;
        std::vector<TVariant> Values;
        std::string Message;
    };
    // The rows also fix the order of the checks: the line is looked up first, even when both lists
    // are empty, then the lengths are compared, then the values converted. In the last two rows
    // the text "y" is good and the second value fails. The colour there is 4278190085 as a
    // positive number, above the Integer limit of 2147483647.
    const std::vector<Case> cases = {
        {"missing line",
         77,
         {spText},
         {TVariant("y")},
         prefix + Ansi("Строка с номером 77 не найдена!")},
        {"negative missing line", -3, {}, {}, prefix + Ansi("Строка с номером -3 не найдена!")},
        {"lists of different lengths",
         10,
         {spText, spFontSize},
         {TVariant("y")},
         prefix + Ansi("Количество параметров и соответствующих им значений не совпадают!")},
        {"missing line wins over the lengths",
         77,
         {spText, spFontSize},
         {TVariant("y")},
         prefix + Ansi("Строка с номером 77 не найдена!")},
        {"value that does not convert",
         10,
         {spText, spFontSize},
         {TVariant("y"), TVariant("abc")},
         prefix + conversionMessage},
        {"64-bit colour wider than an Integer",
         10,
         {spText, spFontColor},
         {TVariant("y"), TVariant(std::int64_t{0xFF000005})},
         prefix + "Overflow while converting variant of type (Int64) into type (Integer)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new viewer for each row, so that nothing a failed call might leave behind reaches the
        // next one.
        auto viewer = NewViewer();
        viewer->SetString(10, "x", taCenter, false, clBlack, 0, 8, "Arial");
        try {
            viewer->ChangeStringParams(c.LineNo, c.Params, c.Values);
            ADD_FAILURE() << "no exception";
        } catch (const EProgressCancelByUser&) {
            // Handlers are tried in order, so this one stands before the handler for
            // EProgressException to tell a cancel from a failed call.
            ADD_FAILURE() << "wrong class";
        } catch (const EProgressException& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        std::optional<TStringInfo> line = FindLine(viewer->Strings(), 10);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Text, "x"); // the first value of a failed call is not kept
        EXPECT_EQ(line->FontSize, 8);
    }
}

TEST(ProgressLines, SetCaptionChangesOnlyTheTitleText)
{
    auto viewer = NewViewer("first");
    // 20 is not the title's default size of 14, so a SetCaption that rebuilt the line from its
    // defaults would be noticed.
    viewer->ChangeStringParams(0, {spFontSize}, {TVariant(20)});
    viewer->SetCaption("second");
    std::optional<TStringInfo> line = FindLine(viewer->Strings(), 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Text, "second");
    EXPECT_EQ(line->FontSize, 20);
    EXPECT_EQ(line->FontStyle, fsBold);
    EXPECT_EQ(line->Alignment, taCenter);
    EXPECT_EQ(viewer->Caption(), "second");
}

TEST(ProgressLines, LayoutMeasuresEveryLine)
{
    auto viewer = NewViewer();
    // Heights are filled in by the viewer's layout, some time after the constructor returns. Each
    // try takes a new copy of the lines, and a height of 0 or less counts as not measured yet.
    ASSERT_TRUE(WaitFor([&] {
        for (const TStringInfo& line : viewer->Strings())
            if (line.Height <= 0)
                return false;
        return true;
    }));
    const auto lines = viewer->Strings();
    // Bigger type takes more height: the 14-point title against the 8-point spacer.
    EXPECT_GT(FindLine(lines, 0)->Height, FindLine(lines, 1000)->Height);
}

TEST(ProgressLifecycle, WindowlessViewerNeverCancelsAndStopsWhenAsked)
{
    auto viewer = NewViewer();
    EXPECT_EQ(viewer->WindowHandle(), 0u);
    viewer->SetPercent(42.9);
    EXPECT_EQ(viewer->Percent(), 42.9); // only a painted frame clamps it
    EXPECT_NO_THROW(viewer->CheckCancel());
    EXPECT_FALSE(viewer->Cancelled());

    // A weak pointer watches the viewer without keeping it alive, and can still be asked once the
    // viewer is gone.
    const std::weak_ptr<const void> lifetime = viewer->Lifetime();
    // Ownership is given up first, since a pointer that still owned the viewer would delete it a
    // second time. From here on the viewer must not be touched, just its lifetime.
    viewer.release()->Stop(); // it deletes itself
    EXPECT_TRUE(WaitFor([&] { return lifetime.expired(); }));
}

TEST(ProgressLifecycle, DeletingARunningViewerWaitsForItsThread)
{
    auto viewer = NewViewer();
    const std::weak_ptr<const void> lifetime = viewer->Lifetime();
    viewer.reset();
    // Checked at once, without WaitFor: unlike Stop, deleting returns when the viewer has already
    // gone.
    EXPECT_TRUE(lifetime.expired());
}

TEST(ProgressLifecycle, WorkProcedureRunsWithTheViewerOnAThreadOfItsOwn)
{
    // The flag and the thread id are captured by reference, so they are declared before the viewer
    // and outlive it.
    std::atomic<bool> done{false};
    std::thread::id workThread;
    // The procedure uses its parameter and not the outer variable, which may not be assigned yet
    // when the new thread starts.
    auto viewer = TViewerPtr(new TProgressViewer("Caption", true, false, [&](TProgressViewer& v) {
        workThread = std::this_thread::get_id();
        v.SetString(5, "from the work thread", taLeftJustify, false, clDefault, fsAllStyles, -1,
                    "");
        v.SetPercent(50);
        // Stored last: once the test sees the flag, the thread id, the line and the percentage
        // written before it can be read without a race.
        done.store(true);
    }));
    ASSERT_TRUE(WaitFor([&] { return done.load(); }));
    EXPECT_NE(workThread, std::this_thread::get_id());
    ASSERT_TRUE(FindLine(viewer->Strings(), 5));
    EXPECT_EQ(viewer->Percent(), 50);
}

TEST(ProgressLifecycle, FailingWorkProcedureIsReportedNowhere)
{
    std::atomic<bool> ran{false};
    auto viewer = TViewerPtr(new TProgressViewer("Caption", true, false, [&](TProgressViewer&) {
        // Set before the throw, as nothing after it would run.
        ran.store(true);
        throw EProgressException("work failed");
    }));
    ASSERT_TRUE(WaitFor([&] { return ran.load(); }));
    // The failure of the work does not come out in the owner's thread as an exception.
    EXPECT_NO_THROW(viewer->CheckCancel());
    const std::weak_ptr<const void> lifetime = viewer->Lifetime();
    viewer.release()->Stop();
    EXPECT_TRUE(WaitFor([&] { return lifetime.expired(); }));
}

// The owner and a work procedure change the lines and the progress while the viewer lays them
// out: what ThreadSanitizer watches.
TEST(ProgressLifecycle, OwnerAndWorkThreadShareTheViewer)
{
    std::atomic<bool> workDone{false};
    auto viewer = TViewerPtr(new TProgressViewer("Caption", true, true, [&](TProgressViewer& v) {
        for (int i = 0; i < 300; ++i) {
            v.SetString(20, "work " + std::to_string(i), taLeftJustify, true, clDefault,
                        fsAllStyles, -1, "");
            v.SetPercent(i / 3.0);
            v.CheckCancel();
        }
        workDone.store(true);
    }));
    for (int i = 0; i < 300; ++i) {
        viewer->SetString(10, "owner " + std::to_string(i), taRightJustify, true, clGreen, 0, 12,
                          "");
        viewer->ChangeStringParams(10, {spFontSize}, {TVariant(10 + i % 5)});
        viewer->SetCaption("caption " + std::to_string(i));
        // Goes up to 299, as the setter keeps a value beyond 100 without complaint.
        viewer->SetPercent(i);
        viewer->CheckCancel();
        if (i % 50 == 0)
            std::this_thread::yield();
    }
    ASSERT_TRUE(WaitFor([&] { return workDone.load(); }));
    const auto lines = viewer->Strings();
    EXPECT_EQ(FindLine(lines, 10)->Text, "owner 299");
    EXPECT_EQ(FindLine(lines, 20)->Text, "work 299");
    EXPECT_EQ(FindLine(lines, 0)->Text, "caption 299");
}

} // namespace
} // namespace parivox
