#include "app/rungame.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "app/contenthome.h"
#include "app/gameapp.h"
#include "app/quitsignals.h"
#include "foundation/core/debug.h"
#include "platform/display/windowsystem.h"

namespace {

// The whole text to a file descriptor (standard output or error).
void WriteText(int fd, const String& text) {
    const char* data = text.AsCharPtr();
    size_t left = size_t(text.Length());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written <= 0) return;
        data += written;
        left -= size_t(written);
    }
}

// The running program's own path; empty when it cannot be read.
std::string ExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

// A whole number from 1 to INT_MAX written with digits only.
bool ParseFrameCount(const String& text, int32_t& count) {
    if (text.IsEmpty() || text.Length() > 10) return false;
    long long value = 0;
    for (int32_t i = 0; i < text.Length(); i++) {
        const char c = text.AsCharPtr()[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > INT_MAX) return false;
    count = int32_t(value);
    return true;
}

// Adds one token to the text, quoted when CmdLine would otherwise split or drop it.
void AppendToken(String& text, const char* token, size_t length) {
    if (!text.IsEmpty()) text.Append(" ");
    bool fenced = length == 0 || token[0] == '"';
    for (size_t i = 0; i < length && !fenced; i++) fenced = std::strchr(" \t\n=", token[i]) != nullptr;
    if (!fenced) {
        text.AppendRange(token, int32_t(length));
        return;
    }
    // Inside a fenced token the next double quote would end it.
    text.Append("\"");
    for (size_t i = 0; i < length; i++) {
        if (token[i] != '"') text.AppendRange(token + i, 1);
    }
    text.Append("\"");
}

}  // namespace

String UsageText() {
    return String(
        "Usage: vantris [switches]\n"
        "  -frames N        run N frames (1 to 2147483647), then save and quit\n"
        "  -frametimes N    print the wall and CPU time of the N frames after each\n"
        "                   level load\n"
        "  -level A[,B...]  after the start, switch to each of these levels in turn\n"
        "  -layout A[,B...] show these interface layouts (export:ui/A) over the game\n"
        "  -appname TITLE   the application title\n"
        "  -screenshot FILE save the last frame as FILE (png, jpg, bmp or dds)\n"
        "  -input FILE      play the mouse steps of FILE (move X Y, press B, release B,\n"
        "                   wait N frames, wait ready, close)\n"
        "  -fullscreen, -x N, -y N, -w N, -h N, -ratio R, -vsync, -alwaysontop,\n"
        "  -aa None|Low|Medium|High   window and display settings\n"
        "  -h, --help       print this text and quit (-h without a value)\n"
        "A switch and its value may also be joined by \"=\" (-frames=100).\n");
}

int CheckCommandLine(const CmdLine& cmdLine, String& message) {
    // "-h N" is the display's height switch; "-h" alone asks for help.
    const bool bareH = cmdLine.HasArg("-h") && cmdLine.GetString("-h").IsEmpty();
    if (bareH || cmdLine.HasArg("--help")) {
        message = UsageText();
        return 0;
    }
    for (const char* name : {"-frames", "-frametimes"}) {
        if (!cmdLine.HasArg(name)) continue;
        // Token 0 is the first switch: the value of the switch at token k is token k + 1.
        const int32_t index = cmdLine.FindArg(name);
        const bool hasValue = index < cmdLine.GetNumArgs();
        const String value = hasValue ? cmdLine.GetStringAtIndex(index) : String();
        int32_t count = 0;
        if (!ParseFrameCount(value, count)) {
            if (hasValue) {
                message.Format("vantris: %s needs a whole number from 1 to 2147483647, not '%s'\n", name,
                               value.AsCharPtr());
            } else {
                message.Format("vantris: %s needs a whole number from 1 to 2147483647\n", name);
            }
            message.Append(UsageText());
            return kExitUsage;
        }
    }
    return -1;
}

void RunGame(const String& cmdLineText) {
    CmdLine cmdLine(cmdLineText);
    String message;
    const int exitCode = CheckCommandLine(cmdLine, message);
    if (exitCode != -1) {
        WriteText(exitCode == 0 ? STDOUT_FILENO : STDERR_FILENO, message);
        SystemExit(exitCode);
    }
    // Content missing is the user's set-up, not a fault of the program: one line and a
    // refused start, before anything opens.
    std::string noContent;
    if (!App::LocateGameContent(ExecutablePath(), noContent)) {
        WriteText(STDERR_FILENO, String(noContent.c_str()));
        SystemExit(GameAppBase::kExitCannotStart);
    }
    App::QuitSignals::Install();
    // A player who starts the game from a desktop sees why it does not start (another copy
    // runs, the user data folder cannot be written), not only a terminal.
    Platform::GetWindowSystem()->ShowMessageBoxesOnScreen();

    GameApp app;
    app.SetCompanyName("Tamblix");
    app.SetAppTitle("Quarvel World");
    app.SetAppId("QuarvelWorld");
    app.SetCmdLineArgs(cmdLine);
    cmdLine.Clear();
    if (app.CheckSingleInstance() && app.Open()) {
        app.Run();
        app.Close();
    }
    app.Exit();
}

String MakeCommandLineText(int argc, const char* const* argv) {
    String text;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        const char* equals = std::strchr(arg, '=');
        // "-name=value": the option and its value, each a token of its own.
        if (arg[0] == '-' && equals != nullptr && equals != arg + 1) {
            AppendToken(text, arg, size_t(equals - arg));
            AppendToken(text, equals + 1, std::strlen(equals + 1));
        } else {
            AppendToken(text, arg, std::strlen(arg));
        }
    }
    return text;
}
