#include "frame/base/crash_handler.h"

#include "frame/gui/skin/translated_string.h"
#include "platform/crash/crash_reporter.h"
#include "platform/shell/folders.h"

#include <cstdio>
#include <cstring>

namespace
{

const UTranslatedString crashMessage(
    "A serious problem has occurred: Please try to save your song under another name and then restart %s. If this "
    "problem persists please contact Quenvar Technical Support with a description of what you do to create this "
    "problem, and the created file %s.");

constexpr int messageCapacity = 1024;

char programName[64] = {};

void writeToStandardError(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
}

FCrashHandler::ErrorBox errorBox = writeToStandardError;

} // namespace

FCrashHandler::FCrashHandler()
{
    if (programName[0] == 0)
    {
        const std::string program = platform::programFile();
        std::snprintf(programName, sizeof(programName), "%s", program.substr(program.rfind('/') + 1).c_str());
    }
    platform::CrashReporter::install();
}

FCrashHandler::~FCrashHandler()
{
    platform::CrashReporter::uninstall();
}

void FCrashHandler::setProgramInfo(const char* name, const char* version, const char* build)
{
    std::snprintf(programName, sizeof(programName), "%s", name ? name : "");
    platform::CrashReporter::setProgramInfo(name, version, build);
}

void FCrashHandler::setErrorBox(ErrorBox box)
{
    errorBox = box ? box : writeToStandardError;
}

const char* FCrashHandler::logPath()
{
    return platform::CrashReporter::logPath();
}

void FCrashHandler::formatMessage(char* text, int capacity)
{
    if (!text || capacity <= 0)
        return;
    // The translated text is a format with exactly two %s places; any other text is shown as it stands.
    const char* format = crashMessage.text();
    int places = 0;
    bool plain = true;
    for (const char* c = std::strchr(format, '%'); c; c = std::strchr(c + 2, '%'))
    {
        if (c[1] == 's')
            ++places;
        else
            plain = false;
        if (!c[1])
            break;
    }
    if (places == 2 && plain)
        std::snprintf(text, size_t(capacity), format, programName, logPath());
    else
        std::snprintf(text, size_t(capacity), "%s", format);
}

namespace
{

void showCrashMessage()
{
    char text[messageCapacity];
    FCrashHandler::formatMessage(text, messageCapacity);
    errorBox(text);
}

} // namespace

int32_t FCrashHandler::handleMainLoopStep(void (*step)(void*), void* context)
{
    const auto outcome = platform::CrashReporter::runStep(step, context);
    if (outcome.kind == platform::CrashReporter::Outcome::completed)
        return 0;
    showCrashMessage();
    return 1;
}

void FCrashHandler::reportStepException(const char* description)
{
    platform::CrashReporter::reportException(description);
    showCrashMessage();
}
