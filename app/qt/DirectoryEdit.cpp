/*
 * Opens a folder dialog from the edit's trailing button and hands the outcome to OnAfterDialog;
 * the edit's own text is never written here.
 */
#include "app/qt/DirectoryEdit.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QStyle>

namespace parivox {

TDirectoryEdit::TDirectoryEdit(QWidget* parent)
    : QLineEdit(parent), BrowseForFolder([](QWidget* dialogParent, const QString& startDir) {
          return QFileDialog::getExistingDirectory(dialogParent, QString(), startDir);
      }),
      FBrowseAction(addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), TrailingPosition))
{
    FBrowseAction->setObjectName(QStringLiteral("DirectoryEdit1Browse"));
    connect(FBrowseAction, &QAction::triggered, this, [this] { Browse(); });
}

QString TDirectoryEdit::DialogStartDir() const
{
    const QString start = text().isEmpty() ? InitialDir : text();
    if (!start.isEmpty() && QDir(start).exists())
        return start;
    // The user's own folders are nearer to the exports than the root is.
    return QDir::homePath();
}

void TDirectoryEdit::Browse()
{
    const QString chosen
        = BrowseForFolder ? BrowseForFolder(window(), DialogStartDir()) : QString();
    bool action = !chosen.isEmpty();
    // A cancel also reaches the handler, with the edit's present text and action false. Both are
    // locals passed by reference, so whatever the handler writes into them is dropped on return.
    QString name = action ? QDir::toNativeSeparators(chosen) : text();
    if (OnAfterDialog)
        OnAfterDialog(name, action);
}

} // namespace parivox
