#include "platform/FileWrite.h"

#include "platform/CodePage.h"
#include "platform/FileRead.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/SignalCounter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace parivox;
using parivox::test::ErrorOf;
using parivox::test::TTempDir;

namespace {

std::string ReadBytes(const std::string& path)
{
    const TFileBytes bytes = ReadWholeFile(path);
    return std::string(bytes.Data(), bytes.Size());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every entry of `folder`, hidden ones included, so that a temporary file left behind shows.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(0, ::stat(path.c_str(), &info));
    return info.st_mode & 07777;
}

using Names = std::vector<std::string>;

std::string FileType(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return "missing";
    if (S_ISREG(info.st_mode))
        return "file";
    if (S_ISFIFO(info.st_mode))
        return "fifo";
    if (S_ISCHR(info.st_mode))
        return "char device";
    if (S_ISSOCK(info.st_mode))
        return "socket";
    if (S_ISLNK(info.st_mode))
        return "link";
    return "other";
}

// Runs `write` in a child process, under another user when this one is root (for whom no
// folder is closed); the child's exit status is 0 when `write` returned true.
int InChildAsUser(const std::function<bool()>& write)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        bool done = false;
        try {
            done = write();
        } catch (...) {
        }
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

using test::TSignalCounter;

} // namespace

TEST(FileWrite, AReplacedFileKeepsItsPermissionsAndALinkStaysALink)
{
    TTempDir dir;
    const std::string path = dir.File("report.txt");
    WriteBytes(path, "old");
    ASSERT_EQ(0, ::chmod(path.c_str(), 0640));
    WriteWholeFile(path, "new");
    EXPECT_EQ("new", ReadBytes(path));
    EXPECT_EQ(0640u, ModeOf(path));

    const std::string link = dir.File("latest.txt");
    std::filesystem::create_symlink(path, link);
    WriteWholeFile(link, "through the link");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ("through the link", ReadBytes(path));
    EXPECT_EQ((Names{"latest.txt", "report.txt"}), Entries(dir.Path()));
}

// What cannot be created is refused with FileRead's wording, and whatever was there stays.
TEST(FileWrite, RefusalsNameTheFileAndTheReasonAndKeepWhatWasThere)
{
    TTempDir dir;
    std::filesystem::create_directory(dir.File("папка"));
    WriteBytes(dir.File("readonly.txt"), "kept");
    ::chmod(dir.File("readonly.txt").c_str(), 0444);
    std::filesystem::create_directory(dir.File("locked"));
    WriteBytes(dir.File("locked/report.txt"), "kept too");
    ::chmod(dir.File("locked").c_str(), 0555);
    const bool root = ::geteuid() == 0; // access checks do not hold for root

    struct Case {
        std::string Path;
        std::string Reason;
        bool SkipForRoot;
    };
    const Case cases[] = {
        {dir.File("нет/отчёт.txt"), "No such file or directory", false},
        {dir.File("папка"), "Is a directory", false},
        {dir.File("readonly.txt/x"), "Not a directory", false},
        {dir.File("readonly.txt"), "Permission denied", true},
        {dir.File("locked/new.txt"), "Permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        if (root && c.SkipForRoot)
            continue;
        // Messages are ANSI like every other; the path converts back unchanged.
        EXPECT_EQ("Cannot create file \"" + c.Path + "\". " + c.Reason,
                  AnsiToUtf8(ErrorOf([&] { WriteWholeFile(c.Path, "new"); })));
    }
    EXPECT_EQ("kept", ReadBytes(dir.File("readonly.txt")));
    EXPECT_EQ("kept too", ReadBytes(dir.File("locked/report.txt")));
    // A loop of links is no file to put a new one in place of.
    std::filesystem::create_symlink("loop2", dir.File("loop1"));
    std::filesystem::create_symlink("loop1", dir.File("loop2"));
    EXPECT_EQ("Cannot create file \"" + dir.File("loop1") + "\". Too many levels of symbolic links",
              ErrorOf([&] { WriteWholeFile(dir.File("loop1"), "new"); }));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("loop1")));
    std::filesystem::remove(dir.File("loop1"));
    std::filesystem::remove(dir.File("loop2"));
    EXPECT_EQ((Names{"locked", "readonly.txt", "папка"}), Entries(dir.Path()));
    EXPECT_EQ(Names{"report.txt"}, Entries(dir.File("locked")));
    EXPECT_EQ(Names{}, Entries(dir.File("папка")));
    ::chmod(dir.File("locked").c_str(), 0755);
}

