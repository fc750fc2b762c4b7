#pragma once
// Small helpers the window's tests share: texts as Qt takes them, a list's items, a file's
// bytes.

#include "platform/Utf8Path.h"

#include <QListWidget>
#include <QString>
#include <QStringList>

#include <fstream>
#include <iterator>
#include <string>

namespace parivox::test {

inline QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

inline QStringList Items(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(Utf8Path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(Utf8Path(path), std::ios::binary) << bytes;
}

} // namespace parivox::test
