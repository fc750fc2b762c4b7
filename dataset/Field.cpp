/*
 * Turns the raw value of a dataset's active record into text, numbers, truth values, dates and
 * variants, and back again. Public reads and writes are thin non-virtual calls to protected
 * virtual conversions, which the field classes override for the types they support and which
 * otherwise throw. Both directions end in ReadValue and WriteValue, which pass a small typed area,
 * or a null pointer, to the dataset the field is bound to. Field definitions are kept in a
 * separate list searched by name, and a factory at the end picks the field class for a type code.
 */
#include "dataset/Field.h"

#include "dataset/Conversions.h"
#include "dataset/DataSet.h"
#include "dataset/ValueArea.h"
#include "platform/AnsiText.h"
#include "platform/Exception.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace parivox {

namespace {

const char* const SFieldAccessError = "Cannot access field '%s' as type %s";
const char* const SInvalidBoolValue = "'%s' is not a valid boolean value for field '%s'";

// Formats without a temporary string, so `out` can keep its capacity. The buffer cannot run short:
// the longest 32-bit value, -2147483648, takes 11 characters. to_chars writes no closing NUL,
// hence the end pointer.
void AssignInteger(std::string& out, int value)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.assign(digits, result.ptr);
}

} // namespace

const char* FieldTypeName(TFieldType type) noexcept
{
    switch (type) {
    case ftString:
        return "String";
    case ftInteger:
        return "Integer";
    case ftBoolean:
        return "Boolean";
    case ftFloat:
        return "Float";
    case ftDate:
        return "Date";
    case ftBlob:
        return "Blob";
    case ftMemo:
        return "Memo";
    case ftDBaseOle:
        return "DBaseOle";
    // Listed without a default label, so a code outside the enumeration also falls through to
    // "Unknown".
    case ftUnknown:
        break;
    }
    return "Unknown";
}

// --- definitions ------------------------------------------------------------------------

TFieldDef::TFieldDef(std::string name, TFieldType dataType, int size, bool required, int fieldNo)
    : FName(std::move(name)), FDataType(dataType), FSize(size), FRequired(required),
      FFieldNo(fieldNo)
{
}

// The returned reference points into the vector, so a later Add may invalidate it through
// reallocation, and Clear does so as well.
TFieldDef& TFieldDefs::Add(std::string name, TFieldType dataType, int size, bool required,
                           int fieldNo)
{
    FItems.emplace_back(std::move(name), dataType, size, required, fieldNo);
    return FItems.back();
}

// A linear search in which the first match wins; a later definition with the same name, or one
// differing only in case, is not reached by name.
int TFieldDefs::IndexOf(std::string_view name) const noexcept
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (AnsiSameText(FItems[i].Name(), name))
            return static_cast<int>(i);
    return -1;
}

// The pointer refers to an element of the list and lasts only until the list is changed.
const TFieldDef* TFieldDefs::Find(std::string_view name) const noexcept
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &FItems[static_cast<std::size_t>(index)];
}

// --- TField -----------------------------------------------------------------------------

TField::TField(TFieldType dataType, int size) : FDataType(dataType), FSize(size) {}

void TField::SetFieldName(std::string name)
{
    FFieldName = std::move(name);
}

void TField::SetFieldKind(TFieldKind kind)
{
    FFieldKind = kind;
}

// For a string field this also changes DataSize, and with it the room a caller must provide for a
// read.
void TField::SetSize(int size)
{
    FSize = size;
}

int TField::DataSize() const noexcept
{
    switch (FDataType) {
    case ftString:
        // One byte more for the closing NUL: a size of 20 needs an area of 21 bytes.
        return FSize + 1;
    case ftFloat:
        return static_cast<int>(sizeof(double));
    case ftBoolean:
        return static_cast<int>(sizeof(TBooleanValue));
    // Integers, day counts and the block numbers of memo and blob fields all take four bytes.
    default:
        return static_cast<int>(sizeof(std::int32_t));
    }
}

// An unbound field answers false, just like one without a value, so reading it gives the null
// result instead of an error. Writing is stricter and throws.
bool TField::ReadValue(void* value) const
{
    return FDataSet && FDataSet->ReadFieldValue(*this, value);
}