// A write that fails halfway (past the file size limit, which holds for root too) leaves the
// old file as it was and no temporary file behind.
TEST(FileWrite, AWriteThatFailsHalfwayKeepsTheOldFile)
{
    TTempDir dir;
    const std::string path = dir.File("report.txt");
    WriteBytes(path, "the previous report");

    rlimit saved{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
    rlimit small = saved;
    small.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
    const std::string error = ErrorOf([&] { WriteWholeFile(path, std::string(100000, 'x')); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ("Cannot write file \"" + path + "\". File too large", error);
    EXPECT_EQ("the previous report", ReadBytes(path));
    EXPECT_EQ(Names{"report.txt"}, Entries(dir.Path()));
}

// What opening a file for writing writes through is written through, never renamed over.
TEST(FileWrite, APipeADeviceOrASocketIsWrittenAsItIsNotReplaced)
{
    TTempDir dir;
    const std::string fifo = dir.File("out.fifo");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    // The reader is there first, so that opening the pipe for writing does not wait; what
    // the writer sends fits the pipe's buffer.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_LE(0, reader);
    WriteWholeFile(fifo, "through the pipe");
    char received[64];
    const ssize_t size = ::read(reader, received, sizeof received);
    ::close(reader);
    EXPECT_EQ("through the pipe",
              std::string(received, static_cast<std::size_t>(std::max<ssize_t>(size, 0))));
    EXPECT_EQ("fifo", FileType(fifo));

    // A null device of our own (root only), so that no fault can replace the system's.
    const std::string null = dir.File("null");
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        WriteWholeFile(null, std::string(1100, 'x'));
        EXPECT_EQ("char device", FileType(null));
        ::unlink(null.c_str());
    }

    // A socket refuses to be opened, and stays.
    const std::string socketPath = dir.File("socket");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    EXPECT_EQ("Cannot create file \"" + socketPath + "\". No such device or address",
              ErrorOf([&] { WriteWholeFile(socketPath, "x"); }));
    EXPECT_EQ("socket", FileType(socketPath));
    ::close(fd);
    ::unlink(socketPath.c_str());
    EXPECT_EQ(Names{"out.fifo"}, Entries(dir.Path()));
}

// Where no temporary file can be made beside the target, a target that can be written is
// written directly; the temporary name stays short beside a long one.
TEST(FileWrite, WhatADirectWriteCanWriteIsWritten)
{
    TTempDir dir;
    const std::string longName = dir.File(std::string(250, 'r') + ".txt"); // 254 bytes
    WriteWholeFile(longName, "long");
    EXPECT_EQ("long", ReadBytes(longName));
    WriteWholeFile(longName, "longer");
    EXPECT_EQ("longer", ReadBytes(longName));
    EXPECT_EQ(Names{std::string(250, 'r') + ".txt"}, Entries(dir.Path()));
    std::filesystem::remove(longName);

    // A file everybody may write, in a folder nobody but its owner may.
    ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0755));
    const std::string locked = dir.File("locked");
    std::filesystem::create_directory(locked);
    const std::string report = dir.File("locked/report.txt");
    WriteBytes(report, "old");
    ASSERT_EQ(0, ::chmod(report.c_str(), 0666));
    ASSERT_EQ(0, ::chmod(locked.c_str(), 0555));
    EXPECT_EQ(0, InChildAsUser([&] {
                  WriteWholeFile(report, "written directly");
                  return true;
              }));
    EXPECT_EQ("written directly", ReadBytes(report));
    // A new file there still cannot be made.
    EXPECT_EQ(0, InChildAsUser([&] {
                  return ErrorOf([&] { WriteWholeFile(dir.File("locked/new.txt"), "x"); })
                         == "Cannot create file \"" + dir.File("locked/new.txt")
                                + "\". Permission denied";
              }));
    EXPECT_EQ(Names{"report.txt"}, Entries(locked));
    ::chmod(locked.c_str(), 0755);
}

