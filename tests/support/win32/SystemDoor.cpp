/*
 * The Windows side of the tests' system helpers. Paths and arguments arrive as UTF-8 and are
 * widened for the system's calls. RunProgram() builds one command line and an environment block,
 * hands the child inheritable handles for its three streams, waits for it, and reads the output
 * back from files in a temporary folder. Pipes in the file system and file size limits report
 * failure instead.
 */
#include "tests/support/SystemDoor.h"

#include "platform/Utf8Path.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <io.h>
#include <sstream>
#include <windows.h>

namespace parivox::test {

// No named pipes in the file system here.
bool MakeFifo(const std::string&)
{
    return false;
}

bool IsFifo(const std::string&)
{
    return false;
}

void SetTimeZone(const std::string& zone)
{
    // An empty value removes the variable in this C runtime, which brings back the system's own
    // zone.
    _putenv_s("TZ", zone.c_str());
    _tzset();
}

int OpenForWriting(const std::string& path)
{
    // Without a create flag a missing file gives -1. Binary mode keeps "\n" from being written as
    // "\r\n".
    return ::_wopen(Utf8Path(path).c_str(), _O_WRONLY | _O_BINARY);
}

void CloseDescriptor(int fd)
{
    ::_close(fd);
}

// This system has no limit on the size of a process's files.
struct TFileSizeCap::TSaved {};

// FApplied stays false, so Applied() tells the test there is no limit.
TFileSizeCap::TFileSizeCap(std::uint64_t) {}

TFileSizeCap::~TFileSizeCap() = default;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(Utf8Path(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::wstring Wide(const std::string& utf8)
{
    // A length of -1 makes the call count the terminator too: "abc" gives 4, and the resize below
    // cuts the text back to 3.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), length);
    wide.resize(wide.empty() ? 0 : wide.size() - 1);
    return wide;
}

// One argument of a command line as the C runtime splits it again.
std::wstring Quoted(const std::wstring& argument)
{
    // An empty argument needs its quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote: there each is doubled and one more escapes
        // the quote, so one backslash and a quote become three and a quote. Elsewhere they stay as
        // they are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// A child receives only handles marked inheritable, hence the TRUE. The sharing flags let the file
// be opened again while this handle is in use.
HANDLE Inheritable(const std::string& path, DWORD access, DWORD creation)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& unset, const std::string& stdoutPath,
                       TRunEnd end, TRunOutput output)
{
    TTempDir dir;
    const std::string outPath = stdoutPath.empty() ? dir.File("out") : stdoutPath;
    const std::string errPath = dir.File("err");
    std::wstring commandLine = Quoted(Wide(program));
    for (const std::string& arg : args)
        commandLine += L" " + Quoted(Wide(arg));
    // The environment less `unset`: a block of "NAME=value\0" ending in an empty one.
    std::wstring environment;
    if (wchar_t* block = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += std::wcslen(entry) + 1) {
            const std::wstring text = entry;
            bool keep = true;
            // Names are compared without regard to case, as the system does: "tz" drops "TZ=UTC",
            // and the added '=' keeps "TZDIR=x".
            for (const std::string& name : unset)
                keep
                    = keep
                      && _wcsnicmp(text.c_str(), (Wide(name) + L"=").c_str(), name.size() + 1) != 0;
            if (keep)
                environment += text + L'\0';
        }
        ::FreeEnvironmentStringsW(block);
    }
    environment += L'\0';

    TProgramRun run;
    const HANDLE in = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out = INVALID_HANDLE_VALUE;
    HANDLE pipeReader = nullptr;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Both ends are made inheritable, so the reader must be closed before the child starts; a copy
    // in the child would keep the pipe whole.
    const bool closedPipe
        = output == TRunOutput::ClosedPipe && ::CreatePipe(&pipeReader, &out, &inherit, 0);
    // The private file is created afresh, but a file named by the caller must exist and is not
    // emptied.
    if (closedPipe)
        ::CloseHandle(pipeReader);
    else
        out = Inheritable(outPath, GENERIC_WRITE,
                          stdoutPath.empty() ? CREATE_ALWAYS : OPEN_EXISTING);
    const HANDLE err = Inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // The command line is passed as a writable buffer because the call may modify it. The new
    // process group lets the break event below reach the child without hitting the test itself.
    const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP,
                                          environment.data(), nullptr, &startup, &process);
    ::CloseHandle(in);
    ::CloseHandle(out);
    ::CloseHandle(err);
    if (!started) {
        run.Err = "cannot start " + program;
        return run;
    }
    if (end == TRunEnd::InterruptAgain) {
        // Ctrl+Break is used because a new process group starts with Ctrl+C disabled. The open
        // process handle keeps the id from being reused meanwhile.
        while (::WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT)
            ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId);
    } else {
        ::WaitForSingleObject(process.hProcess, INFINITE);
    }
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // There are no signal numbers here: the exit code is passed on as a signed number, so
    // 0xC000013A reads as -1073741510.
    run.Status = static_cast<int>(status);
    run.Out = stdoutPath.empty() && !closedPipe ? ReadFile(outPath) : std::string();
    run.Err = ReadFile(errPath);
    return run;
}

} // namespace parivox::test