void TField::WriteValue(const void* value)
{
    if (!FDataSet)
        throw EDatabaseError(FormatStr("Field '%s' has no dataset", FFieldName.c_str()));
    // The state check has to come before the store, so that a dataset that is not editing is
    // refused before its record is touched.
    FDataSet->CheckEditing();
    FDataSet->StoreFieldValue(*this, value);
}

// `typeName` is the type the caller asked for, not the field's own. Because this never returns,
// the value-returning defaults below need no return statement.
void TField::AccessError(const char* typeName) const
{
    throw EDatabaseError(FormatStr(SFieldAccessError, FFieldName.c_str(), typeName));
}

bool TField::IsNull() const
{
    // A null area asks only whether a value exists, so nothing is decoded.
    return !ReadValue(nullptr);
}

std::string TField::ValueText() const
{
    return GetAsText();
}

int TField::ValueInteger() const
{
    return GetAsInteger();
}

bool TField::ValueBoolean() const
{
    return GetAsBoolean();
}

double TField::ValueFloat() const
{
    return GetAsFloat();
}

TDateTime TField::ValueDate() const
{
    return GetAsDate();
}

TVariant TField::Value() const
{
    return GetAsVariant();
}

// The general version asks the dataset twice, once for null and once for the text. String and
// integer fields override it with a single read.
bool TField::ReadText(std::string& out) const
{
    if (IsNull()) {
        out.clear();
        return false;
    }
    out = GetAsText();
    return true;
}

void TField::Clear()
{
    // The null pointer marks "no value", which is distinct from storing 0, false or an empty text.
    WriteValue(nullptr);
}

void TField::SetValueText(std::string_view text)
{
    SetAsText(text);
}

void TField::SetValueInteger(int value)
{
    SetAsInteger(value);
}

void TField::SetValueBoolean(bool value)
{
    SetAsBoolean(value);
}

void TField::SetValueFloat(double value)
{
    SetAsFloat(value);
}

void TField::SetValueDate(TDateTime value)
{
    SetAsDate(value);
}

void TField::SetValue(const TVariant& value)
{
    // Tested first so that a variant without a value clears a field of any type and never reaches
    // a conversion.
    if (value.IsNull() || value.IsEmpty()) {
        Clear();
        return;
    }
    // A text is read as the field reads text (a date in the short date format, say).
    if (value.VarType() == TVarType::String) {
        SetAsText(value.AsString());
        return;
    }
    switch (FDataType) {
    case ftInteger:
        SetAsInteger(value.AsInteger());
        break;
    case ftFloat:
        SetAsFloat(value.AsFloat());
        break;
    case ftBoolean:
        SetAsBoolean(value.AsBoolean());
        break;
    case ftDate:
        SetAsDate(value.AsDateTime());
        break;
    // String fields end here, and so do memo and blob fields, which do not override SetAsText and
    // therefore throw.
    default:
        SetAsText(value.AsString());
        break;
    }
}

// From here to SetAsDate are the defaults for conversions a class does not offer. They throw
// without looking at the value, so asking an integer field for a date fails even when the field is
// null.
std::string TField::GetAsText() const
{
    AccessError("String");
}

int TField::GetAsInteger() const
{
    AccessError("Integer");
}

bool TField::GetAsBoolean() const
{
    AccessError("Boolean");
}

double TField::GetAsFloat() const
{
    AccessError("Float");
}

TDateTime TField::GetAsDate() const
{
    AccessError("DateTime");
}

TVariant TField::GetAsVariant() const
{
    AccessError("Variant");
}

void TField::SetAsText(std::string_view)
{
    AccessError("String");
}

void TField::SetAsInteger(int)
{
    AccessError("Integer");
}

void TField::SetAsBoolean(bool)
{
    AccessError("Boolean");
}

void TField::SetAsFloat(double)
{
    AccessError("Float");
}

void TField::SetAsDate(TDateTime)
{
    AccessError("DateTime");
}

// --- TStringField -----------------------------------------------------------------------

bool TStringField::ReadText(std::string& out) const
{
    return ReadValueText(out);
}

std::string TStringField::GetAsText() const
{
    std::string text;
    ReadText(text);
    return text;
}

