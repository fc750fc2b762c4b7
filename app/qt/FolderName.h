#pragma once
// Folder and file names between the window's texts and the system's bytes. A name is kept
// as the bytes the system gave; the window shows it as FileNameToUtf8 reads it. Qt's own
// texts for a name that is not UTF-8 (a file dialog's answer) cannot be encoded back, so a
// text is matched against the folder's entries as well.

#include <QByteArray>
#include <QString>

namespace parivox {

// The text the window shows for a name's bytes.
QString ShownFileName(const QByteArray& bytes);

// The bytes of the folder `text` names: each part that is no entry by its UTF-8 bytes is
// looked up among its parent's entries, as Qt or this window shows them; a part found in
// neither way stays as encoded.
QByteArray FolderBytesOf(const QString& text);

} // namespace parivox
