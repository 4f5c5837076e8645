// ScriptManager: builds a trigger's logic from the script tables of the static database:
// the condition tree of a condition block (atoms combined by And, Or and Not) and the
// statement block (action lists, if-then-else statements, lists of statements). Every call
// builds new objects. Attached by the script feature unit after the template manager.
#pragma once

#include <vector>

#include "foundation/core/singleton.h"
#include "game/manager.h"
#include "script/actions/action.h"
#include "script/conditions/condition.h"

class ScriptManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(ScriptManager)
    VANTRIS_DECLARE_SINGLETON(ScriptManager)
public:
    static constexpr const char* ConditionsTable = "_Scripts_Conditions";
    static constexpr const char* StatementsTable = "_Scripts_Statements";

    ScriptManager();
    ~ScriptManager() override;

    /// Has the template manager load the two script tables.
    void OnActivate() override;

    /// An And root holding the node of the reference row of the block.
    RefPtr<Conditions::Condition> BuildConditionTree(const Guid& block, const Guid& reference, const String& table);
    /// The object of the reference row, with every row of the block built and linked.
    RefPtr<Actions::Action> BuildStatementBlock(const Guid& block, const Guid& reference, const String& table);

private:
    /// The links made so far between the rows of one block; refuses a link that would
    /// let a row reach itself.
    class LinkGraph {
    public:
        explicit LinkGraph(int32_t rows);
        /// Records parent -> child; false when the child is the parent or reaches it.
        bool Link(int32_t parent, int32_t child);

    private:
        bool Reaches(int32_t from, int32_t to) const;
        std::vector<std::vector<int32_t>> children_;
    };
    struct StatementRow {
        Guid guid;
        String content;
        String type;
        RefPtr<Actions::Action> action;
        RefPtr<Conditions::Condition> condition;
    };
    /// Reads the block's rows in table order.
    void ReadStatementRows(const Guid& block, const String& table, Array<StatementRow>& rows);
    void CreateStatements(const Guid& block, Array<StatementRow>& rows);
    void LinkStatements(const Guid& block, Array<StatementRow>& rows);
    /// Position of the row with that id, or -1 with a warning naming the block and row.
    static int32_t FindRow(const Array<StatementRow>& rows, const Guid& guid, const Guid& block, const Guid& from);
};

VANTRIS_REGISTER_CLASS(ScriptManager);
