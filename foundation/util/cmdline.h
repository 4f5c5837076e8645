// CmdLine: one line of text split into argument tokens, with typed questions about named
// options ("-w 800", "-h=600", quoted values). Serves the process command line, the
// graphics set-up's window options and the script system's line parser.
#pragma once

#include <cstdint>

#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"

class CmdLine {
public:
    /// No tokens.
    CmdLine();
    /// Tokenised with the separators " \t\n=" and the fence '"'.
    explicit CmdLine(const String& cmdLine);
    /// One token per argument, each taken whole.
    CmdLine(int32_t argc, const char* const* argv);
    CmdLine(const CmdLine& rhs) = default;
    CmdLine& operator=(const CmdLine& rhs) = default;

    /// Whether some token equals the name (case-sensitive).
    bool HasArg(const String& name) const;
    /// Index of the first token equal to the name; an absent name is fatal.
    int32_t FindArg(const String& name) const;
    /// Same as HasArg, for options without value.
    bool GetBoolFlag(const String& name) const;

    // Value of the token after the option; the default when the option is absent or has
    // no token after it.
    String GetString(const String& name, const String& defaultValue = String()) const;
    int32_t GetInt(const String& name, int32_t defaultValue = 0) const;
    float GetFloat(const String& name, float defaultValue = 0.0f) const;
    bool GetBool(const String& name, bool defaultValue = false) const;
    float4 GetFloat4(const String& name, const float4& defaultValue = float4(0.0f, 0.0f, 0.0f, 0.0f)) const;
    matrix44 GetMatrix44(const String& name, const matrix44& defaultValue = matrix44()) const;

    /// Number of tokens after token 0.
    int32_t GetNumArgs() const;
    /// Token 0.
    const String& GetCmdName() const;
    // Positional access: index i is token i + 1.
    const String& GetStringAtIndex(int32_t index) const;
    int32_t GetIntAtIndex(int32_t index) const;
    float GetFloatAtIndex(int32_t index) const;
    bool GetBoolAtIndex(int32_t index) const;
    float4 GetFloat4AtIndex(int32_t index) const;
    matrix44 GetMatrix44AtIndex(int32_t index) const;

    bool IsEmpty() const { return args_.IsEmpty(); }
    /// Appends every token of the other line, its token 0 included.
    void AppendArgs(const CmdLine& other);
    /// Drops every token and releases the token storage.
    void Clear();

private:
    /// Index of the value token after the named option, or -1 when there is none.
    int32_t ValueIndex(const String& name) const;

    Array<String> args_;
};
