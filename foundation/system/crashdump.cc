// Everything reached from CrashDumpFilter runs inside a signal handler of a dying process:
// it uses only async-signal-safe calls (open, write, close, readlink, clock_gettime,
// backtrace after a warm-up call) and fixed buffers, never the heap, stdio or locks.
#include "foundation/system/crashdump.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

constexpr size_t kPathSize = 512;  // executable paths longer than 511 characters are cut
constexpr int kMaxFrames = 64;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const char kBuildStamp[] = "Vantris3 " __DATE__ " " __TIME__;

// Filled once by InstallCrashDumpFilter, read by the handler.
char installedFolder[kPathSize];
char installedName[kPathSize];
bool installed = false;
long installedUtcOffset = 0;  // seconds east of UTC when the filter was installed

// Folder (with a trailing '/') for dumps when the executable's folder cannot be written;
// empty until the application names its user data folder.
char fallbackFolder[kPathSize];
// Path of the last dump file opened; empty before.
char lastDumpPath[kPathSize * 2 + 64];

// Thread id of the thread that writes the process's signal dump; 0 while none does.
std::atomic<long> dumpingThread{0};

// The handler needs its own stack to report a stack overflow.
alignas(16) char alternateStack[64 * 1024];

// Bounded text builder over a caller's buffer; always terminated.
struct Text {
    char* data;
    size_t capacity;
    size_t length = 0;

    void Append(const char* text, size_t count) {
        for (size_t i = 0; i < count && length + 1 < capacity; ++i) data[length++] = text[i];
        data[length] = '\0';
    }
    void Append(const char* text) { Append(text, std::strlen(text)); }
    void AppendDecimal(unsigned long long value, int minDigits = 1) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 && count < 24);
        while (count < minDigits && count < 24) digits[count++] = '0';
        while (count > 0) Append(&digits[--count], 1);
    }
    void AppendHex(unsigned long long value) {
        static const char hex[] = "0123456789abcdef";
        Append("0x");
        for (int shift = 60; shift >= 0; shift -= 4) Append(&hex[(value >> shift) & 0xF], 1);
    }
};

// Splits an executable path into folder (up to and including the last separator) and
// file name without extension. Separators: the last '/', else the last '\', else the
// last ':'; the extension starts at the file name's last '.'.
void SplitExecutablePath(const char* path, char* folder, char* name) {
    const char* separator = std::strrchr(path, '/');
    if (separator == nullptr) separator = std::strrchr(path, '\\');
    if (separator == nullptr) separator = std::strrchr(path, ':');
    size_t folderLength = separator ? static_cast<size_t>(separator - path) + 1 : 0;
    std::memcpy(folder, path, folderLength);
    folder[folderLength] = '\0';

    const char* fileName = path + folderLength;
    const char* dot = std::strrchr(fileName, '.');
    size_t nameLength = dot ? static_cast<size_t>(dot - fileName) : std::strlen(fileName);
    std::memcpy(name, fileName, nameLength);
    name[nameLength] = '\0';
}

// Reads the executable's path; false when it cannot be read. The mark that the kernel
// appends for a removed executable is dropped.
bool ReadExecutablePath(char* path) {
    ssize_t length = ::readlink("/proc/self/exe", path, kPathSize - 1);
    if (length <= 0) return false;
    path[length] = '\0';
    static const char kDeleted[] = " (deleted)";
    const size_t markLength = sizeof(kDeleted) - 1;
    if (size_t(length) > markLength && std::strcmp(path + length - markLength, kDeleted) == 0) {
        path[length - markLength] = '\0';
    }
    return true;
}

// Creates the dump file at `path`; -1 when it cannot be created.
int CreateDumpFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return -1;
    return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Creates the dump file at `path`, else one of the same name in the fallback folder, and
