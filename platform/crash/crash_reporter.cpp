#include "platform/crash/crash_reporter.h"

#include "platform/crash/signal_safe_text.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <typeinfo>
#include <ucontext.h>
#include <unistd.h>

namespace platform
{

namespace
{

constexpr uint32_t codeGuardPage = 0x80000001;
constexpr uint32_t codeMisalignment = 0x80000002;
constexpr uint32_t codeBreakpoint = 0x80000003;
constexpr uint32_t codeSingleStep = 0x80000004;
constexpr uint32_t codeAccessViolation = 0xC0000005;
constexpr uint32_t codeInPageError = 0xC0000006;
constexpr uint32_t codeIllegalInstruction = 0xC000001D;
constexpr uint32_t codePrivilegedInstruction = 0xC0000096;
constexpr uint32_t codeStackOverflow = 0xC00000FD;
// Codes outside the table, named by the system's text for the signal or by the exception's type.
constexpr uint32_t codeSignal = 0xE0000000;
constexpr uint32_t codeUncaughtException = 0xE0000001;

struct ExceptionName
{
    uint32_t code;
    const char* name;
};

constexpr ExceptionName exceptionNames[] = {
    {codeGuardPage, "GUARD_PAGE"},
    {codeMisalignment, "DATATYPE_MISALIGNMENT"},
    {codeBreakpoint, "BREAKPOINT"},
    {codeSingleStep, "SINGLE_STEP"},
    {codeAccessViolation, "ACCESS_VIOLATION"},
    {codeInPageError, "IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE"},
    {codeIllegalInstruction, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW"},
    {codePrivilegedInstruction, "PRIV_INSTRUCTION"},
    {codeStackOverflow, "STACK_OVERFLOW"},
};

constexpr int handledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};
constexpr size_t pathCapacity = 4096;
constexpr size_t alternateStackSize = 256 * 1024;

// Loaded modules, read outside signal context; the handler reads the table the index names.
struct Module
{
    uintptr_t base = 0;
    uintptr_t segmentStart[8] = {};
    uintptr_t segmentEnd[8] = {};
    int segmentCount = 0;
    char path[512] = {};
};

struct ModuleTable
{
    Module modules[256];
    int count = 0;
};

ModuleTable moduleTables[2];
std::atomic<int> currentModuleTable{0};

// State written at install and read by the handler.
struct State
{
    bool installed = false;
    struct sigaction previous[sizeof(handledSignals) / sizeof(handledSignals[0])] = {};
    std::terminate_handler previousTerminate = nullptr;
    char programPath[pathCapacity] = {};
    char logPath[pathCapacity] = {};
    char name[64] = {};
    char version[64] = {};
    char build[64] = {};
    char timestampText[64] = {};
    uint32_t timestamp = 0;
    long utcOffsetSeconds = 0;
    pid_t mainThread = 0;
} state;

std::atomic<pid_t> reportingThread{0};
std::atomic<bool> terminateReported{false};
sigjmp_buf stepJump;
volatile sig_atomic_t inStep = 0;
volatile sig_atomic_t recoveries = 0;
volatile sig_atomic_t outcomeKind = CrashReporter::Outcome::completed;
volatile uint32_t outcomeCode = 0;
thread_local void* alternateStack = nullptr;

void copyText(char* target, size_t capacity, const char* source)
{
    size_t i = 0;
    for (; source && source[i] && i + 1 < capacity; ++i)
        target[i] = source[i];
    target[i] = 0;
}

// The build's own time, as the link time stamp of the program.
uint32_t buildTimestamp()
{
    static const char* const months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__; // "Mmm dd yyyy"
    const char* time = __TIME__; // "hh:mm:ss"
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (std::strncmp(date, months + 3 * m, 3) == 0)
            month = m;
    struct tm parts = {};
    parts.tm_year = std::atoi(date + 7) - 1900;
    parts.tm_mon = month;
    parts.tm_mday = std::atoi(date + 4);
    parts.tm_hour = std::atoi(time);
    parts.tm_min = std::atoi(time + 3);
    parts.tm_sec = std::atoi(time + 6);
    return uint32_t(timegm(&parts));
}

int collectModule(struct dl_phdr_info* info, size_t, void* data)
{
    auto* table = static_cast<ModuleTable*>(data);
    if (table->count >= int(sizeof(table->modules) / sizeof(table->modules[0])))
        return 1;
    Module& module = table->modules[table->count];
    module = Module();
    module.base = info->dlpi_addr;
    for (int i = 0; i < info->dlpi_phnum && module.segmentCount < 8; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        module.segmentStart[module.segmentCount] = info->dlpi_addr + header.p_vaddr;
        module.segmentEnd[module.segmentCount] = info->dlpi_addr + header.p_vaddr + header.p_memsz;
        ++module.segmentCount;
    }
    // The program itself has no name in the table.
    const char* path = info->dlpi_name && info->dlpi_name[0] ? info->dlpi_name : state.programPath;
    copyText(module.path, sizeof(module.path), path);
    ++table->count;
    return 0;
}

pid_t currentThread()
{
    return pid_t(::gettid());
}

// Reads memory without faulting; false when any byte is not readable.
bool readMemory(uintptr_t address, void* target, size_t size)
{
    struct iovec local = {target, size};
    struct iovec remote = {reinterpret_cast<void*>(address), size};
    return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == ssize_t(size);
}

void appendLogicalAddress(SignalSafeText& line, uintptr_t address)
{
    const ModuleTable& table = moduleTables[currentModuleTable.load(std::memory_order_acquire)];
    for (int m = 0; m < table.count; ++m)
    {
        const Module& module = table.modules[m];
        for (int s = 0; s < module.segmentCount; ++s)
            if (address >= module.segmentStart[s] && address < module.segmentEnd[s])
            {
                // The offset is taken from the module's load base, so tools resolve it directly.
                line.hex(uint64_t(s + 1), 4).character(':').hex(address - module.base, 16).character(' ');
                line.text(module.path);
                return;
            }
    }
    line.hex(0, 4).character(':').hex(0, 16).character(' ');
}

uint32_t exceptionCodeOf(int signal, const siginfo_t* info, const ucontext_t* context)
{
    switch (signal)
    {
        case SIGSEGV:
        {
            if (context)
            {
                // A fault next to the stack pointer is the stack running out.
                const auto faultAddress = reinterpret_cast<uintptr_t>(info->si_addr);
                const auto stackPointer = uintptr_t(context->uc_mcontext.gregs[REG_RSP]);
                const uintptr_t distance =
                    faultAddress > stackPointer ? faultAddress - stackPointer : stackPointer - faultAddress;
                if (distance < 64 * 1024)
                    return codeStackOverflow;
            }
            return codeAccessViolation;
        }
        case SIGBUS:
            return info->si_code == BUS_ADRALN ? codeMisalignment : codeInPageError;
        case SIGILL:
            return (info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG) ? codePrivilegedInstruction
                                                                                : codeIllegalInstruction;
        case SIGFPE:
            switch (info->si_code)
            {
                case FPE_INTDIV:
                    return 0xC0000094;
                case FPE_INTOVF:
                    return 0xC0000095;
                case FPE_FLTDIV:
                    return 0xC000008E;
                case FPE_FLTOVF:
                    return 0xC0000091;
                case FPE_FLTUND:
                    return 0xC0000093;
                case FPE_FLTRES:
                    return 0xC000008F;
                case FPE_FLTINV:
                    return 0xC0000090;
                case FPE_FLTSUB:
                    return 0xC000008C;
                default:
                    return codeSignal | uint32_t(signal);
            }
        case SIGTRAP:
            return info->si_code == TRAP_TRACE ? codeSingleStep : codeBreakpoint;
        default:
            return codeSignal | uint32_t(signal);
    }
}

void appendDateLine(SignalSafeText& line)
{
    struct timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Civil date of the local day, from the offset read at install (no time-zone calls here).
    const int64_t local = int64_t(now.tv_sec) + state.utcOffsetSeconds;
    int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    const int64_t secondsOfDay = local - days * 86400;
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    line.text(state.name).text(" Version ").text(state.version).text(" Build ").text(state.build).text(" - ");
    line.decimal(day).character('.').decimal(month).character('.').decimal(year, 4, true).character(' ');
    line.decimal(secondsOfDay / 3600).character(':').decimal((secondsOfDay / 60) % 60, 2, true).newline();
}

void appendRegister(SignalSafeText& line, const char* name, uint64_t value)
{
    line.text(name).character('=').hex(value, 16, false).character(' ');
}

void writeRegisters(SignalSafeText& line, int fd, const ucontext_t* context)
{
    const greg_t* r = context->uc_mcontext.gregs;
    line.newline().text("Registers:").newline();
    appendRegister(line, "RAX", uint64_t(r[REG_RAX]));
    appendRegister(line, "RBX", uint64_t(r[REG_RBX]));
    appendRegister(line, "RCX", uint64_t(r[REG_RCX]));
    appendRegister(line, "RDX", uint64_t(r[REG_RDX]));
    line.newline().writeTo(fd);
    appendRegister(line, "RSI", uint64_t(r[REG_RSI]));
    appendRegister(line, "RDI", uint64_t(r[REG_RDI]));
    appendRegister(line, "RBP", uint64_t(r[REG_RBP]));
    appendRegister(line, "RSP", uint64_t(r[REG_RSP]));
    line.newline().writeTo(fd);
    appendRegister(line, "R8 ", uint64_t(r[REG_R8]));
    appendRegister(line, "R9 ", uint64_t(r[REG_R9]));
    appendRegister(line, "R10", uint64_t(r[REG_R10]));
    appendRegister(line, "R11", uint64_t(r[REG_R11]));
    line.newline().writeTo(fd);
    appendRegister(line, "R12", uint64_t(r[REG_R12]));
    appendRegister(line, "R13", uint64_t(r[REG_R13]));
    appendRegister(line, "R14", uint64_t(r[REG_R14]));
    appendRegister(line, "R15", uint64_t(r[REG_R15]));
    line.newline().writeTo(fd);
    appendRegister(line, "RIP", uint64_t(r[REG_RIP]));
    line.text("EFLAGS=").hex(uint64_t(r[REG_EFL]), 8, false).newline();
    const auto segments = uint64_t(r[REG_CSGSFS]);
    line.text("CS=").hex(segments & 0xFFFF, 4, false).text(" FS=").hex((segments >> 32) & 0xFFFF, 4, false);
    line.text(" GS=").hex((segments >> 16) & 0xFFFF, 4, false).newline().writeTo(fd);

    line.newline().text("Float Save:").newline();
    if (const auto* fpu = context->uc_mcontext.fpregs)
    {
        line.text("Control Word=  ").hex(fpu->cwd, 8, false).text(" Status Word=   ").hex(fpu->swd, 8, false);
        line.text(" Tag Word=").hex(fpu->ftw, 8, false).newline();
        line.text("Error Offset=  ").hex(fpu->rip, 16, false).text(" Error Opcode=  ").hex(fpu->fop, 8, false);
        line.newline().text("Data Offset=   ").hex(fpu->rdp, 16, false).newline();
        line.text("MxCsr=         ").hex(fpu->mxcsr, 8, false).newline();
    }
    line.newline().writeTo(fd);
}

void writeCodeBytes(SignalSafeText& line, int fd, uintptr_t address)
{
    uint8_t bytes[32];
    if (!readMemory(address, bytes, sizeof(bytes)))
        return;
    line.text("Bytes at CS:RIP:").newline();
    for (int row = 0; row < 2; ++row)
    {
        for (int i = 0; i < 16; ++i)
        {
            if (i > 0)
                line.character(' ');
            line.hex(bytes[row * 16 + i], 2);
        }
        line.newline();
    }
    line.writeTo(fd);
}

void writeFrame(SignalSafeText& line, int fd, uintptr_t code, uintptr_t frame)
{
    line.hex(code, 16).text("  ").hex(frame, 16).text("  ");
    appendLogicalAddress(line, code);
    line.newline().writeTo(fd);
}

// The call stack from the unwinder; by frame pointers when the unwinder cannot start.
void writeCallStack(SignalSafeText& line, int fd, const ucontext_t* context, bool signalFrame)
{
    line.newline().text("Call stack:").newline().text("Address           Frame             Logical addr  Module");
    line.newline().writeTo(fd);
    unw_cursor_t cursor;
    auto* unwindContext = const_cast<unw_context_t*>(reinterpret_cast<const unw_context_t*>(context));
    const int started = signalFrame ? unw_init_local2(&cursor, unwindContext, UNW_INIT_SIGNAL_FRAME)
                                    : unw_init_local(&cursor, unwindContext);
    if (started == 0)
    {
        for (int depth = 0; depth < 128; ++depth)
        {
            unw_word_t code = 0;
            unw_word_t frame = 0;
            unw_get_reg(&cursor, UNW_REG_IP, &code);
            unw_get_reg(&cursor, UNW_REG_SP, &frame);
            if (code == 0)
                break;
            writeFrame(line, fd, code, frame);
            if (unw_step(&cursor) <= 0)
                break;
        }
    }
    else
    {
        uintptr_t code = uintptr_t(context->uc_mcontext.gregs[REG_RIP]);
        uintptr_t frame = uintptr_t(context->uc_mcontext.gregs[REG_RBP]);
        for (int depth = 0; depth < 128 && code != 0; ++depth)
        {
            writeFrame(line, fd, code, frame);
            uintptr_t next[2];
            if (frame % 8 != 0 || !readMemory(frame, next, sizeof(next)) || next[0] <= frame)
                break;
            frame = next[0];
            code = next[1];
        }
    }
    line.newline().writeTo(fd);
}

void writeReport(uint32_t code, const char* codeText, const ucontext_t* context, bool signalFrame)
{
    const int fd = ::open(state.logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    SignalSafeText line;
    line.newline().text("===================================================================").newline().writeTo(fd);
    appendDateLine(line);
    line.text("-------------------------------------------------------------------").newline().writeTo(fd);
    line.text("Timestamp is ").hex(state.timestamp, 8, false).text(" (").text(state.timestampText).text(")");
    line.newline().text(state.programPath).newline();
    line.text("-------------------------------------------------------------------").newline().writeTo(fd);
    line.text("Exception code: ").hex(code, 8).character(' ').text(codeText).newline().writeTo(fd);
    const auto instruction = uintptr_t(context->uc_mcontext.gregs[REG_RIP]);
    line.text("Fault address:  ").hex(instruction, 16).character(' ');
    appendLogicalAddress(line, instruction);
    line.newline().writeTo(fd);
    writeRegisters(line, fd, context);
    writeCodeBytes(line, fd, instruction);
    writeCallStack(line, fd, context, signalFrame);
    ::fdatasync(fd);
    ::close(fd);
}

const char* nameForReport(uint32_t code, int signal)
{
    if (const char* name = CrashReporter::exceptionName(code))
        return name;
    const char* description = sigdescr_np(signal);
    return description ? description : "Unknown signal";
}

bool takeReportingTurn()
{
    const pid_t me = currentThread();
    pid_t expected = 0;
    while (!reportingThread.compare_exchange_strong(expected, me))
    {
        if (expected == me)
            return false; // a fault while reporting or recovering
        expected = 0;
        const struct timespec pause = {0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    return true;
}

int signalIndex(int signal)
{
    for (size_t i = 0; i < sizeof(handledSignals) / sizeof(handledSignals[0]); ++i)
        if (handledSignals[i] == signal)
            return int(i);
    return -1;
}

// Hands the signal to the handler that was there before; with none, the default action ends the process.
void chainToPrevious(int signal, siginfo_t* info, void* context)
{
    const int index = signalIndex(signal);
    const struct sigaction& previous = state.previous[index];
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction)
    {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN)
    {
        previous.sa_handler(signal);
        return;
    }
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

void handleSignal(int signal, siginfo_t* info, void* rawContext)
{
    const int savedErrno = errno;
    auto* context = static_cast<ucontext_t*>(rawContext);
    if (!takeReportingTurn())
        ::_exit(127);
    const uint32_t code = exceptionCodeOf(signal, info, context);
    const bool onMainThread = state.mainThread == currentThread();
    const bool stepFault = onMainThread && inStep;
    const bool stopOnly = code == codeBreakpoint || code == codeSingleStep;

    if (stepFault && stopOnly)
    {
        outcomeKind = CrashReporter::Outcome::breakpoint;
        outcomeCode = code;
        siglongjmp(stepJump, 1);
    }
    const bool afterTerminate = signal == SIGABRT && terminateReported.load();
    if (!afterTerminate)
        writeReport(code, nameForReport(code, signal), context, true);

    // Only a fault the step itself caused is recovered; a signal sent by someone ends the process.
    const bool synchronous = info->si_code > 0;
    if (stepFault && synchronous && recoveries < CrashReporter::maxRecoveries)
    {
        recoveries = recoveries + 1;
        outcomeKind = CrashReporter::Outcome::recovered;
        outcomeCode = code;
        siglongjmp(stepJump, 1);
    }
    chainToPrevious(signal, info, rawContext);
    reportingThread.store(0);
    errno = savedErrno;
}

[[noreturn]] void handleTerminate()
{
    const char* typeName = "unknown";
    char description[768] = {};
    if (std::type_info* type = abi::__cxa_current_exception_type())
    {
        typeName = type->name();
        int status = 0;
        if (char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status); readable && status == 0)
            typeName = readable; // kept: the process ends here
        copyText(description, sizeof(description), typeName);
        try
        {
            std::rethrow_exception(std::current_exception());
        }
        catch (const std::exception& exception)
        {
            const size_t used = std::strlen(description);
            copyText(description + used, sizeof(description) - used, ": ");
            copyText(description + used + 2, sizeof(description) - used - 2, exception.what());
        }
        catch (...)
        {
        }
    }
    else
    {
        copyText(description, sizeof(description), "terminate called without an exception");
    }
    // The abort that follows is not reported again.
    terminateReported.store(true);
    CrashReporter::reportException(description);
    std::abort();
}

} // namespace

void CrashReporter::reportException(const char* description)
{
    if (!takeReportingTurn())
        return;
    ucontext_t context;
    ::getcontext(&context);
    writeReport(codeUncaughtException, description, &context, false);
    reportingThread.store(0);
}

const char* CrashReporter::exceptionName(uint32_t code)
{
    for (const auto& entry : exceptionNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

std::string CrashReporter::logPathFor(std::string_view programPath, bool programFolderWritable,
                                      std::string_view fallbackFolder)
{
    const size_t slash = programPath.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view(".") : programPath.substr(0, slash);
    std::string_view fileName = slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    std::string logName;
    const size_t dot = fileName.rfind('.');
    if (dot != std::string_view::npos && dot > 0 && fileName.size() - dot - 1 >= 3)
        logName = std::string(fileName.substr(0, dot)) + ".LOG";
    else
        logName = std::string(fileName) + ".LOG";
    return std::string(programFolderWritable ? folder : fallbackFolder) + "/" + logName;
}

void CrashReporter::install()
{
    if (state.installed)
        return;
    char path[pathCapacity] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length > 0)
        path[length] = 0;
    copyText(state.programPath, sizeof(state.programPath), path);
    if (state.name[0] == 0)
    {
        const char* slash = std::strrchr(state.programPath, '/');
        copyText(state.name, sizeof(state.name), slash ? slash + 1 : state.programPath);
    }

    state.timestamp = buildTimestamp();
    const time_t stamp = time_t(state.timestamp);
    char stampText[32] = {};
    if (::ctime_r(&stamp, stampText))
    {
        stampText[std::strcspn(stampText, "\n")] = 0;
        copyText(state.timestampText, sizeof(state.timestampText), stampText);
    }
    const time_t now = ::time(nullptr);
    struct tm local = {};
    if (::localtime_r(&now, &local))
        state.utcOffsetSeconds = local.tm_gmtoff;

    if (state.logPath[0] == 0)
    {
        const std::string program(state.programPath);
        const std::string folder = program.substr(0, program.rfind('/'));
        std::string fallback;
        if (const char* stateHome = std::getenv("XDG_STATE_HOME"); stateHome && stateHome[0] == '/')
            fallback = stateHome;
        else
            fallback = std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.local/state";
        fallback += "/Quenvar";
        const bool writable = ::access(folder.c_str(), W_OK) == 0;
        if (!writable)
        {
            ::mkdir(fallback.substr(0, fallback.rfind('/')).c_str(), 0700);
            ::mkdir(fallback.c_str(), 0700);
        }
        copyText(state.logPath, sizeof(state.logPath), logPathFor(program, writable, fallback).c_str());
    }

    state.mainThread = currentThread();
    refreshModuleTable();
    installAlternateStack();

    struct sigaction action = {};
    action.sa_sigaction = handleSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof(handledSignals) / sizeof(handledSignals[0]); ++i)
        ::sigaction(handledSignals[i], &action, &state.previous[i]);
    state.previousTerminate = std::set_terminate(handleTerminate);
    state.installed = true;
}

void CrashReporter::uninstall()
{
    if (!state.installed)
        return;
    for (size_t i = 0; i < sizeof(handledSignals) / sizeof(handledSignals[0]); ++i)
        ::sigaction(handledSignals[i], &state.previous[i], nullptr);
    std::set_terminate(state.previousTerminate);
    state.installed = false;
}

bool CrashReporter::isInstalled()
{
    return state.installed;
}

void CrashReporter::setProgramInfo(const char* name, const char* version, const char* build)
{
    copyText(state.name, sizeof(state.name), name);
    copyText(state.version, sizeof(state.version), version);
    copyText(state.build, sizeof(state.build), build);
}

void CrashReporter::setLogPath(const char* path)
{
    copyText(state.logPath, sizeof(state.logPath), path);
}

const char* CrashReporter::logPath()
{
    return state.logPath;
}

bool CrashReporter::installAlternateStack()
{
    if (alternateStack)
        return true;
    void* memory = ::mmap(nullptr, alternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    stack_t stack = {};
    stack.ss_sp = memory;
    stack.ss_size = alternateStackSize;
    if (::sigaltstack(&stack, nullptr) != 0)
    {
        ::munmap(memory, alternateStackSize);
        return false;
    }
    alternateStack = memory;
    return true;
}

void CrashReporter::releaseAlternateStack()
{
    if (!alternateStack)
        return;
    stack_t stack = {};
    stack.ss_flags = SS_DISABLE;
    ::sigaltstack(&stack, nullptr);
    ::munmap(alternateStack, alternateStackSize);
    alternateStack = nullptr;
}

void CrashReporter::refreshModuleTable()
{
    const int spare = 1 - currentModuleTable.load(std::memory_order_acquire);
    moduleTables[spare].count = 0;
    ::dl_iterate_phdr(collectModule, &moduleTables[spare]);
    currentModuleTable.store(spare, std::memory_order_release);
}

CrashReporter::Outcome CrashReporter::runStep(void (*step)(void*), void* context)
{
    if (!state.installed || inStep || currentThread() != state.mainThread)
    {
        step(context);
        return {};
    }
    if (sigsetjmp(stepJump, 1) == 0)
    {
        inStep = 1;
        step(context);
        inStep = 0;
        return {};
    }
    inStep = 0;
    reportingThread.store(0);
    return {Outcome::Kind(int(outcomeKind)), outcomeCode};
}

} // namespace platform
