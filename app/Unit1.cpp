#include "app/Unit1.h"

#include "app/DirectoryEdit.h"
#include "app/ErrorBox.h"
#include "app/FolderName.h"
#include "app/QtTranslations.h"
#include "app/ReportXlsx.h"
#include "app/SaveDialog.h"
#include "app/SaveReport.h"
#include "app/ViewerProgressSink.h"
#include "app/WindowFonts.h"
#include "compare/Comparison.h"
#include "compare/FileList.h"
#include "compare/ReportText.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FileNameText.h"
#include "platform/FileWrite.h"
#include "platform/Regional.h"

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
#include <QTextDocument>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace parivox {

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The window is laid out for this client size; anchored controls follow the difference.
constexpr int DesignWidth = 868;
constexpr int DesignHeight = 606;
constexpr QRect Memo1Design{16, 328, 835, 228};
constexpr QRect Button2Design{16, 567, 89, 27};
constexpr QRect Button3Design{120, 567, 97, 27};

constexpr const char* Label2Text
    = "Вы обновили библиотеки Kalmo9.dll и KalmoRep9.dll? Если так, то выберите меню \"Экспорт \\ Параметры экспорта для товаров"
      "\n"
      "и найдите флаг \"Экспортировать все товары\". Нашли? Значит все в порядке! Снимите его и нажмите \"ОК\". Начнем?";
constexpr const char* Label1Text
    = "1. Выполните на АЗС или в Офисе экспорт справочника товаров (из меню \"Экспорт\") для всех товарных отделов для всех АЗС."
      "\n"
      "Обязательно укажите несколько последних смен (диапазон должен быть не менее 2-х месяцев).";
constexpr const char* Button2Hint = "Убедитесь, что текущая раскладка - "
                                    "\n"
                                    "РУССКАЯ!";

// Rows of the file list are 16 pixels high, as laid out.
class TFixedHeightDelegate : public QStyledItemDelegate {
public:
    TFixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), FHeight(height)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), FHeight};
    }

private:
    int FHeight;
};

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
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The memo's text character for character: toPlainText() would turn no-break spaces (0xA0 in
// goods names) into blanks. Paragraph and line separators are the line breaks the user sees.
QString MemoText(const QPlainTextEdit& memo)
{
    QString text = memo.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// The report's ANSI lines as the memo's text, each ended by a line break: one allocation and
// one pass for a report of any size (line by line through UTF-8 a large report took seconds),
// each byte's character looked up in a table made once.
QString ReportMemoText(const std::vector<std::string>& lines)
{
    std::array<QChar, 256> characters;
    for (std::size_t c = 0; c < characters.size(); ++c)
        characters[c] = QChar(static_cast<char16_t>(AnsiToUnicode(static_cast<unsigned char>(c))));
    qsizetype size = 0;
    for (const std::string& line : lines)
        size += static_cast<qsizetype>(line.size()) + 1;
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (const std::string& line : lines) {
        for (const char c : line)
            *out++ = characters[static_cast<unsigned char>(c)];
        *out++ = QLatin1Char('\n');
    }
    return text;
}

// The run's view of the window's progress display: everything passes through but the run's
// Stop, which waits for the end of this object's life. So the display stays up until the
// report is in the memo (a large one takes the memo a while), and it is stopped however the
// run ends.
class TStopLastSink final : public TProgressSink {
public:
    explicit TStopLastSink(TProgressSink& display) : FDisplay(display) {}
    ~TStopLastSink() override { FDisplay.Stop(); }
    TStopLastSink(const TStopLastSink&) = delete;
    TStopLastSink& operator=(const TStopLastSink&) = delete;

    void SetStepText(const std::string& ansi) override { FDisplay.SetStepText(ansi); }
    void SetPercent(double percent) override { FDisplay.SetPercent(percent); }
    void CheckCancel() override { FDisplay.CheckCancel(); }
    void Stop() override {}

private:
    TProgressSink& FDisplay;
};

// A listed file's name as the folder gave it: names that are not UTF-8 show decoded the
// way file dialogs show them, but are opened by their own bytes.
constexpr int FileNameRole = Qt::UserRole;

// The settings key of the folder of the last comparison run.
const QString LastFolderKey = QStringLiteral("LastFolder");

bool IsFolder(const QByteArray& path)
{
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(path.toStdString()), error);
}

