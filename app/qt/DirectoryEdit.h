#pragma once
// A folder edit: a line edit with a browse button inside its right end. The button opens a
// folder dialog; when the dialog closes, OnAfterDialog receives the chosen folder and
// whether the user confirmed. The handler decides what happens to the text.

#include <QLineEdit>
#include <QString>

#include <functional>

class QAction;

namespace parivox {

class TDirectoryEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget* parent = nullptr);

    // Where the dialog starts when the edit is empty.
    QString InitialDir;
    // `name` holds the chosen folder (the edit's text when cancelled), `action` the confirmation.
    std::function<void(QString& name, bool& action)> OnAfterDialog;
    // The folder dialog; returns an empty string when cancelled. Replaceable for tests.
    std::function<QString(QWidget* parent, const QString& startDir)> BrowseForFolder;

    QAction* BrowseAction() const { return FBrowseAction; }
    // The folder the dialog starts at: InitialDir when the edit is empty, else the edit's
    // folder; the home folder when that one does not exist.
    QString DialogStartDir() const;
    // Runs the dialog and raises OnAfterDialog.
    void Browse();

private:
    QAction* FBrowseAction;
};

} // namespace parivox