TEST(FileWrite, ADanglingLinkCreatesItsTarget)
{
    TTempDir dir;
    std::filesystem::create_directory(dir.File("reports"));
    std::filesystem::create_symlink("reports/latest.txt", dir.File("latest"));
    std::filesystem::create_symlink(dir.File("latest"), dir.File("chain"));
    WriteWholeFile(dir.File("chain"), "new report");
    EXPECT_EQ("link", FileType(dir.File("latest")));
    EXPECT_EQ("link", FileType(dir.File("chain")));
    EXPECT_EQ("new report", ReadBytes(dir.File("reports/latest.txt")));
    EXPECT_EQ((Names{"chain", "latest", "reports"}), Entries(dir.Path()));
    EXPECT_EQ(Names{"latest.txt"}, Entries(dir.File("reports")));

    // A link into a folder that is not there fails as a direct write would.
    std::filesystem::create_symlink("nowhere/x.txt", dir.File("lost"));
    EXPECT_EQ("Cannot create file \"" + dir.File("lost") + "\". No such file or directory",
              ErrorOf([&] { WriteWholeFile(dir.File("lost"), "x"); }));
    EXPECT_EQ("link", FileType(dir.File("lost")));
}

// A signal that comes while the file is written stops the writing: the temporary file goes,
// the old file stays, and the signal is delivered once the writer is done.
TEST(FileWrite, AnInterruptionRemovesTheTemporaryFileThenEndsAsTheSignalWould)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TTempDir dir;
        const std::string path = dir.File("report.txt");
        WriteBytes(path, "old");
        const TSignalCounter counter(signal);
        int caught = 0;
        try {
            TFileReplacement file(path);
            file.Write("first half");
            std::raise(signal);
            EXPECT_EQ(0, TSignalCounter::Count); // held back while the file is open
            file.Write("second half");
            file.Commit();
        } catch (const EInterrupted& e) {
            caught = e.Signal();
        }
        EXPECT_EQ(signal, caught);
        EXPECT_EQ(1, TSignalCounter::Count);
        EXPECT_EQ("old", ReadBytes(path));
        EXPECT_EQ(Names{"report.txt"}, Entries(dir.Path()));
    }

    // Waiting for a pipe's reader ends too.
    TTempDir dir;
    const std::string fifo = dir.File("out.fifo");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const TSignalCounter counter(SIGTERM);
    const pthread_t writer = ::pthread_self();
    std::atomic<bool> done{false};
    std::thread interrupter([&] {
        // Again until the writer gives up: one sent before its scope began is only counted.
        while (!done) {
            ::pthread_kill(writer, SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    int caught = 0;
    try {
        WriteWholeFile(fifo, "nobody reads this");
    } catch (const EInterrupted& e) {
        caught = e.Signal();
    }
    done = true;
    interrupter.join();
    EXPECT_EQ(SIGTERM, caught);
    EXPECT_EQ("fifo", FileType(fifo));
}

// Where the folder refuses the temporary file for anything but permission, nothing is written
// directly: the old file stays whole and the failure names the reason. Where only the rename
// is refused (a shared folder with the sticky bit, over another user's file that everyone may
// write), the file is written in place.
TEST(FileWrite, OnlyAPermissionRefusalIsMetByADirectWrite)
{
    TTempDir dir;
    // A path so long that the temporary name beside the target passes the system's limit.
    std::string deep = dir.Path();
    while (deep.size() < PATH_MAX - 200)
        deep += "/" + std::string(150, 'd');
    deep += "/" + std::string(PATH_MAX - 9 - deep.size(), 'e');
    ASSERT_TRUE(std::filesystem::create_directories(deep));
    const std::string longPath = deep + "/r.txt";
    ASSERT_LT(longPath.size(), static_cast<std::size_t>(PATH_MAX));
    WriteBytes(longPath, "old and whole");
    EXPECT_EQ("Cannot create file \"" + longPath + "\". File name too long",
              ErrorOf([&] { WriteWholeFile(longPath, "new"); }));
    EXPECT_EQ("old and whole", ReadBytes(longPath));

    const std::string shared = dir.File("shared");
    std::filesystem::create_directory(shared);
    ASSERT_EQ(0, ::chmod(dir.Path().c_str(), 0755));
    ASSERT_EQ(0, ::chmod(shared.c_str(), 01777));
    const std::string theirs = shared + "/report.txt";
    WriteBytes(theirs, "another user's old report");
    ASSERT_EQ(0, ::chmod(theirs.c_str(), 0666));
    EXPECT_EQ(0, InChildAsUser([&] {
                  WriteWholeFile(theirs, "written in place");
                  return true;
              }));
    EXPECT_EQ("written in place", ReadBytes(theirs));
    EXPECT_EQ(0666u, ModeOf(theirs));
    EXPECT_EQ(Names{"report.txt"}, Entries(shared));
}