// records the path of the file created in lastDumpPath. -1 when neither can be created.
int CreateDumpFileWithFallback(const char* path) {
    lastDumpPath[0] = '\0';
    if (path == nullptr || path[0] == '\0') return -1;
    int fd = CreateDumpFile(path);
    if (fd >= 0) {
        Text recorded{lastDumpPath, sizeof(lastDumpPath)};
        recorded.Append(path);
        return fd;
    }
    if (fallbackFolder[0] == '\0') return -1;
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    char other[sizeof(lastDumpPath)];
    Text candidate{other, sizeof(other)};
    candidate.Append(fallbackFolder);
    candidate.Append(name);
    fd = CreateDumpFile(other);
    if (fd >= 0) {
        Text recorded{lastDumpPath, sizeof(lastDumpPath)};
        recorded.Append(other);
    }
    return fd;
}

struct CivilTime {
    long long year;
    unsigned month, day, hour, minute, second;
};

// Calendar date of seconds since the epoch, without the time-zone database (which takes
// locks): days-to-civil conversion of the proleptic Gregorian calendar.
CivilTime ToCivil(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned mp = (5 * dayOfYear + 2) / 153;
    CivilTime t;
    t.day = dayOfYear - (153 * mp + 2) / 5 + 1;
    t.month = mp < 10 ? mp + 3 : mp - 9;
    t.year = static_cast<long long>(yearOfEra) + era * 400 + (t.month <= 2 ? 1 : 0);
    t.hour = static_cast<unsigned>(rest / 3600);
    t.minute = static_cast<unsigned>(rest / 60 % 60);
    t.second = static_cast<unsigned>(rest % 60);
    return t;
}

// "%s%s_%04d-%02d-%02d_%02d-%02d-%02d.dmp"
void ComposeFileName(Text& out, const char* folder, const char* name, const CivilTime& t) {
    out.Append(folder);
    out.Append(name);
    out.Append("_");
    out.AppendDecimal(static_cast<unsigned long long>(t.year), 4);
    out.Append("-");
    out.AppendDecimal(t.month, 2);
    out.Append("-");
    out.AppendDecimal(t.day, 2);
    out.Append("_");
    out.AppendDecimal(t.hour, 2);
    out.Append("-");
    out.AppendDecimal(t.minute, 2);
    out.Append("-");
    out.AppendDecimal(t.second, 2);
    out.Append(".dmp");
}

// Signal-safe naming from what the installation precomputed. The local-time offset is
// the one in force at installation (a daylight-saving change during the run shifts the
// stamp by that hour).
bool BuildInstalledFileName(char* buffer, size_t size) {
    if (!installed) return false;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    Text out{buffer, size};
    ComposeFileName(out, installedFolder, installedName, ToCivil(now.tv_sec + installedUtcOffset));
    return true;
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "other";
    }
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

long CurrentThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }

}  // namespace

bool WriteCrashDumpTo(int fd, const siginfo_t* info) {
    if (fd < 0) return false;
    char header[1024];
    Text text{header, sizeof(header)};
    text.Append("VANTRIS3 CRASH DUMP\nbuild: ");
    text.Append(kBuildStamp);
    text.Append("\nprocess: ");
    text.AppendDecimal(static_cast<unsigned long long>(::getpid()));
    text.Append("\nthread: ");
    text.AppendDecimal(static_cast<unsigned long long>(CurrentThreadId()));
    if (info != nullptr) {
        text.Append("\nsignal: ");
        text.AppendDecimal(static_cast<unsigned long long>(info->si_signo));
        text.Append(" (");
        text.Append(SignalName(info->si_signo));
        text.Append(")\ncode: ");
        text.AppendDecimal(static_cast<unsigned long long>(static_cast<unsigned>(info->si_code)));
        text.Append("\naddress: ");
        text.AppendHex(reinterpret_cast<unsigned long long>(info->si_addr));
    } else {
        text.Append("\nsignal: none (fatal error)");
    }
    text.Append("\nbacktrace:\n");
    bool ok = WriteAll(fd, header, text.length);

    void* frames[kMaxFrames];
    int count = ::backtrace(frames, kMaxFrames);
    // Writes straight to the file without allocating; it reports no failure of its own.
    ::backtrace_symbols_fd(frames, count, fd);
    ok = WriteAll(fd, "end\n", 4) && ok;

    if (::close(fd) != 0) ok = false;
    return ok;
}

