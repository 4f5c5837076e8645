/*
 * Keeps one context record per thread that the scope objects fill in and Describe turns into a
 * suffix for error texts. Each scope saves the fields it overwrites in its constructor and puts
 * them back in its destructor, so nested scopes unwind correctly only when they end in reverse
 * order of creation, as local variables do.
 */
#include "script/scriptcontext.h"

namespace Script {

ScriptContext::State& ScriptContext::Current() {
    // thread_local gives every thread its own record, so a build running on one thread never shows
    // up in another thread's message.
    static thread_local State state;
    return state;
}

ScriptContext::TriggerScope::TriggerScope(const String& triggerName) : previous_(Current().trigger) {
    Current().trigger = &triggerName;
}

ScriptContext::TriggerScope::~TriggerScope() { Current().trigger = previous_; }

ScriptContext::BlockScope::BlockScope(const char* table, const Guid& block, const Guid& row)
    : previousTable_(Current().table), previousBlock_(Current().block), previousRow_(Current().row) {
    Current().table = table;
    Current().block = block;
    Current().row = row;
}

ScriptContext::BlockScope::~BlockScope() {
    Current().table = previousTable_;
    Current().block = previousBlock_;
    Current().row = previousRow_;
}

ScriptContext::LineScope::LineScope(const String& line) : previous_(Current().line) { Current().line = &line; }

ScriptContext::LineScope::~LineScope() { Current().line = previous_; }

String ScriptContext::Describe() {
    const State& state = Current();
    String parts;
    if (state.trigger && !state.trigger->IsEmpty()) {
        parts.Append("trigger '");
        parts.Append(*state.trigger);
        parts.Append("'");
    }
    // The block part is keyed on the table pointer alone. With only a line 'x' set, the result is
    // "\n(line 'x')".
    if (state.table) {
        if (!parts.IsEmpty()) parts.Append(", ");
        parts.Append("block ");
        parts.Append(state.block.AsString());
        parts.Append(" row ");
        parts.Append(state.row.AsString());
        parts.Append(" of ");
        parts.Append(state.table);
    }
    if (state.line && !state.line->IsEmpty()) {
        if (!parts.IsEmpty()) parts.Append(", ");
        parts.Append("line '");
        parts.Append(*state.line);
        parts.Append("'");
    }
    if (parts.IsEmpty()) return parts;
    String text("\n(");
    text.Append(parts);
    text.Append(")");
    return text;
}

}  // namespace Script
