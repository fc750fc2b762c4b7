#pragma once
// Field definitions and the field objects of a dataset.
//
// A TFieldDef describes a column as the dataset's driver reports it; a TField is the object
// users read values through. A field holds no value of its own: every read asks its dataset
// (TDataSet::ReadFieldValue) to decode the value of the active record into a small value
// area on the caller's stack, so reading allocates nothing unless the caller asks for a
// std::string it does not own. Conversions between types are listed in docs/conversions.md.

#include "dataset/FieldType.h"
#include "platform/Regional.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parivox {

class TDataSet;

// Type name as the framework's messages spell it ("String", "Integer", ...).
const char* FieldTypeName(TFieldType type) noexcept;

class TFieldDef {
public:
    TFieldDef(std::string name, TFieldType dataType, int size, bool required, int fieldNo);

    const std::string& Name() const noexcept { return FName; }
    TFieldType DataType() const noexcept { return FDataType; }
    int Size() const noexcept { return FSize; }
    bool Required() const noexcept { return FRequired; }
    int FieldNo() const noexcept { return FFieldNo; }

private:
    std::string FName;
    TFieldType FDataType;
    int FSize;
    bool FRequired;
    int FFieldNo;
};

class TFieldDefs {
public:
    void Clear() noexcept { FItems.clear(); }
    TFieldDef& Add(std::string name, TFieldType dataType, int size, bool required, int fieldNo);

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    const TFieldDef& operator[](int index) const
    {
        return FItems.at(static_cast<std::size_t>(index));
    }
    // Names compare ignoring letter case; -1 / nullptr when absent.
    int IndexOf(std::string_view name) const noexcept;
    const TFieldDef* Find(std::string_view name) const noexcept;

private:
    std::vector<TFieldDef> FItems;
};

enum class TFieldKind { fkData, fkCalculated };

class TField {
public:
    virtual ~TField() = default;
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet* DataSet() const noexcept { return FDataSet; }
    const std::string& FieldName() const noexcept { return FFieldName; }
    void SetFieldName(std::string name);
    TFieldType DataType() const noexcept { return FDataType; }
    TFieldKind FieldKind() const noexcept { return FFieldKind; }
    void SetFieldKind(TFieldKind kind);
    bool Calculated() const noexcept { return FFieldKind == TFieldKind::fkCalculated; }
    // Position of the column in the driver's definitions, counted from 1; 0 while unbound,
    // -1 for calculated fields, which the driver does not know.
    int FieldNo() const noexcept { return FFieldNo; }
    // Characters for text and memo fields, 0 for the others.
    int Size() const noexcept { return FSize; }
    void SetSize(int size);
    // Bytes of the value area a read of this field fills.
    int DataSize() const noexcept;

    // Reads of the active record. A field with no value reads as empty text, 0 or false.
    bool IsNull() const;
    std::string ValueText() const;
    int ValueInteger() const;
    bool ValueBoolean() const;
    double ValueFloat() const;
    TDateTime ValueDate() const;
    TVariant Value() const;
    // The text of the value into `out`, reusing its capacity; false (and `out` empty) when
    // the field has no value. For text fields this is the allocation-free read.
    virtual bool ReadText(std::string& out) const;

    // Writes into the active record; the dataset must be editing or inserting.
    void Clear();
    void SetValueText(std::string_view text);
    void SetValueInteger(int value);
    void SetValueBoolean(bool value);
    void SetValueFloat(double value);
    void SetValueDate(TDateTime value);
    // A text variant as SetValueText; others by the field's type, as text, integer, float,
    // truth or date; Null and Empty clear the field.
    void SetValue(const TVariant& value);

    // Called after the field's value changed in the record being edited.
    std::function<void(TField&)> OnChange;

protected:
    TField(TFieldType dataType, int size);