// The folder a drop carries, as the system's bytes, or nothing when it carries anything
// else. The address keeps a name that is no UTF-8 percent-encoded, byte for byte.
QByteArray DroppedFolder(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile())
        return {};
    const QByteArray folder
        = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return IsFolder(folder) ? folder : QByteArray();
}

std::string ItemFileName(const QListWidgetItem& item)
{
    const QVariant bytes = item.data(FileNameRole);
    return (bytes.isValid() ? bytes.toByteArray() : QFile::encodeName(item.text())).toStdString();
}

} // namespace

QString DefaultExportFolder()
{
    return QStringLiteral("C:\\VORTA\\Export");
}

QByteArray StartFolderBytes()
{
    // Kept as text when it is UTF-8, else as its bytes.
    const QVariant value = QSettings().value(LastFolderKey);
    const QByteArray folder = value.typeId() == QMetaType::QByteArray
                                  ? value.toByteArray()
                                  : QFile::encodeName(value.toString());
    return folder.isEmpty() ? QFile::encodeName(DefaultExportFolder()) : folder;
}

QString StartFolder()
{
    return ShownFileName(StartFolderBytes());
}

TWindowStart WindowStartOf(const QByteArray& argument)
{
    const std::filesystem::path path(argument.toStdString());
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {argument, {}};
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return {argument, {}};
    return {QByteArray::fromStdString(absolute.parent_path().string()),
            QByteArray::fromStdString(absolute.filename().string())};
}

QIcon ProgramIcon()
{
    return QIcon::fromTheme(QStringLiteral("parivox"),
                            QIcon(QStringLiteral(":/parivox/parivox-48.png")));
}

TForm1::TForm1(const QString& folder, QWidget* parent) : TForm1(QFile::encodeName(folder), parent)
{
}

TForm1::TForm1(const QByteArray& folder, QWidget* parent)
    : QWidget(parent), ErrorBox([this](const QString& message) { ShowErrorBox(this, message); }),
      InformationBox([this](const QString& message) {
          QMessageBox::information(this, QCoreApplication::applicationName(), message);
      }),
      CreateProgress([]() -> std::unique_ptr<TProgressSink> {
          return std::make_unique<TViewerProgressSink>(
              Utf8ToAnsi("Сравнение справочников товаров"));
      })
{
    // Before any control measures its text: the layout holds only in the designed faces.
    RegisterWindowFonts();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(U("Программа для поиска товаров с одинаковым штрих-кодом"));
    setWindowIcon(ProgramIcon());
    setFont(WindowFont(13, false));
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);
    setAcceptDrops(true);

    CreateControls();
    SetFolder(folder);

    resize(DesignWidth, DesignHeight);
    move(0, 0);

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::SetFolder(const QByteArray& folder)
{
    FFolder = folder;
    FFolderShown = ShownFileName(folder);
    DirectoryEdit1->setText(FFolderShown);
}

QByteArray TForm1::FolderBytes() const
{
    const QString text = DirectoryEdit1->text();
    return text == FFolderShown ? FFolder : FolderBytesOf(text);
}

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

