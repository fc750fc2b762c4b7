/*
 * Lays out the window from the design constants and joins its controls to FLogic. Clicks, the
 * folder dialog and drops end in calls on FLogic, while methods such as Folder, TickedFiles and
 * ShowReport read or fill the controls with plain std::string values. Folder and file names travel
 * as the system's bytes, and the decoded text is for display, so a name that is not UTF-8 can
 * still be opened. The constructor registers the fonts, creates the controls and sets the folder,
 * in that order, before FormCreate asks for the first refresh. RunWindow prepares the application,
 * works out the start folder and file, and runs the event loop.
 */
#include "app/qt/Unit1.h"

#include "app/form/FormDesign.h"
#include "app/form/ViewerProgressSink.h"
#include "app/qt/DirectoryEdit.h"
#include "app/qt/ErrorBox.h"
#include "app/qt/FolderName.h"
#include "app/qt/MemoText.h"
#include "app/qt/QtTranslations.h"
#include "app/qt/SaveDialog.h"
#include "app/qt/WindowFonts.h"
#include "platform/CodePage.h"
#include "platform/FileNameText.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace parivox {

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

constexpr QRect Rect(design::TRect r)
{
    return {r.Left, r.Top, r.Width, r.Height};
}

// The window is laid out for this client size; anchored controls follow the difference.
constexpr int DesignWidth = design::Width;
constexpr int DesignHeight = design::Height;
constexpr QRect Memo1Design = Rect(design::Memo1);
constexpr QRect Button2Design = Rect(design::Button2);
constexpr QRect Button3Design = Rect(design::Button3);

// Rows of the file list are 16 pixels high, as laid out.
class TFixedHeightDelegate : public QStyledItemDelegate {
public:
    TFixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), FHeight(height)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still follows the item's text, so a long name can be scrolled to; only the
        // height is fixed.
        return {QStyledItemDelegate::sizeHint(option, index).width(), FHeight};
    }

private:
    int FHeight;
};

// Returns the pointer with its own type, so a control is created, named and placed in one
// expression. Ownership stays with the parent given to the widget's constructor.
template <class TWidget>
TWidget* Place(TWidget* widget, const char* name, QRect geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const QString& text)
{
    auto* label = Place(new QLabel(text, parent), name, geometry);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // as such.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A listed file's name as the folder gave it: names that are not UTF-8 show decoded the
// way file dialogs show them, but are opened by their own bytes.
constexpr int FileNameRole = Qt::UserRole;

// The settings key of the folder of the last comparison run.
const QString LastFolderKey = QStringLiteral("LastFolder");

// The error_code overload makes a missing or unreadable path answer false instead of throwing into
// an event handler.
bool IsFolder(const QByteArray& path)
{
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(path.toStdString()), error);
}

// The folder a drop carries, as the system's bytes, or nothing when it carries anything
// else. The address keeps a name that is no UTF-8 percent-encoded, byte for byte.
QByteArray DroppedFolder(const QMimeData* data)
{
    // A drop of several addresses is refused as a whole, since the window works on one folder.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile())
        return {};
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and decoding the percent
    // signs gives the raw bytes: "/data/%CF%F0" becomes "/data/" and the bytes CF F0. Going
    // through a decoded QString would lose them.
    const QByteArray folder
        = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A dropped file gives an empty result too; callers take empty as "no folder here".
    return IsFolder(folder) ? folder : QByteArray();
}

// Items filled by ShowFileList carry their bytes; the shown text is encoded only for an item
// without them.
std::string ItemFileName(const QListWidgetItem& item)
{
    const QVariant bytes = item.data(FileNameRole);
    return (bytes.isValid() ? bytes.toByteArray() : QFile::encodeName(item.text())).toStdString();
}

