/*
 * Wraps CmdLine look-ups for script lines. Has decides whether a named argument counts as given,
 * and the Get functions convert the token after it. Each Read overload copies a value only when
 * Has agrees. GetBool is fatal on a word that is not a bool, and ParseGuidList splits
 * '|'-separated Guid texts.
 */
#include "script/scriptargs.h"

#include "foundation/core/debug.h"
#include "script/scriptcontext.h"

namespace Script {

bool ScriptArgs::Has(const CmdLine& args, const char* name) {
    if (!args.HasArg(name)) return false;
    // Token i of the line is positional index i - 1; the value follows the name.
    return args.FindArg(name) + 1 <= args.GetNumArgs();
}

String ScriptArgs::GetString(const CmdLine& args, const char* name) { return args.GetString(name); }

int32_t ScriptArgs::GetInt(const CmdLine& args, const char* name) { return args.GetInt(name); }

float ScriptArgs::GetFloat(const CmdLine& args, const char* name) { return args.GetFloat(name); }

// The error text appends ScriptContext::Describe so the failure points at the script line being
// read.
bool ScriptArgs::GetBool(const CmdLine& args, const char* name) {
    const String value = args.GetString(name);
    if (!value.IsValidBool()) {
        Error("Invalid string value for bool!%s", ScriptContext::Describe().AsCharPtr());
    }
    return value.AsBool();
}

Guid ScriptArgs::GetGuid(const CmdLine& args, const char* name) { return Guid::FromString(args.GetString(name)); }

void ScriptArgs::Read(const CmdLine& args, const char* name, String& field) {
    if (Has(args, name)) field = GetString(args, name);
}

void ScriptArgs::Read(const CmdLine& args, const char* name, int32_t& field) {
    if (Has(args, name)) field = GetInt(args, name);
}

void ScriptArgs::Read(const CmdLine& args, const char* name, float& field) {
    if (Has(args, name)) field = GetFloat(args, name);
}

void ScriptArgs::Read(const CmdLine& args, const char* name, bool& field) {
    if (Has(args, name)) field = GetBool(args, name);
}

void ScriptArgs::Read(const CmdLine& args, const char* name, Guid& field) {
    if (Has(args, name)) field = GetGuid(args, name);
}

Array<Guid> ScriptArgs::ParseGuidList(const String& text) {
    Array<Guid> guids;
    // Empty text gives an empty list without tokenizing.
    if (text.IsEmpty()) return guids;
    Array<String> pieces;
    text.TokenizeFenced("|", ' ', pieces);
    // Each piece becomes one Guid in order, so three pieces give three entries.
    for (int32_t i = 0; i < pieces.Size(); i++) guids.Append(Guid::FromString(pieces[i]));
    return guids;
}

}  // namespace Script
