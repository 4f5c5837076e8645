/*
 * Builds trigger logic from the two script tables. Each build reads a block's rows through the
 * template manager's open reader, creates one object per row, and then links rows by the Guids
 * their content lists. Condition blocks become Atom, And, Or and Not nodes under a fresh And root.
 * Statement blocks run ReadStatementRows, CreateStatements and LinkStatements in that order,
 * because linking needs every row's object. A LinkGraph per build refuses links that would close a
 * cycle, and unresolved or looping references are skipped with warnings that carry the script
 * context.
 */
#include "script/scriptmanager.h"

#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "script/actions/actionlist.h"
#include "script/actions/ifthenelseaction.h"
#include "script/conditions/and.h"
#include "script/conditions/not.h"
#include "script/conditions/or.h"
#include "script/scriptcontext.h"
#include "script/scripttemplatemanager.h"

VANTRIS_IMPLEMENT_CLASS(ScriptManager, "SCMA", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(ScriptManager)

namespace {

/// The references of a content: Guids separated by ";", empty pieces dropped.
Array<Guid> ReferencesOf(const String& content) {
    // Pieces are parsed in order, so a row's children keep the order written in its content, which
    // is the order And, Or and action lists receive them.
    Array<String> pieces;
    content.Tokenize(";", pieces);
    Array<Guid> guids;
    for (int32_t i = 0; i < pieces.Size(); i++) guids.Append(Guid::FromString(pieces[i]));
    return guids;
}

// The caller skips only this reference and keeps linking the row's remaining ones.
void WarnDangling(const char* table, const Guid& block, const Guid& row, const Guid& reference) {
    Warning("ScriptManager: row %s of block %s in %s refers to %s, which is not in the block; "
            "the reference is skipped%s\n",
            row.AsString().AsCharPtr(), block.AsString().AsCharPtr(), table, reference.AsString().AsCharPtr(),
            Script::ScriptContext::Describe().AsCharPtr());
}

void WarnLoop(const char* table, const Guid& block, const Guid& row, const Guid& reference) {
    Warning("ScriptManager: row %s of block %s in %s refers to %s, which leads back to the row; "
            "the reference is skipped%s\n",
            row.AsString().AsCharPtr(), block.AsString().AsCharPtr(), table, reference.AsString().AsCharPtr(),
            Script::ScriptContext::Describe().AsCharPtr());
}

}  // namespace

// Rows may share a child, but a row must never reach itself through its children: every
// walk of the built objects (evaluating, running, activating, saving) follows the links
// and would recurse without end. Linking goes in row order, so of the rows that name each
// other the first keeps its reference and the one that would close the loop loses it.
ScriptManager::LinkGraph::LinkGraph(int32_t rows) : children_(size_t(rows)) {}

bool ScriptManager::LinkGraph::Link(int32_t parent, int32_t child) {
    // Asking whether the child reaches the parent also covers child == parent, since Reaches
    // returns true at once when from equals to. Example: with 0->1 and 1->2 recorded, Link(2, 0)
    // asks whether 0 reaches 2, visits 0, 1, 2 and refuses.
    if (Reaches(child, parent)) return false;
    children_[size_t(parent)].push_back(child);
    return true;
}

bool ScriptManager::LinkGraph::Reaches(int32_t from, int32_t to) const {
    // Depth-first without recursion: a long chain of rows must not exhaust the stack here.
    std::vector<bool> seen(children_.size(), false);
    // A shared child can be pushed more than once; the seen check expands each row once, so one
    // call costs at most rows plus links.
    std::vector<int32_t> pending{from};
    while (!pending.empty()) {
        const int32_t row = pending.back();
        pending.pop_back();
        if (row == to) return true;
        if (seen[size_t(row)]) continue;
        seen[size_t(row)] = true;
        for (int32_t child : children_[size_t(row)]) pending.push_back(child);
    }
    return false;
}

ScriptManager::ScriptManager() { VANTRIS_CONSTRUCT_SINGLETON }

ScriptManager::~ScriptManager() { VANTRIS_DESTRUCT_SINGLETON }

// The tables must be loaded before any build: a table that is not loaded has no reader, and builds
// on it come out empty. LoadTable ignores a name already loaded, so reactivation does not read the
// tables again.
void ScriptManager::OnActivate() {
    Script::ScriptTemplateManager* templates = Script::ScriptTemplateManager::Instance();
    templates->LoadTable(ConditionsTable, Attr::ConditionBlockGUID);
    templates->LoadTable(StatementsTable, Attr::StatementBlockGUID);
    Game::Manager::OnActivate();
}

RefPtr<Conditions::Condition> ScriptManager::BuildConditionTree(const Guid& block, const Guid& reference,
                                                                const String& table) {
    Script::ScriptTemplateManager* templates = Script::ScriptTemplateManager::Instance();
    RefPtr<Db::Reader> reader = templates->GetTableReader(table);
    RefPtr<Conditions::And> root = Conditions::And::Create();
    // No reader means the table is not loaded; the caller gets an And root with no children rather
    // than null.
    if (!reader) return root;
    // FindRows gives ascending row numbers, so rows are in table order, and that order decides
    // which link survives when two rows name each other.
    const Array<int32_t>& rowNumbers = templates->FindRows(table, block);

    struct ConditionRow {
        Guid guid;
        String type;
        String content;
        RefPtr<Conditions::Condition> node;
    };
    Array<ConditionRow> rows;
    for (int32_t i = 0; i < rowNumbers.Size(); i++) {
        reader->SetCurrentRow(rowNumbers[i]);
        ConditionRow row;
        row.guid = reader->GetGuid(Attr::ConditionGUID);
        row.content = reader->GetString(Attr::ConditionContent);
        row.type = reader->GetString(Attr::ConditionType);
        rows.Append(row);
    }
    // Linear search; with duplicate Guids in a block the first row wins.
    auto find = [&rows](const Guid& guid) {
        for (int32_t i = 0; i < rows.Size(); i++) {
            if (rows[i].guid == guid) return i;
        }
        return int32_t(-1);
    };

    // One node per row.
    for (int32_t i = 0; i < rows.Size(); i++) {
        ConditionRow& row = rows[i];
        // The atom's text is parsed inside a BlockScope, so a fatal parse error or the warning
        // below names the table, block and row. Only the first parsed condition is kept; further
        // lines of an atom are dropped.
        if (row.type == "Atom") {
            Script::ScriptContext::BlockScope scope(ConditionsTable, block, row.guid);
            Array<RefPtr<Conditions::Condition>> parsed = Conditions::Condition::ParseList(row.content);
            if (parsed.IsEmpty()) {
                Warning("ScriptManager: atom %s of block %s in %s holds no condition line; it never holds%s\n",
                        row.guid.AsString().AsCharPtr(), block.AsString().AsCharPtr(), ConditionsTable,
                        Script::ScriptContext::Describe().AsCharPtr());
                // A base Condition stands in so that parents naming this row still find a node to
                // link.
                row.node = Conditions::Condition::Create();
            } else {
                row.node = parsed[0];
            }
        } else if (row.type == "Or") {
            row.node = Conditions::Or::Create();
        } else if (row.type == "Not") {
            row.node = Conditions::Not::Create();
        } else {
            // Any type other than Atom, Or and Not, including an empty one, becomes And.
            row.node = Conditions::And::Create();
        }
    }
    // Links, in row order; a node may be the child of several combining nodes.
    LinkGraph links(rows.Size());
    for (int32_t i = 0; i < rows.Size(); i++) {
        ConditionRow& row = rows[i];
        // Atoms hold condition text, not references, so they never have children.
        if (row.type == "Atom") continue;
        const Array<Guid> references = ReferencesOf(row.content);
        for (int32_t r = 0; r < references.Size(); r++) {
            const int32_t child = find(references[r]);
            if (child == -1) {
                WarnDangling(ConditionsTable, block, row.guid, references[r]);
                continue;
            }
            // The graph is consulted before any node is attached, so a refused link leaves both
            // graph and nodes unchanged.
            if (!links.Link(i, child)) {
                WarnLoop(ConditionsTable, block, row.guid, references[r]);
                continue;
            }
            Conditions::Condition* node = rows[child].node.Get();
            // Not takes one child: the first reference that links ends the loop. A dangling or
            // refused reference does not count, so the next one is tried.
            if (row.type == "Not") {
                static_cast<Conditions::Not*>(row.node.Get())->SetCondition(node);
                break;
            }
            if (row.type == "Or") {
                static_cast<Conditions::Or*>(row.node.Get())->AddCondition(node);
            } else {
                static_cast<Conditions::And*>(row.node.Get())->AddCondition(node);
            }
        }
    }
    // The root holds the reference row's node; without it the root stays childless.
    const int32_t top = find(reference);
    if (top == -1) {
        Warning("ScriptManager: condition %s is not in block %s of %s; the tree is empty\n",
                reference.AsString().AsCharPtr(), block.AsString().AsCharPtr(), ConditionsTable);
    } else {
        root->AddCondition(rows[top].node.Get());
    }
    return root;
}

RefPtr<Actions::Action> ScriptManager::BuildStatementBlock(const Guid& block, const Guid& reference,
                                                          const String& table) {
    // Reading, creating and linking run as separate passes so that a row may name a row that comes
    // later in the table.
    Array<StatementRow> rows;
    ReadStatementRows(block, table, rows);
    CreateStatements(block, rows);
    LinkStatements(block, rows);
    for (int32_t i = 0; i < rows.Size(); i++) {
        // The first row with the reference Guid wins; null, not an empty action, comes back when
        // none matches.
        if (rows[i].guid == reference) return rows[i].action;
    }
    Warning("ScriptManager: statement %s is not in block %s of %s\n", reference.AsString().AsCharPtr(),
            block.AsString().AsCharPtr(), StatementsTable);
    return nullptr;
}

void ScriptManager::ReadStatementRows(const Guid& block, const String& table, Array<StatementRow>& rows) {
    Script::ScriptTemplateManager* templates = Script::ScriptTemplateManager::Instance();
    RefPtr<Db::Reader> reader = templates->GetTableReader(table);
    // Without a reader the rows stay empty, so the build warns that the reference is missing and
    // returns null.
    if (!reader) return;
    const Array<int32_t>& rowNumbers = templates->FindRows(table, block);
    for (int32_t i = 0; i < rowNumbers.Size(); i++) {
        reader->SetCurrentRow(rowNumbers[i]);
        StatementRow row;
        row.guid = reader->GetGuid(Attr::StatementGUID);
        row.content = reader->GetString(Attr::StatementContent);
        row.type = reader->GetString(Attr::StatementType);
        rows.Append(row);
    }
}

void ScriptManager::CreateStatements(const Guid& block, Array<StatementRow>& rows) {
    for (int32_t i = 0; i < rows.Size(); i++) {
        StatementRow& row = rows[i];
        // All parsed action lines go into one ActionList, unlike atoms, which keep only their
        // first condition.
        if (row.type == "Action") {
            Script::ScriptContext::BlockScope scope(StatementsTable, block, row.guid);
            RefPtr<Actions::ActionList> list = Actions::ActionList::Create();
            list->SetActions(Actions::Action::ParseList(row.content));
            row.action = list;
        } else if (row.type == "Condition") {
            // A placeholder until the link step builds the tree.
            row.condition = Conditions::Condition::Create();
        } else if (row.type == "If") {
            // Created empty; LinkStatements sets its condition, then and else.
            row.action = Actions::IfThenElseAction::Create();
        } else {
            // Any other type becomes a list that collects the actions of the rows it references.
            row.action = Actions::ActionList::Create();
        }
    }
}

int32_t ScriptManager::FindRow(const Array<StatementRow>& rows, const Guid& guid, const Guid& block, const Guid& from) {
    for (int32_t i = 0; i < rows.Size(); i++) {
        if (rows[i].guid == guid) return i;
    }
    // Every miss warns here, so callers do not warn again.
    WarnDangling(StatementsTable, block, from, guid);
    return -1;
}

void ScriptManager::LinkStatements(const Guid& block, Array<StatementRow>& rows) {
    LinkGraph links(rows.Size());
    // Links row `i` to the action of the named row: false (with a warning) when the name
    // leads nowhere or the link would close a loop.
    auto linkAction = [&](int32_t i, const Guid& reference) {
        // A found row without an action, such as a Condition row, gives -1 with no warning and no
        // link recorded.
        const int32_t child = FindRow(rows, reference, block, rows[i].guid);
        if (child == -1 || !rows[child].action) return int32_t(-1);
        if (!links.Link(i, child)) {
            WarnLoop(StatementsTable, block, rows[i].guid, reference);
            return int32_t(-1);
        }
        return child;
    };
    for (int32_t i = 0; i < rows.Size(); i++) {
        StatementRow& row = rows[i];
        // Action rows hold action text, not references.
        if (row.type == "Action") continue;
        const Array<Guid> references = ReferencesOf(row.content);
        if (row.type == "Condition") {
            // The content is the top condition row and then its condition block, so references[0]
            // is the reference and references[1] the block. The tree is always built from
            // ConditionsTable, whatever table this statement block came from.
            if (references.Size() < 2) {
                Warning("ScriptManager: condition statement %s of block %s needs a condition and its block\n",
                        row.guid.AsString().AsCharPtr(), block.AsString().AsCharPtr());
                continue;
            }
            // Each Condition row builds its own tree, even when two rows name the same condition.
            row.condition = BuildConditionTree(references[1], references[0], ConditionsTable);
        } else if (row.type == "If") {
            auto* ifThenElse = static_cast<Actions::IfThenElseAction*>(row.action.Get());
            // The condition is found with FindRow but kept out of the LinkGraph, since it is a
            // condition object and not a row's action.
            if (references.Size() >= 1) {
                // The condition the Condition row holds now: a placeholder when that row
                // comes later in the table.
                const int32_t condition = FindRow(rows, references[0], block, row.guid);
                if (condition != -1 && rows[condition].condition) {
                    ifThenElse->SetCondition(rows[condition].condition.Get());
                }
            }
            if (references.Size() >= 2) {
                const int32_t then = linkAction(i, references[1]);
                if (then != -1) ifThenElse->SetThen(rows[then].action.Get());
            }
            // Exactly three references set an else; four or more leave the else unset.
            if (references.Size() == 3) {
                const int32_t otherwise = linkAction(i, references[2]);
                if (otherwise != -1) ifThenElse->SetElse(rows[otherwise].action.Get());
            }
        } else {
            auto* list = static_cast<Actions::ActionList*>(row.action.Get());
            // A reference repeated in one row passes the loop check each time and is appended each
            // time.
            for (int32_t r = 0; r < references.Size(); r++) {
                const int32_t child = linkAction(i, references[r]);
                if (child != -1) list->AppendAction(rows[child].action.Get());
            }
        }
    }
}