// The folder RememberFolder stored, or nothing when the key was never written. The stored type
// tells the two forms apart. QSettings finds its place by the organization and application names,
// so RunWindow sets those before this is read.
std::optional<std::string> KeptFolder()
{
    // Kept as text when it is UTF-8, else as its bytes.
    const QVariant value = QSettings().value(LastFolderKey);
    if (!value.isValid())
        return std::nullopt;
    const QByteArray folder = value.typeId() == QMetaType::QByteArray
                                  ? value.toByteArray()
                                  : QFile::encodeName(value.toString());
    return folder.toStdString();
}

} // namespace

QString DefaultExportFolder()
{
    return U(design::DefaultExportFolder);
}

QByteArray StartFolderBytes()
{
    return QByteArray::fromStdString(StartFolderOf(KeptFolder()));
}

// For display only: the decoding can lose bytes, so code that opens the folder takes
// StartFolderBytes.
QString StartFolder()
{
    return ShownFileName(StartFolderBytes());
}

// Works from the argument alone; StartOf below also takes the remembered folder into account.
TWindowStart WindowStartOf(const QByteArray& argument)
{
    const TStartTarget start = StartTargetOf(argument.toStdString());
    return {QByteArray::fromStdString(start.Folder), QByteArray::fromStdString(start.File)};
}

namespace {

TWindowStart StartOf(const std::optional<std::string>& argument)
{
    const TStartTarget start = parivox::WindowStartOf(argument, KeptFolder());
    return {QByteArray::fromStdString(start.Folder), QByteArray::fromStdString(start.File)};
}

} // namespace

QIcon ProgramIcon()
{
    // The desktop theme's icon comes first; the picture built into the program serves when the
    // theme has none.
    return QIcon::fromTheme(QStringLiteral("parivox"),
                            QIcon(QStringLiteral(":/parivox/parivox-48.png")));
}

// Encodes the text as it stands, without a lookup among folder entries, so a name that is not
// UTF-8 must come through the constructor taking bytes.
TForm1::TForm1(const QString& folder, QWidget* parent) : TForm1(QFile::encodeName(folder), parent)
{
}

// The boxes and the progress factory are function members with working defaults, so they can be
// replaced after construction. The first refresh, however, already runs inside this constructor
// and uses the defaults.
TForm1::TForm1(const QByteArray& folder, QWidget* parent)
    : QWidget(parent), ErrorBox([this](const QString& message) { ShowErrorBox(this, message); }),
      InformationBox([this](const QString& message) {
          QMessageBox::information(this, QCoreApplication::applicationName(), message);
      }),
      CreateProgress([]() -> std::unique_ptr<TProgressSink> {
          return std::make_unique<TViewerProgressSink>(Utf8ToAnsi(design::ProgressCaption));
      })
{
    // Before any control measures its text: the layout holds only in the designed faces.
    RegisterWindowFonts();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(U(design::Caption));
    setWindowIcon(ProgramIcon());
    setFont(WindowFont(design::FontHeight, false));
    QPalette buttonFace = palette();
    // The window's background takes the colour of button faces; setAutoFillBackground below makes
    // Qt paint it.
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);
    setAcceptDrops(true);

    CreateControls();
    SetFolder(folder);

    // Comes after CreateControls because resizeEvent uses Memo1, Button2 and Button3 without a
    // null check.
    resize(DesignWidth, DesignHeight);
    move(0, 0);

    FormCreate();
}

TForm1::~TForm1() = default;

// Keeps the bytes and their shown text as a pair, which FolderBytes compares with the edit later.
// Setting the edit's text elsewhere would bypass the exact bytes.
void TForm1::SetFolder(const QByteArray& folder)
{
    FFolder = folder;
    FFolderShown = ShownFileName(folder);
    DirectoryEdit1->setText(FFolderShown);
}

QByteArray TForm1::FolderBytes() const
{
    const QString text = DirectoryEdit1->text();
    // While the edit still shows what SetFolder put there, the stored bytes are exact. Once the
    // user types something else, the bytes have to be found from the text.
    return text == FFolderShown ? FFolder : FolderBytesOf(text);
}

