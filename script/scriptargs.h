// Script::ScriptArgs: how actions and conditions read the named arguments of their script
// line. An argument counts as given only when its name stands on the line with a value
// token after it; a name that ends the line reads as absent, so the field keeps its
// constructor value. Typed values follow C's atoi/atof rules; a bool word other than
// yes/on/true/no/off/false is fatal, naming where the line stands.
#pragma once

#include <cstdint>

#include "foundation/util/cmdline.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"

namespace Script {

class ScriptArgs {
public:
    /// The name stands on the line (the first equal token) and a value token follows it.
    static bool Has(const CmdLine& args, const char* name);
    // Values; call only after Has.
    static String GetString(const CmdLine& args, const char* name);
    static int32_t GetInt(const CmdLine& args, const char* name);
    static float GetFloat(const CmdLine& args, const char* name);
    static bool GetBool(const CmdLine& args, const char* name);
    /// UUID text in the 8-4-4-4-12 form; anything else gives the nil Guid.
    static Guid GetGuid(const CmdLine& args, const char* name);

    // Reads into the field only when the argument is given.
    static void Read(const CmdLine& args, const char* name, String& field);
    static void Read(const CmdLine& args, const char* name, int32_t& field);
    static void Read(const CmdLine& args, const char* name, float& field);
    static void Read(const CmdLine& args, const char* name, bool& field);
    static void Read(const CmdLine& args, const char* name, Guid& field);

    /// Guid texts separated by "|" (a piece that is no UUID gives the nil Guid).
    static Array<Guid> ParseGuidList(const String& text);
};

}  // namespace Script