int TStringField::GetAsInteger() const
{
    std::string text;
    // Null is answered before parsing, so StrToInt is not handed the empty text of a missing
    // value.
    if (!ReadText(text))
        return 0;
    return StrToInt(text);
}

bool TStringField::GetAsBoolean() const
{
    std::string text;
    ReadText(text);
    // Only the first character counts: "Yes" and "true" are true, while "1", " T" and an empty or
    // missing text are false. No text raises an error here.
    return !text.empty() && (text[0] == 'T' || text[0] == 't' || text[0] == 'Y' || text[0] == 'y');
}

double TStringField::GetAsFloat() const
{
    std::string text;
    if (!ReadText(text))
        return 0;
    return StrToFloat(text);
}

TDateTime TStringField::GetAsDate() const
{
    std::string text;
    if (!ReadText(text))
        return 0;
    return StrToDate(text);
}

TVariant TStringField::GetAsVariant() const
{
    std::string text;
    if (!ReadText(text))
        return TVariant::Null();
    return TVariant(std::move(text));
}

void TStringField::SetAsText(std::string_view text)
{
    // A string_view need not end in a NUL, but the string area must, hence the copy. An empty text
    // is stored as an empty string and not as a null pointer, unlike in the integer, float,
    // boolean and date fields.
    std::string value(text);
    WriteValue(value.c_str());
}

void TStringField::SetAsInteger(int value)
{
    SetAsText(std::to_string(value));
}

void TStringField::SetAsBoolean(bool value)
{
    // Both words read back correctly through GetAsBoolean, which looks at the first letter.
    SetAsText(value ? "True" : "False");
}

void TStringField::SetAsFloat(double value)
{
    SetAsText(FloatToStr(value));
}

void TStringField::SetAsDate(TDateTime value)
{
    SetAsText(DateToStr(value));
}

// --- TIntegerField ----------------------------------------------------------------------

bool TIntegerField::ReadText(std::string& out) const
{
    // One read yields both the null answer and the value.
    const auto value = ReadAs<TIntegerValue>();
    if (!value) {
        out.clear();
        return false;
    }
    AssignInteger(out, *value);
    return true;
}

std::string TIntegerField::GetAsText() const
{
    std::string text;
    ReadText(text);
    return text;
}

int TIntegerField::GetAsInteger() const
{
    // Null and a stored 0 look the same here; IsNull or the variant tells them apart.
    return ReadAs<TIntegerValue>().value_or(0);
}

double TIntegerField::GetAsFloat() const
{
    return GetAsInteger();
}

TVariant TIntegerField::GetAsVariant() const
{
    const auto value = ReadAs<TIntegerValue>();
    return value ? TVariant(static_cast<int>(*value)) : TVariant::Null();
}

void TIntegerField::SetAsText(std::string_view text)
{
    // Empty text means no value, so it clears the field instead of going to the number parser.
    if (text.empty())
        Clear();
    else
        SetAsInteger(StrToInt(text));
}

void TIntegerField::SetAsInteger(int value)
{
    // The area must have exactly the stored type, so the value is copied to a TIntegerValue whose
    // address is passed on. That address is valid only during the call.
    const TIntegerValue stored = value;
    WriteValue(&stored);
}

void TIntegerField::SetAsFloat(double value)
{
    SetAsInteger(RoundToInt(value));
}

// --- TFloatField ------------------------------------------------------------------------

std::string TFloatField::GetAsText() const
{
    const auto value = ReadAs<double>();
    return value ? FloatToStr(*value) : std::string();
}

int TFloatField::GetAsInteger() const
{
    const auto value = ReadAs<double>();
    // The fraction is rounded away by RoundToInt, not cut off by a cast.
    return value ? RoundToInt(*value) : 0;
}

double TFloatField::GetAsFloat() const
{
    return ReadAs<double>().value_or(0.0);
}

TVariant TFloatField::GetAsVariant() const
{
    const auto value = ReadAs<double>();
    return value ? TVariant(*value) : TVariant::Null();
}

void TFloatField::SetAsText(std::string_view text)
{
    if (text.empty())
        Clear();
    else
        SetAsFloat(StrToFloat(text));
}

void TFloatField::SetAsInteger(int value)
{
    SetAsFloat(value);
}

void TFloatField::SetAsFloat(double value)
{
    WriteValue(&value);
}

