// Script::ScriptContext: what the script system is building right now (the trigger, the
// block and row of the script tables, the script line), kept per thread so that a fatal
// error in a script line can tell a content author where the line stands.
#pragma once

#include "foundation/util/guid.h"
#include "foundation/util/string.h"

namespace Script {

class ScriptContext {
public:
    /// Sets a part of the context for the lifetime of the scope, restoring the old value.
    // The scopes keep pointers to the caller's texts, which outlive them; setting the
    // context costs no copy.
    class TriggerScope {
    public:
        explicit TriggerScope(const String& triggerName);
        TriggerScope(String&&) = delete;
        ~TriggerScope();
        TriggerScope(const TriggerScope&) = delete;
        TriggerScope& operator=(const TriggerScope&) = delete;

    private:
        const String* previous_;
    };
    class BlockScope {
    public:
        /// `table` is the script table, `block` the block key and `row` the row's own id.
        BlockScope(const char* table, const Guid& block, const Guid& row);
        ~BlockScope();
        BlockScope(const BlockScope&) = delete;
        BlockScope& operator=(const BlockScope&) = delete;

    private:
        const char* previousTable_;
        Guid previousBlock_;
        Guid previousRow_;
    };
    class LineScope {
    public:
        explicit LineScope(const String& line);
        LineScope(String&&) = delete;
        ~LineScope();
        LineScope(const LineScope&) = delete;
        LineScope& operator=(const LineScope&) = delete;

    private:
        const String* previous_;
    };

    /// "\n(trigger 'x', block <guid> row <guid> of _Scripts_..., line 'y')", or empty when
    /// nothing is known; appended to the fatal texts of script lines.
    static String Describe();

private:
    struct State {
        const String* trigger = nullptr;
        const char* table = nullptr;
        Guid block;
        Guid row;
        const String* line = nullptr;
    };
    static State& Current();
};

}  // namespace Script
