#include "script/scriptline.h"

#include <utility>

#include "foundation/core/debug.h"
#include "foundation/core/factory.h"
#include "script/scriptcontext.h"

namespace Script {

Array<String> ScriptLine::SplitLines(const String& content) {
    Array<String> lines;
    content.Tokenize(";", lines);
    // Blank pieces (blanks, TABs, CRs and "=" only) are dropped; so are pieces that also
    // hold line feeds but no token, since they name no class.
    int32_t kept = 0;
    for (int32_t i = 0; i < lines.Size(); i++) {
        if (lines[i].ContainsOnly(" \t\r\n=")) continue;
        if (kept != i) lines[kept] = std::move(lines[i]);
        kept++;
    }
    while (lines.Size() > kept) lines.EraseIndex(lines.Size() - 1);
    return lines;
}

Core::RefCounted* ScriptLine::Create(const CmdLine& args, const char* prefix, const Rtti& base) {
    String className(prefix);
    className.Append(args.GetCmdName());
    const Rtti* rtti = Factory::Instance()->FindRtti(className);
    if (!rtti || !rtti->GetCreator()) {
        Error("Factory::Create('%s'): unknown class name!%s", className.AsCharPtr(),
              ScriptContext::Describe().AsCharPtr());
    }
    if (!rtti->IsDerivedFrom(base)) {
        Error("Script: class '%s' is not a %s!%s", className.AsCharPtr(), base.GetName().AsCharPtr(),
              ScriptContext::Describe().AsCharPtr());
    }
    return rtti->Create();
}

}  // namespace Script
