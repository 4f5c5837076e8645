/*
 * Splits a line into tokens held in args_ and answers questions about them. Named lookups find the
 * option token and read the token right after it. They go through ValueIndex, so an absent option,
 * or one that is the last token, yields the caller's default instead of an error. Positional
 * accessors skip token 0, the command name, so index 0 is the first argument. Numbers are parsed
 * with atoi and atof, so a non-numeric value reads as 0.
 */
#include "foundation/util/cmdline.h"

#include <cstdlib>

#include "foundation/core/debug.h"

CmdLine::CmdLine() = default;

CmdLine::CmdLine(const String& cmdLine) {
    // Because '=' separates tokens, "-h=600" and "-h 600" both give the tokens "-h" and "600", and
    // a quoted value stays one token.
    cmdLine.TokenizeFenced(" \t\n=", '"', args_);
}

CmdLine::CmdLine(int32_t argc, const char* const* argv) {
    for (int32_t i = 0; i < argc; i++) {
        args_.Append(String(argv[i]));
    }
}

bool CmdLine::HasArg(const String& name) const {
    return args_.FindIndex(name) != -1;
}

int32_t CmdLine::FindArg(const String& name) const {
    int32_t index = args_.FindIndex(name);
    if (index == -1) {
        Error("CmdLine: arg '%s' not found!", name.AsCharPtr());
    }
    return index;
}

bool CmdLine::GetBoolFlag(const String& name) const {
    return HasArg(name);
}

int32_t CmdLine::ValueIndex(const String& name) const {
    // HasArg comes first because FindArg treats an absent name as fatal.
    if (!HasArg(name)) {
        return -1;
    }
    // For "app -w 800", FindArg gives 1, so the value index is 2, which is below the 3 tokens.
    int32_t index = FindArg(name) + 1;
    // An option that is the last token has no value: the caller gets its default.
    return index < args_.Size() ? index : -1;
}

String CmdLine::GetString(const String& name, const String& defaultValue) const {
    int32_t i = ValueIndex(name);
    return i < 0 ? defaultValue : args_[i];
}

int32_t CmdLine::GetInt(const String& name, int32_t defaultValue) const {
    int32_t i = ValueIndex(name);
    return i < 0 ? defaultValue : std::atoi(args_[i].AsCharPtr());
}

float CmdLine::GetFloat(const String& name, float defaultValue) const {
    int32_t i = ValueIndex(name);
    return i < 0 ? defaultValue : static_cast<float>(std::atof(args_[i].AsCharPtr()));
}

bool CmdLine::GetBool(const String& name, bool defaultValue) const {
    int32_t i = ValueIndex(name);
    return i < 0 ? defaultValue : args_[i].AsBool();
}

float4 CmdLine::GetFloat4(const String& name, const float4& defaultValue) const {
    int32_t i = ValueIndex(name);
    return i < 0 ? defaultValue : args_[i].AsFloat4();
}

matrix44 CmdLine::GetMatrix44(const String& name, const matrix44& defaultValue) const {
    int32_t i = ValueIndex(name);
    return i < 0 ? defaultValue : args_[i].AsMatrix44();
}

// Token 0 is the command name, so "app -w 800" has 2 arguments, and an empty line gives -1.
int32_t CmdLine::GetNumArgs() const {
    return args_.Size() - 1;
}

const String& CmdLine::GetCmdName() const {
    return args_[0];
}

const String& CmdLine::GetStringAtIndex(int32_t index) const {
    return args_[index + 1];
}

int32_t CmdLine::GetIntAtIndex(int32_t index) const {
    return std::atoi(args_[index + 1].AsCharPtr());
}

float CmdLine::GetFloatAtIndex(int32_t index) const {
    return static_cast<float>(std::atof(args_[index + 1].AsCharPtr()));
}

bool CmdLine::GetBoolAtIndex(int32_t index) const {
    return args_[index + 1].AsBool();
}

float4 CmdLine::GetFloat4AtIndex(int32_t index) const {
    return args_[index + 1].AsFloat4();
}

matrix44 CmdLine::GetMatrix44AtIndex(int32_t index) const {
    return args_[index + 1].AsMatrix44();
}

void CmdLine::AppendArgs(const CmdLine& other) {
    for (int32_t i = 0; i < other.args_.Size(); i++) {
        args_.Append(other.args_[i]);
    }
}

void CmdLine::Clear() {
    // A fresh array releases the storage and keeps a usable grow step, so the line can be
    // filled again after Clear.
    args_ = Array<String>();
}