    // The raw read and write through the dataset. `value` may be null: then the read only
    // answers whether the field has a value.
    bool ReadValue(void* value) const;
    void WriteValue(const void* value);
    // A text value straight into `out` (the dataset's in-place path for text fields).
    inline bool ReadValueText(std::string& out) const;
    // The value read into an area of type T (see dataset/ValueArea.h); none when the field
    // has no value.
    template <typename T>
    std::optional<T> ReadAs() const
    {
        T value{};
        if (!ReadValue(&value))
            return std::nullopt;
        return value;
    }

    [[noreturn]] void AccessError(const char* typeName) const;

    virtual std::string GetAsText() const;
    virtual int GetAsInteger() const;
    virtual bool GetAsBoolean() const;
    virtual double GetAsFloat() const;
    virtual TDateTime GetAsDate() const;
    virtual TVariant GetAsVariant() const;
    virtual void SetAsText(std::string_view text);
    virtual void SetAsInteger(int value);
    virtual void SetAsBoolean(bool value);
    virtual void SetAsFloat(double value);
    virtual void SetAsDate(TDateTime value);

private:
    friend class TDataSet;

    TDataSet* FDataSet = nullptr;
    std::string FFieldName;
    TFieldType FDataType;
    TFieldKind FFieldKind = TFieldKind::fkData;
    int FFieldNo = 0;
    int FSize;
};

class TStringField : public TField {
public:
    explicit TStringField(int size = 20) : TField(ftString, size) {}
    bool ReadText(std::string& out) const override;

protected:
    std::string GetAsText() const override;
    int GetAsInteger() const override;
    bool GetAsBoolean() const override;
    double GetAsFloat() const override;
    TDateTime GetAsDate() const override;
    TVariant GetAsVariant() const override;
    void SetAsText(std::string_view text) override;
    void SetAsInteger(int value) override;
    void SetAsBoolean(bool value) override;
    void SetAsFloat(double value) override;
    void SetAsDate(TDateTime value) override;
};

class TIntegerField : public TField {
public:
    TIntegerField() : TField(ftInteger, 0) {}
    bool ReadText(std::string& out) const override;

protected:
    std::string GetAsText() const override;
    int GetAsInteger() const override;
    double GetAsFloat() const override;
    TVariant GetAsVariant() const override;
    void SetAsText(std::string_view text) override;
    void SetAsInteger(int value) override;
    void SetAsFloat(double value) override;
};

class TFloatField : public TField {
public:
    TFloatField() : TField(ftFloat, 0) {}

protected:
    std::string GetAsText() const override;
    int GetAsInteger() const override;
    double GetAsFloat() const override;
    TVariant GetAsVariant() const override;
    void SetAsText(std::string_view text) override;
    void SetAsInteger(int value) override;
    void SetAsFloat(double value) override;
};

class TBooleanField : public TField {
public:
    TBooleanField() : TField(ftBoolean, 0) {}

protected:
    std::string GetAsText() const override;
    bool GetAsBoolean() const override;
    TVariant GetAsVariant() const override;
    void SetAsText(std::string_view text) override;
    void SetAsBoolean(bool value) override;
};

class TDateField : public TField {
public:
    TDateField() : TField(ftDate, 0) {}

protected:
    std::string GetAsText() const override;
    double GetAsFloat() const override;
    TDateTime GetAsDate() const override;
    TVariant GetAsVariant() const override;
    void SetAsText(std::string_view text) override;
    void SetAsFloat(double value) override;
    void SetAsDate(TDateTime value) override;
};

// Blob, memo and OLE columns: the driver reports whether they hold something but serves no
// content, so their text is empty.
class TBlobField : public TField {
public:
    // ftBlob or ftDBaseOle.
    explicit TBlobField(TFieldType dataType = ftBlob, int size = 0) : TField(dataType, size) {}

protected:
    std::string GetAsText() const override;
    TVariant GetAsVariant() const override;
};

class TMemoField : public TBlobField {
public:
    explicit TMemoField(int size = 0) : TBlobField(ftMemo, size) {}
};

// The field object the framework makes for a definition of `dataType`.
std::unique_ptr<TField> CreateFieldForType(TFieldType dataType, int size);

} // namespace parivox
