// The window's comparison, timed as a user meets it: the real window over an export folder,
// every listed file ticked, the barcode check off (on with --check, as the window starts),
// the compare button pressed with the progress viewer live, until the report is in the memo.
// One run per process, so that each starts as fresh as a `parivox compare` run does.
//
//   bench_window_run [--check] FOLDER
//
// Prints "window run: S s press to report shown, N files, M report lines; the comparison C s,
// the memo D s", then "window cpu: the comparison C s, the memo D s, the process P s" (the
// process's CPU seconds over the same spans, all its threads; P from its start to the report
// shown), and exits 0; exits 1 when the run showed an error or no report came, 2 on bad
// arguments. C runs from the press to the moment the memo starts taking the report in: the
// reading, the index, the report's lines and their conversion for the memo, the part the
// command line's run has too. D is the memo's own part: its text document filing the report,
// and drawing the first page.

#include "app/qt/Unit1.h"
#include "bench/ProcessCpu.h"
#include "platform/AllocatorTuning.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

// Long enough for the large set on a busy machine; a run past it counts as failed.
constexpr auto RunDeadline = std::chrono::minutes(30);

// The window remembers the compared folder; the benchmark keeps that out of the user's
// settings.
bool UsePrivateSettings(const QTemporaryDir& folder)
{
    if (!folder.isValid())
        return false;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, folder.path());
    QCoreApplication::setOrganizationName(QStringLiteral("parivox-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("parivox"));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    parivox::KeepFreedMemoryForReuse();
    const bool check = argc == 3 && std::string_view(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: %s [--check] FOLDER\n", argv[0]);
        return 2;
    }
    const char* folder = argv[argc - 1];
    QApplication application(argc, argv);
    const QTemporaryDir settings;
    if (!UsePrivateSettings(settings)) {
        std::fprintf(stderr, "bench_window_run: no temporary folder for the settings\n");
        return 1;
    }

    QStringList errors;
    QEventLoop waiting; // for a report that comes after the press returns
    parivox::TForm1 form(QString::fromLocal8Bit(folder));
    form.ErrorBox = [&errors, &waiting](const QString& message) {
        errors << message;
        waiting.quit();
    };
    form.InformationBox = [](const QString&) {};
    form.show();
    QCoreApplication::processEvents();

    const int files = form.clbFileList->count();
    if (files == 0 || !errors.isEmpty()) {
        std::fprintf(stderr, "bench_window_run: no export files listed in %s\n", folder);
        return 1;
    }
    for (int i = 0; i < files; ++i)
        form.clbFileList->item(i)->setCheckState(Qt::Checked);
    form.cbCheckBarCodes->setChecked(check);
    form.Memo1->clear();
    QCoreApplication::processEvents();

    QObject::connect(form.Memo1, &QPlainTextEdit::textChanged, &waiting, &QEventLoop::quit);
    // Replacing the memo's text empties its document first, which it announces at once.
    std::optional<std::chrono::steady_clock::time_point> handedOver;
    double handedOverCpu = 0;
    QObject::connect(form.Memo1->document(), &QTextDocument::contentsChange, &waiting,
                     [&handedOver, &handedOverCpu] {
                         if (!handedOver) {
                             handedOver = std::chrono::steady_clock::now();
                             handedOverCpu = parivox::bench::ProcessCpuSeconds();
                         }
                     });
    QTimer::singleShot(RunDeadline, &waiting, &QEventLoop::quit);
    const double pressedCpu = parivox::bench::ProcessCpuSeconds();
    const auto pressed = std::chrono::steady_clock::now();
    form.Button1->click();
    if (form.Memo1->document()->isEmpty() && errors.isEmpty())
        waiting.exec();
    // Shown means painted: the memo lays out and draws its first page here, not later.
    form.Memo1->viewport()->repaint();
    const auto shown = std::chrono::steady_clock::now();
    const double shownCpu = parivox::bench::ProcessCpuSeconds();
    const double seconds = std::chrono::duration<double>(shown - pressed).count();

    if (!errors.isEmpty()) {
        std::fprintf(stderr, "bench_window_run: %s\n",
                     errors.join(QLatin1Char('\n')).toUtf8().constData());
        return 1;
    }
    // The memo files many lines to a block; the document counts its lines.
    const int lines = form.Memo1->document()->lineCount();
    if (lines <= 1 || !handedOver) {
        std::fprintf(stderr, "bench_window_run: no report after %.0f s\n", seconds);
        return 1;
    }
    std::printf(
        "window run: %.3f s press to report shown, %d files, %d report lines; the comparison"
        " %.3f s, the memo %.3f s\n",
        seconds, files, lines, std::chrono::duration<double>(*handedOver - pressed).count(),
        std::chrono::duration<double>(shown - *handedOver).count());
    std::printf("window cpu: the comparison %.3f s, the memo %.3f s, the process %.3f s\n",
                handedOverCpu - pressedCpu, shownCpu - handedOverCpu, shownCpu);
    return 0;
}