void TForm1::CreateControls()
{
    Label2 = MakeLabel(this, "Label2", {8, 8, 851, 32}, U(Label2Text));
    Label2->setFont(WindowFont(13, true));
    Label1 = MakeLabel(this, "Label1", {8, 46, 760, 32}, U(Label1Text));
    Label1->setWordWrap(true);
    Label3 = MakeLabel(this, "Label3", {8, 88, 277, 16},
                       U("2. Укажите полученные файлы экспорта (dbf):"));
    Label7 = MakeLabel(this, "Label7", {16, 111, 130, 16}, U("Укажите директорию:"));
    Label8 = MakeLabel(this, "Label8", {221, 110, 459, 16},
                       U("Поставьте флаг напротив файлов, соответствующих справочникам товаров:"));

    DirectoryEdit1 = Place(new TDirectoryEdit(this), "DirectoryEdit1", {16, 128, 185, 24});
    DirectoryEdit1->InitialDir = DefaultExportFolder();
    DirectoryEdit1->OnAfterDialog
        = [this](QString& name, bool& action) { DirectoryEdit1AfterDialog(name, action); };

    clbFileList = Place(new QListWidget(this), "clbFileList", {221, 128, 363, 125});
    clbFileList->setItemDelegate(new TFixedHeightDelegate(16, clbFileList));
    clbFileList->setSortingEnabled(false);

    SpeedButton1 = Place(new QToolButton(this), "SpeedButton1", {12, 165, 185, 22});
    SpeedButton1->setText(U("Обновить список файлов"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    Label6 = MakeLabel(this, "Label6", {12, 267, 335, 16},
                       U("3. Начните сравнение с помощью нажатия этой кнопки:"));

    Button1 = Place(new QPushButton(U("Начать сравнение"), this), "Button1", {353, 269, 200, 32});
    Button1->setFont(WindowFont(16, true));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    cbCheckBarCodes = Place(new QCheckBox(U("Проверять правильность штрих-кодов"), this),
                            "cbCheckBarCodes", {32, 284, 265, 17});
    cbCheckBarCodes->setChecked(true);

    Label4 = MakeLabel(
        this, "Label4", {12, 307, 828, 16},
        U("4. Ознакомьтесь с результатами сравнения. При необходимости сохраните результаты в "
          "файл или скопируйте в MS Word и распечатайте:"));

    Memo1 = Place(new QPlainTextEdit(this), "Memo1", Memo1Design);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, as in any form; the memo is no code editor.
    Memo1->setTabChangesFocus(true);

    // Both take drops of text; a folder dropped onto them is the window's.
    DirectoryEdit1->installEventFilter(this);
    Memo1->viewport()->installEventFilter(this);

    Button2 = Place(new QPushButton(U("Копировать"), this), "Button2", Button2Design);
    Button2->setToolTip(U(Button2Hint));
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    Button3 = Place(new QPushButton(U("Сохранить..."), this), "Button3", Button3Design);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });

    // No default button: Enter in the folder edit or the list must not start a comparison.
    for (QPushButton* button : {Button1, Button2, Button3})
        button->setAutoDefault(false);

    // Only a substitute face wider than the designed one makes a label grow.
    for (QLabel* label : {Label2, Label1, Label3, Label7, Label8, Label6, Label4})
        FitLabelToText(*label, DesignWidth - 8);

    setTabOrder(DirectoryEdit1, clbFileList);
    setTabOrder(clbFileList, Button1);
    setTabOrder(Button1, Memo1);
    setTabOrder(Memo1, cbCheckBarCodes);
    setTabOrder(cbCheckBarCodes, Button2);
    setTabOrder(Button2, Button3);

    SaveDialog1 = std::make_unique<TSaveDialog>(this);
    SaveDialog1->Title = U("Укажите имя файла");
    SaveDialog1->FileName = U("РезультатСравнения");
    SaveDialog1->InitialDir = QStringLiteral("C:\\VORTA");
    SaveDialog1->Filters
        = QStringList{U("Текстовый файл (*.txt)"), U("Книга Excel (*.xlsx)"), U("Все файлы (*.*)")};
    SaveDialog1->DefaultSuffix = QStringLiteral("txt");
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Memo1 is anchored to all four sides, Button2 and Button3 to the left and bottom.
    const int dw = width() - DesignWidth;
    const int dh = height() - DesignHeight;
    Memo1->setGeometry(Memo1Design.left(), Memo1Design.top(), std::max(0, Memo1Design.width() + dw),
                       std::max(0, Memo1Design.height() + dh));
    Button2->move(Button2Design.left(), Button2Design.top() + dh);
    Button3->move(Button3Design.left(), Button3Design.top() + dh);
}

void TForm1::FormCreate()
{
    RunGuarded(ErrorBox, [this] { RefreshFileList(); });
}

void TForm1::SpeedButton1Click()
{
    RunGuarded(ErrorBox, [this] { RefreshFileList(); });
}

void TForm1::DirectoryEdit1AfterDialog(QString& name, bool& action)
{
    RunGuarded(ErrorBox, [&] {
        if (!action)
            return;
        // A folder whose name is no UTF-8 comes back from the dialog decoded with losses.
        SetFolder(FolderBytesOf(name));
        RefreshFileList();
    });
}