// Compares bytes, not shown texts, because two different names may look alike once decoded. When
// nothing matches, the current selection stays as it was.
bool TForm1::SelectListedFile(const QByteArray& name)
{
    for (int i = 0; i < clbFileList->count(); ++i) {
        QListWidgetItem* item = clbFileList->item(i);
        if (item->data(FileNameRole).toByteArray() == name) {
            clbFileList->setCurrentItem(item);
            clbFileList->scrollToItem(item);
            return true;
        }
    }
    return false;
}

// The window owns the widgets through their parent; SaveDialog1 is no widget and is held by a
// unique_ptr. Fonts must be registered before this runs, because FitLabelToText measures the
// labels here.
void TForm1::CreateControls()
{
    Label2 = MakeLabel(this, "Label2", Rect(design::Label2), U(design::Label2Text));
    Label2->setFont(WindowFont(design::FontHeight, true));
    Label1 = MakeLabel(this, "Label1", Rect(design::Label1), U(design::Label1Text));
    Label1->setWordWrap(true);
    Label3 = MakeLabel(this, "Label3", Rect(design::Label3), U(design::Label3Text));
    Label7 = MakeLabel(this, "Label7", Rect(design::Label7), U(design::Label7Text));
    Label8 = MakeLabel(this, "Label8", Rect(design::Label8), U(design::Label8Text));

    DirectoryEdit1
        = Place(new TDirectoryEdit(this), "DirectoryEdit1", Rect(design::DirectoryEdit1));
    DirectoryEdit1->InitialDir = DefaultExportFolder();
    DirectoryEdit1->OnAfterDialog
        = [this](QString& name, bool& action) { DirectoryEdit1AfterDialog(name, action); };

    clbFileList = Place(new QListWidget(this), "clbFileList", Rect(design::FileList));
    // setItemDelegate takes no ownership, so the list is also made the delegate's parent.
    clbFileList->setItemDelegate(new TFixedHeightDelegate(design::FileListItemHeight, clbFileList));
    // Rows keep the order in which ShowFileList receives the names.
    clbFileList->setSortingEnabled(false);

    SpeedButton1 = Place(new QToolButton(this), "SpeedButton1", Rect(design::SpeedButton1));
    SpeedButton1->setText(U(design::SpeedButton1Text));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click on this button leaves the keyboard focus where it was.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    Label6 = MakeLabel(this, "Label6", Rect(design::Label6), U(design::Label6Text));

    Button1
        = Place(new QPushButton(U(design::Button1Text), this), "Button1", Rect(design::Button1));
    Button1->setFont(WindowFont(design::Button1FontHeight, true));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    cbCheckBarCodes = Place(new QCheckBox(U(design::CheckBarCodesText), this), "cbCheckBarCodes",
                            Rect(design::CheckBarCodes));
    cbCheckBarCodes->setChecked(true);

    Label4 = MakeLabel(this, "Label4", Rect(design::Label4), U(design::Label4Text));

    Memo1 = Place(new TReportMemo(this), "Memo1", Memo1Design);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, as in any form; the memo is no code editor.
    Memo1->setTabChangesFocus(true);

    // Both take drops of text; a folder dropped onto them is the window's.
    DirectoryEdit1->installEventFilter(this);
    // A scroll area receives its drag and drop events on the viewport, so a filter on Memo1 itself
    // would miss them.
    Memo1->viewport()->installEventFilter(this);

    Button2 = Place(new QPushButton(U(design::Button2Text), this), "Button2", Button2Design);
    Button2->setToolTip(U(design::Button2Hint));
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    Button3 = Place(new QPushButton(U(design::Button3Text), this), "Button3", Button3Design);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });

    // No default button: Enter in the folder edit or the list must not start a comparison.
    for (QPushButton* button : {Button1, Button2, Button3})
        button->setAutoDefault(false);

    // Only a substitute face wider than the designed one makes a label grow.
    for (QLabel* label : {Label2, Label1, Label3, Label7, Label8, Label6, Label4})
        FitLabelToText(*label, DesignWidth - 8);

    // Each call links a pair, and each pair starts with the control that ended the one before; a
    // new control needs both neighbouring links changed. SpeedButton1 is left out because it takes
    // no focus.
    setTabOrder(DirectoryEdit1, clbFileList);
    setTabOrder(clbFileList, Button1);
    setTabOrder(Button1, Memo1);
    setTabOrder(Memo1, cbCheckBarCodes);
    setTabOrder(cbCheckBarCodes, Button2);
    setTabOrder(Button2, Button3);

    SaveDialog1 = std::make_unique<TSaveDialog>(this);
    SaveDialog1->Title = U(design::SaveTitle);
    SaveDialog1->FileName = U(design::SaveFileName);
    SaveDialog1->InitialDir = U(design::SaveInitialDir);
    SaveDialog1->Filters = QStringList{U(design::TextFileFilter), U(design::WorkbookFilter),
                                       U(design::AllFilesFilter)};
    // The suffix each run of the dialog starts with; choosing another type there changes the
    // dialog's own setting, not this one.
    SaveDialog1->DefaultSuffix = QStringLiteral("txt");
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Memo1 is anchored to all four sides, Button2 and Button3 to the left and bottom.
    const int dw = width() - DesignWidth;
    // Both differences are taken from the designed rectangles, not the current ones, so repeated
    // resizing adds up no error. With a client area 40 pixels higher than designed, the memo grows
    // by 40 and both buttons move down by 40. In a smaller window the differences are negative,
    // and the memo's size stops at 0.
    const int dh = height() - DesignHeight;
    Memo1->setGeometry(Memo1Design.left(), Memo1Design.top(), std::max(0, Memo1Design.width() + dw),
                       std::max(0, Memo1Design.height() + dh));
    Button2->move(Button2Design.left(), Button2Design.top() + dh);
    Button3->move(Button3Design.left(), Button3Design.top() + dh);
}