// --- TBooleanField ----------------------------------------------------------------------

std::string TBooleanField::GetAsText() const
{
    const auto value = ReadAs<TBooleanValue>();
    if (!value)
        return {};
    // Any nonzero value counts as true, although SetAsBoolean writes only -1.
    return *value != 0 ? "True" : "False";
}

bool TBooleanField::GetAsBoolean() const
{
    return ReadAs<TBooleanValue>().value_or(0) != 0;
}

TVariant TBooleanField::GetAsVariant() const
{
    const auto value = ReadAs<TBooleanValue>();
    return value ? TVariant(*value != 0) : TVariant::Null();
}

void TBooleanField::SetAsText(std::string_view text)
{
    // A text is taken when it begins one of the two display texts, ignoring case.
    if (text.empty()) {
        Clear();
        return;
    }
    // "f", "FAL" and "false" all match "False", whereas "Falsey" is too long. "Yes" is refused
    // here, though a string field would read it as true. The two words differ in their first
    // letter, so no text can match both.
    auto begins = [&](std::string_view word) {
        return text.size() <= word.size() && AnsiSameText(word.substr(0, text.size()), text);
    };
    if (begins("False"))
        SetAsBoolean(false);
    else if (begins("True"))
        SetAsBoolean(true);
    else
        throw EDatabaseError(
            FormatStr(SInvalidBoolValue, std::string(text).c_str(), FieldName().c_str()));
}

void TBooleanField::SetAsBoolean(bool value)
{
    const TBooleanValue stored = value ? -1 : 0;
    WriteValue(&stored);
}

// --- TDateField -------------------------------------------------------------------------

TDateTime TDateField::GetAsDate() const
{
    const auto days = ReadAs<TDateValue>();
    // A null date gives 0.0, which as a number cannot be told from a real date with that value.
    return days ? TimeStampDateToDateTime(*days) : 0.0;
}

std::string TDateField::GetAsText() const
{
    const auto days = ReadAs<TDateValue>();
    return days ? DateToStr(TimeStampDateToDateTime(*days)) : std::string();
}

double TDateField::GetAsFloat() const
{
    return GetAsDate();
}

TVariant TDateField::GetAsVariant() const
{
    const auto days = ReadAs<TDateValue>();
    return days ? TVariant::FromDate(TimeStampDateToDateTime(*days)) : TVariant::Null();
}

void TDateField::SetAsText(std::string_view text)
{
    if (text.empty())
        Clear();
    else
        SetAsDate(StrToDate(text));
}

void TDateField::SetAsFloat(double value)
{
    SetAsDate(value);
}

void TDateField::SetAsDate(TDateTime value)
{
    // The area holds a whole number of days, so a time of day in `value` is not kept.
    const TDateValue days = DateTimeToTimeStampDate(value);
    WriteValue(&days);
}

// --- TBlobField -------------------------------------------------------------------------

std::string TBlobField::GetAsText() const
{
    // Empty whether or not the column holds something, and without asking the dataset; use IsNull
    // to find out.
    return {};
}

TVariant TBlobField::GetAsVariant() const
{
    if (IsNull())
        return TVariant::Null();
    // An empty string instead of Null tells the caller that the column does hold something.
    return TVariant(std::string());
}

// The caller owns the new field, which is not yet bound to a dataset. `size` matters only for
// string, memo and blob types; the others fix theirs at 0.
std::unique_ptr<TField> CreateFieldForType(TFieldType dataType, int size)
{
    switch (dataType) {
    case ftString:
        return std::make_unique<TStringField>(size);
    case ftInteger:
        return std::make_unique<TIntegerField>();
    case ftFloat:
        return std::make_unique<TFloatField>();
    case ftDate:
        return std::make_unique<TDateField>();
    case ftBoolean:
        return std::make_unique<TBooleanField>();
    case ftMemo:
        return std::make_unique<TMemoField>(size);
    case ftBlob:
    case ftDBaseOle:
        // Both types share one class, so the type code is passed along to keep DataType correct.
        return std::make_unique<TBlobField>(dataType, size);
    case ftUnknown:
        break;
    }
    // Unknown types yield no field, so the result must be tested before use.
    return nullptr;
}

} // namespace parivox
