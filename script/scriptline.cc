#include "script/scriptline.h"

#include "foundation/core/debug.h"
#include "foundation/core/factory.h"
#include "script/scriptcontext.h"

namespace Script {

Array<String> ScriptLine::SplitLines(const String& content) {
    Array<String> pieces;
    content.Tokenize(";", pieces);
    Array<String> lines;
    for (int32_t i = 0; i < pieces.Size(); i++) {
        if (pieces[i].ContainsOnly(" \t\r=")) continue;
        // Only line feeds (and other separators): no class name, skipped like a blank line.
        if (pieces[i].ContainsOnly(" \t\r\n=")) continue;
        lines.Append(pieces[i]);
    }
    return lines;
}

Core::RefCounted* ScriptLine::Create(const String& line, const char* prefix, const Rtti& base, CmdLine& args) {
    args = CmdLine(line);
    String className(prefix);
    className.Append(args.GetCmdName());
    const Rtti* rtti = Factory::Instance()->FindRtti(className);
    if (!rtti || !rtti->GetCreator()) {
        ScriptContext::LineScope scope(line);
        Error("Factory::Create('%s'): unknown class name!%s", className.AsCharPtr(),
              ScriptContext::Describe().AsCharPtr());
    }
    if (!rtti->IsDerivedFrom(base)) {
        ScriptContext::LineScope scope(line);
        Error("Script: class '%s' is not a %s!%s", className.AsCharPtr(), base.GetName().AsCharPtr(),
              ScriptContext::Describe().AsCharPtr());
    }
    return rtti->Create();
}

}  // namespace Script
