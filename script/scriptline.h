// Script::ScriptLine: the shared rules of script text. Content is lines separated by ";";
// a line names a class without its namespace and then named arguments. Splits content
// into lines and creates the named object through the class registry, so each script
// word is bound to its class by one registry lookup.
#pragma once

#include "foundation/core/refcounted.h"
#include "foundation/util/array.h"
#include "foundation/util/cmdline.h"
#include "foundation/util/string.h"

namespace Script {

class ScriptLine {
public:
    /// The content's lines that are not blank (blanks, TABs, CRs and "=" only, or no
    /// token at all); a ";" inside quotes still ends a line.
    static Array<String> SplitLines(const String& content);
    /// Creates "prefix" + token 0 of the tokenised line; a class that is not registered,
    /// or one that is not derived from `base`, is fatal with the context of the line.
    static Core::RefCounted* Create(const CmdLine& args, const char* prefix, const Rtti& base);
};

}  // namespace Script