void TForm1::FolderDropped(const QByteArray& folder)
{
    RunGuarded(ErrorBox, [&] {
        SetFolder(folder);
        RefreshFileList();
    });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFolder(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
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
        auto* drop = static_cast<QDropEvent*>(event);
        if (DroppedFolder(drop->mimeData()).isEmpty())
            break; // text and the like: the control's own
        if (event->type() == QEvent::Drop)
            dropEvent(drop);
        else
            drop->acceptProposedAction();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::Button1Click()
{
    RunGuarded(ErrorBox, [this] { CompareFiles(); });
}

void TForm1::Button2Click()
{
    RunGuarded(ErrorBox, [this] { QGuiApplication::clipboard()->setText(MemoText(*Memo1)); });
}

void TForm1::Button3Click()
{
    RunGuarded(ErrorBox, [this] { SaveReport(); });
}

void TForm1::RefreshFileList()
{
    clbFileList->clear();
    const std::vector<std::string> names = ListExportFiles(FolderBytes().toStdString());
    for (const std::string& name : names) {
        const QByteArray bytes = QByteArray::fromStdString(name);
        auto* item = new QListWidgetItem(ShownFileName(bytes), clbFileList);
        item->setData(FileNameRole, bytes);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void TForm1::CompareFiles()
{
    TComparisonInput input;
    input.CheckBarCodes = cbCheckBarCodes->isChecked();
    const QByteArray folder = FolderBytes();
    input.Folder = folder.toStdString();
    for (int i = 0; i < clbFileList->count(); ++i) {
        const QListWidgetItem* item = clbFileList->item(i);
        if (item->checkState() == Qt::Checked)
            input.FileNames.push_back(ItemFileName(*item));
    }

    const std::unique_ptr<TProgressSink> display = CreateProgress();
    TStopLastSink progress(*display);
    // Remembered once the run starts, whether or not it completes: the next start opens here,
    // whatever the current folder is then. The settings file is written and synced to disk
    // beside the run, which does not wait for the disk.
    const QByteArray absolute = AbsoluteFolder(folder);
    const QVariant remembered = IsValidUtf8(absolute.toStdString())
                                    ? QVariant(QString::fromUtf8(absolute))
                                    : QVariant(absolute);
    const auto rememberFolder = [remembered] {
        try {
            QSettings().setValue(LastFolderKey, remembered);
        } catch (...) {
            // Out of memory: the run goes on, the folder is not remembered.
        }
    };
    std::jthread remember;
    try {
        remember = std::jthread(rememberFolder);
    } catch (const std::system_error&) {
        rememberFolder(); // no thread to spare: written before the run
    }
    // The memo changes only when the whole run succeeded; a failure leaves it as it was.
    TComparisonResult result = parivox::CompareExports(
        input, [] { return Now(); }, progress);

    Memo1->setPlainText(ReportMemoText(ReportLines(result)));
    FLastResult = std::move(result);
    FLastFolder = FileNameToUtf8(input.Folder);
}

void TForm1::SaveReport()
{
    if (!SaveDialog1->Execute())
        return;
    const QString& fileName = SaveDialog1->FileName;
    if (fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        // The workbook is made from the last comparison's findings, not from the memo's text.
        if (!FLastResult)
            throw Exception(Utf8ToAnsi("Книга Excel составляется по результатам сравнения: "
                                       "сначала выполните сравнение."));
        WriteWholeFile(QFile::encodeName(fileName).toStdString(),
                       ReportXlsx(*FLastResult, FLastFolder));
    } else {
        SaveReportFile(fileName, MemoText(*Memo1));
    }
    InformationBox(U("Файл успешно сохранен!"));
}

int RunWindow(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Parivox"));
    QCoreApplication::setApplicationName(QStringLiteral("parivox"));
    QApplication::setWindowIcon(ProgramIcon());
    const std::unique_ptr<QTranslator> translations = InstallQtTranslations();
    // Read after QApplication took its own options out of argv.
    const TWindowStart start
        = argc > 1 ? WindowStartOf(QByteArray(argv[1])) : TWindowStart{StartFolderBytes(), {}};
    TForm1 form(start.Folder);
    if (!start.File.isEmpty())
        form.SelectListedFile(start.File);
    form.show();
    return QApplication::exec();
}

} // namespace parivox