void TForm1::FormCreate()
{
    FLogic.Refresh();
}

void TForm1::SpeedButton1Click()
{
    FLogic.Refresh();
}

void TForm1::DirectoryEdit1AfterDialog(QString& name, bool& action)
{
    // FolderBytesOf searches the file system before FolderChosen is entered, so the guard has to
    // enclose both. A cancelled dialog changes nothing.
    FLogic.Guarded([&] {
        // A folder whose name is no UTF-8 comes back from the dialog decoded with losses.
        if (action)
            FLogic.FolderChosen(FolderBytesOf(name).toStdString());
    });
}

void TForm1::FolderDropped(const QByteArray& folder)
{
    // The bytes come straight from the dropped address, so no lookup by shown text is needed,
    // unlike after the dialog.
    FLogic.FolderChosen(folder.toStdString());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    // An enter event left unaccepted refuses the drag, so the window then gets no drop from it.
    if (!DroppedFolder(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    // Checked again here, since the drop is a separate event and eventFilter also calls this
    // directly.
    const QByteArray folder = DroppedFolder(event->mimeData());
    if (folder.isEmpty())
        return;
    event->acceptProposedAction();
    FolderDropped(folder);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // Qt derives the enter and move events from QDropEvent, so one cast serves all three
        // types.
        auto* drop = static_cast<QDropEvent*>(event);
        if (DroppedFolder(drop->mimeData()).isEmpty())
            break; // text and the like: the control's own
        if (event->type() == QEvent::Drop)
            dropEvent(drop);
        else
            drop->acceptProposedAction();
        // Stops the event here; otherwise the edit or the memo would insert the folder's address
        // as text.
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::Button1Click()
{
    FLogic.Compare();
}

void TForm1::Button2Click()
{
    FLogic.Copy();
}

void TForm1::Button3Click()
{
    FLogic.Save();
}

std::string TForm1::Folder() const
{
    return FolderBytes().toStdString();
}

void TForm1::ShowFolder(const std::string& folder)
{
    SetFolder(QByteArray::fromStdString(folder));
}

void TForm1::ShowFileList(const std::vector<std::string>& names)
{
    // Deletes the old items with their ticks: every refill starts with all files ticked.
    clbFileList->clear();
    for (const std::string& name : names) {
        const QByteArray bytes = QByteArray::fromStdString(name);
        // Constructing the item with the list as parent appends it and gives the list ownership.
        auto* item = new QListWidgetItem(ShownFileName(bytes), clbFileList);
        item->setData(FileNameRole, bytes);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

std::vector<std::string> TForm1::TickedFiles() const
{
    std::vector<std::string> names;
    for (int i = 0; i < clbFileList->count(); ++i) {
        const QListWidgetItem* item = clbFileList->item(i);
        // The tick counts, not the selection, and the names keep the list's order.
        if (item->checkState() == Qt::Checked)
            names.push_back(ItemFileName(*item));
    }
    return names;
}

bool TForm1::CheckBarCodes() const
{
    return cbCheckBarCodes->isChecked();
}

void TForm1::ShowReport(const std::vector<std::string>& ansiLines)
{
    ShowReportInMemo(*Memo1, ansiLines);
}

std::string TForm1::MemoText() const
{
    // UTF-8, with the no-break spaces kept and every line break as a line feed.
    return MemoContents(*Memo1).toStdString();
}

void TForm1::PutOnClipboard(const std::string& text)
{
    // The text must be UTF-8, the encoding fromStdString reads.
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::optional<std::string> TForm1::AskSaveName()
{
    // Nothing means the user cancelled. A confirmed name stays in SaveDialog1, where the next save
    // starts.
    if (!SaveDialog1->Execute())
        return std::nullopt;
    return QFile::encodeName(SaveDialog1->FileName).toStdString();
}

void TForm1::ShowError(const std::string& message)
{
    // Calling an empty std::function throws, so an unset box means the message is not shown.
    if (ErrorBox)
        ErrorBox(QString::fromStdString(message));
}

void TForm1::ShowInformation(const std::string& message)
{
    if (InformationBox)
        InformationBox(QString::fromStdString(message));
}

std::unique_ptr<TProgressSink> TForm1::CreateProgressDisplay()
{
    // There is no fallback here as there is for the boxes: CreateProgress must hold a callable.
    return CreateProgress();
}

void TForm1::RememberFolder(const std::string& folder)
{
    // Kept as text when it is UTF-8, else as its bytes.
    const QByteArray bytes = QByteArray::fromStdString(folder);
    // KeptFolder tells the two forms apart by the variant's type, so a change here needs the
    // matching change there.
    QSettings().setValue(LastFolderKey, IsValidUtf8(folder) ? QVariant(QString::fromUtf8(bytes))
                                                            : QVariant(bytes));
}

int RunWindow(int argc, char** argv, const std::optional<std::string>& folder)
{
    // Must come first: icons, widgets and translations need the application object, and it removes
    // Qt's options from argv, lowering argc.
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Parivox"));
    QCoreApplication::setApplicationName(QStringLiteral("parivox"));
    QApplication::setWindowIcon(ProgramIcon());
    // Held in a local so that Qt's texts stay translated through the event loop; being declared
    // before the form, it is destroyed after it.
    const std::unique_ptr<QTranslator> translations = InstallQtTranslations();
    // Read after QApplication took its own options out of argv.
    const TWindowStart start = StartOf(folder     ? folder
                                       : argc > 1 ? std::optional<std::string>(argv[1])
                                                  : std::nullopt);
    TForm1 form(start.Folder);
    // Works only because the form's constructor has already run the first refresh. A file missing
    // from the list is passed over, and the window opens without a selection.
    if (!start.File.isEmpty())
        form.SelectListedFile(start.File);
    form.show();
    return QApplication::exec();
}

} // namespace parivox
