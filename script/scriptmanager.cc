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
    Array<String> pieces;
    content.Tokenize(";", pieces);
    Array<Guid> guids;
    for (int32_t i = 0; i < pieces.Size(); i++) guids.Append(Guid::FromString(pieces[i]));
    return guids;
}

void WarnDangling(const char* table, const Guid& block, const Guid& row, const Guid& reference) {
    Warning("ScriptManager: row %s of block %s in %s refers to %s, which is not in the block; "
            "the reference is skipped%s\n",
            row.AsString().AsCharPtr(), block.AsString().AsCharPtr(), table, reference.AsString().AsCharPtr(),
            Script::ScriptContext::Describe().AsCharPtr());
}

}  // namespace

ScriptManager::ScriptManager() { VANTRIS_CONSTRUCT_SINGLETON }

ScriptManager::~ScriptManager() { VANTRIS_DESTRUCT_SINGLETON }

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
    if (!reader) return root;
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
    auto find = [&rows](const Guid& guid) {
        for (int32_t i = 0; i < rows.Size(); i++) {
            if (rows[i].guid == guid) return i;
        }
        return int32_t(-1);
    };

    // One node per row.
    for (int32_t i = 0; i < rows.Size(); i++) {
        ConditionRow& row = rows[i];
        if (row.type == "Atom") {
            Script::ScriptContext::BlockScope scope(ConditionsTable, block, row.guid);
            Array<RefPtr<Conditions::Condition>> parsed = Conditions::Condition::ParseList(row.content);
            if (parsed.IsEmpty()) {
                Warning("ScriptManager: atom %s of block %s in %s holds no condition line; it never holds%s\n",
                        row.guid.AsString().AsCharPtr(), block.AsString().AsCharPtr(), ConditionsTable,
                        Script::ScriptContext::Describe().AsCharPtr());
                row.node = Conditions::Condition::Create();
            } else {
                row.node = parsed[0];
            }
        } else if (row.type == "Or") {
            row.node = Conditions::Or::Create();
        } else if (row.type == "Not") {
            row.node = Conditions::Not::Create();
        } else {
            row.node = Conditions::And::Create();
        }
    }
    // Links, in row order; a node may be the child of several combining nodes.
    for (int32_t i = 0; i < rows.Size(); i++) {
        ConditionRow& row = rows[i];
        if (row.type == "Atom") continue;
        const Array<Guid> references = ReferencesOf(row.content);
        for (int32_t r = 0; r < references.Size(); r++) {
            const int32_t child = find(references[r]);
            if (child == -1) {
                WarnDangling(ConditionsTable, block, row.guid, references[r]);
                continue;
            }
            Conditions::Condition* node = rows[child].node.Get();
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
    Array<StatementRow> rows;
    ReadStatementRows(block, table, rows);
    CreateStatements(block, rows);
    LinkStatements(block, rows);
    for (int32_t i = 0; i < rows.Size(); i++) {
        if (rows[i].guid == reference) return rows[i].action;
    }
    Warning("ScriptManager: statement %s is not in block %s of %s\n", reference.AsString().AsCharPtr(),
            block.AsString().AsCharPtr(), StatementsTable);
    return nullptr;
}

void ScriptManager::ReadStatementRows(const Guid& block, const String& table, Array<StatementRow>& rows) {
    Script::ScriptTemplateManager* templates = Script::ScriptTemplateManager::Instance();
    RefPtr<Db::Reader> reader = templates->GetTableReader(table);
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
        if (row.type == "Action") {
            Script::ScriptContext::BlockScope scope(StatementsTable, block, row.guid);
            RefPtr<Actions::ActionList> list = Actions::ActionList::Create();
            list->SetActions(Actions::Action::ParseList(row.content));
            row.action = list;
        } else if (row.type == "Condition") {
            // A placeholder until the link step builds the tree.
            row.condition = Conditions::Condition::Create();
        } else if (row.type == "If") {
            row.action = Actions::IfThenElseAction::Create();
        } else {
            row.action = Actions::ActionList::Create();
        }
    }
}

int32_t ScriptManager::FindRow(const Array<StatementRow>& rows, const Guid& guid, const Guid& block, const Guid& from) {
    for (int32_t i = 0; i < rows.Size(); i++) {
        if (rows[i].guid == guid) return i;
    }
    WarnDangling(StatementsTable, block, from, guid);
    return -1;
}

void ScriptManager::LinkStatements(const Guid& block, Array<StatementRow>& rows) {
    for (int32_t i = 0; i < rows.Size(); i++) {
        StatementRow& row = rows[i];
        if (row.type == "Action") continue;
        const Array<Guid> references = ReferencesOf(row.content);
        if (row.type == "Condition") {
            if (references.Size() < 2) {
                Warning("ScriptManager: condition statement %s of block %s needs a condition and its block\n",
                        row.guid.AsString().AsCharPtr(), block.AsString().AsCharPtr());
                continue;
            }
            row.condition = BuildConditionTree(references[1], references[0], ConditionsTable);
        } else if (row.type == "If") {
            auto* ifThenElse = static_cast<Actions::IfThenElseAction*>(row.action.Get());
            if (references.Size() >= 1) {
                // The condition the Condition row holds now: a placeholder when that row
                // comes later in the table.
                const int32_t condition = FindRow(rows, references[0], block, row.guid);
                if (condition != -1 && rows[condition].condition) {
                    ifThenElse->SetCondition(rows[condition].condition.Get());
                }
            }
            if (references.Size() >= 2) {
                const int32_t then = FindRow(rows, references[1], block, row.guid);
                if (then != -1 && rows[then].action) ifThenElse->SetThen(rows[then].action.Get());
            }
            if (references.Size() == 3) {
                const int32_t otherwise = FindRow(rows, references[2], block, row.guid);
                if (otherwise != -1 && rows[otherwise].action) ifThenElse->SetElse(rows[otherwise].action.Get());
            }
        } else {
            auto* list = static_cast<Actions::ActionList*>(row.action.Get());
            for (int32_t r = 0; r < references.Size(); r++) {
                const int32_t child = FindRow(rows, references[r], block, row.guid);
                if (child != -1 && rows[child].action) list->AppendAction(rows[child].action.Get());
            }
        }
    }
}