bool WriteCrashDumpFile(const char* path, const siginfo_t* info) {
    const int fd = CreateDumpFile(path);
    if (fd < 0) return false;
    return WriteCrashDumpTo(fd, info);
}

int OpenCrashDump() {
    String name = BuildCrashDumpFileName();
    if (name.IsEmpty()) {
        lastDumpPath[0] = '\0';
        return -1;
    }
    return CreateDumpFileWithFallback(name.AsCharPtr());
}

bool WriteCrashDump(const siginfo_t* info) {
    if (info != nullptr) {
        // Inside a signal handler: only the precomputed, signal-safe naming.
        char path[kPathSize + 64];
        if (!BuildInstalledFileName(path, sizeof(path))) return false;
        return WriteCrashDumpTo(CreateDumpFileWithFallback(path), info);
    }
    return WriteCrashDumpTo(OpenCrashDump(), nullptr);
}

const char* GetLastCrashDumpPath() { return lastDumpPath; }

void SetCrashDumpFallbackFolder(const char* folder) {
    Text text{fallbackFolder, sizeof(fallbackFolder)};
    text.length = 0;
    fallbackFolder[0] = '\0';
    if (folder == nullptr || folder[0] == '\0') return;
    text.Append(folder);
    if (fallbackFolder[text.length - 1] != '/') text.Append("/");
}

String BuildCrashDumpFileName() {
    char path[kPathSize];
    if (!ReadExecutablePath(path)) return String();
    char folder[kPathSize];
    char name[kPathSize];
    SplitExecutablePath(path, folder, name);

    time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    CivilTime t{local.tm_year + 1900LL,
                static_cast<unsigned>(local.tm_mon + 1),
                static_cast<unsigned>(local.tm_mday),
                static_cast<unsigned>(local.tm_hour),
                static_cast<unsigned>(local.tm_min),
                static_cast<unsigned>(local.tm_sec)};
    char buffer[kPathSize * 2 + 64];
    Text out{buffer, sizeof(buffer)};
    ComposeFileName(out, folder, name, t);
    String result;
    result.Set(buffer, static_cast<int32_t>(out.length));
    return result;
}

void CrashDumpFilter(int signal, siginfo_t* info, void* /*context*/) {
    long self = CurrentThreadId();
    long expected = 0;
    if (dumpingThread.compare_exchange_strong(expected, self)) {
        // The player sees where the dump is, or that there is none.
        static const char kWritten[] = "Crash dump written to ";
        static const char kNone[] = "No crash dump could be written\n";
        if (WriteCrashDump(info) || lastDumpPath[0] != '\0') {
            WriteAll(STDERR_FILENO, kWritten, sizeof(kWritten) - 1);
            WriteAll(STDERR_FILENO, lastDumpPath, std::strlen(lastDumpPath));
            WriteAll(STDERR_FILENO, "\n", 1);
        } else {
            WriteAll(STDERR_FILENO, kNone, sizeof(kNone) - 1);
        }
    } else if (expected != self) {
        // Another thread is writing the dump and will end the process; wait for it.
        for (;;) ::pause();
    }
    // Default handling: the signal is blocked while this handler runs, so the raised
    // signal stays pending and ends the process as soon as the handler returns.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

void InstallCrashDumpFilter() {
    char path[kPathSize];
    if (ReadExecutablePath(path)) {
        SplitExecutablePath(path, installedFolder, installedName);
        time_t now = std::time(nullptr);
        tm local{};
        localtime_r(&now, &local);
        installedUtcOffset = local.tm_gmtoff;
        installed = true;
    }

    // The first backtrace call loads the unwinder; do it here, not in the handler.
    void* frames[2];
    ::backtrace(frames, 2);

    // Use an alternate stack unless one is set already (e.g. by a sanitizer runtime).
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t stack{};
        stack.ss_sp = alternateStack;
        stack.ss_size = sizeof(alternateStack);
        ::sigaltstack(&stack, nullptr);
    }

    struct sigaction action {};
    action.sa_sigaction = CrashDumpFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
}
