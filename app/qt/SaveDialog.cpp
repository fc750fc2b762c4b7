#include "app/qt/SaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace parivox {

TSaveDialog::TSaveDialog(QWidget* parent) : FParent(parent) {}

QString TSaveDialog::StartDir() const
{
    const QFileInfo chosen(FileName);
    if (chosen.isAbsolute() && chosen.dir().exists())
        return chosen.absolutePath();
    if (!InitialDir.isEmpty() && QDir(InitialDir).exists())
        return InitialDir;
    return QDir::homePath();
}

bool TSaveDialog::Execute()
{
    if (ExecuteHook)
        return ExecuteHook(*this);

    QFileDialog dialog(FParent, Title, StartDir());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(Filters);
    dialog.setDefaultSuffix(DefaultSuffix);
    // A name typed without its extension gets the one of the type chosen ("*.xlsx" -> xlsx);
    // "*.*" adds none.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            const qsizetype dot = filter.lastIndexOf(QStringLiteral("*."));
            const QString suffix = dot < 0 ? QString() : filter.mid(dot + 2).chopped(1);
            dialog.setDefaultSuffix(suffix == QStringLiteral("*") ? QString() : suffix);
        });
    // Overwrite confirmation is on: QFileDialog asks unless DontConfirmOverwrite is set.
    dialog.selectFile(QFileInfo(FileName).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

} // namespace parivox
