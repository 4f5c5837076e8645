#include "app/rungame.h"

#include <cstring>

#include "app/gameapp.h"
#include "foundation/util/cmdline.h"

void RunGame(const String& cmdLineText) {
    CmdLine cmdLine(cmdLineText);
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
        if (i > 1) text.Append(" ");
        const bool fenced = arg[0] == '\0' || arg[0] == '"' || std::strpbrk(arg, " \t\n") != nullptr;
        if (!fenced) {
            text.Append(arg);
            continue;
        }
        // Inside a fenced token the next double quote would end it.
        text.Append("\"");
        for (const char* p = arg; *p != '\0'; p++) {
            if (*p != '"') text.AppendRange(p, 1);
        }
        text.Append("\"");
    }
    return text;
}
