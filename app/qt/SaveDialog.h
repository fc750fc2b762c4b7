#pragma once
// The report's file-save dialog. It lives as long as the window and keeps the chosen file,
// so the next save starts from it.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace parivox {

class TSaveDialog {
public:
    explicit TSaveDialog(QWidget* parent);

    QString Title;
    // The name offered; after a confirmed dialog, the full path of the chosen file.
    QString FileName;
    // Where the dialog starts while FileName names no folder; the home folder when it
    // does not exist.
    QString InitialDir;
    QStringList Filters;
    QString DefaultSuffix;

    // Replaces the modal dialog (tests): gets the dialog, may set FileName, returns whether
    // the user confirmed.
    std::function<bool(TSaveDialog&)> ExecuteHook;

    // Runs the dialog; true when the user confirmed a file, which is then in FileName.
    bool Execute();
    // The folder the dialog opens in.
    QString StartDir() const;

private:
    QWidget* FParent;
};

} // namespace parivox
