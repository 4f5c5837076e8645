// The script tables and what the script manager builds from them: blocks found by key in
// table order, condition trees (atoms, Or, Not, any other type as And, shared nodes),
// statement blocks (action lists, lists, if-then-else with its condition row before or
// after it), and references that lead nowhere or back to their own row.
#include <gtest/gtest.h>

#include "script/actions/actionlist.h"
#include "script/actions/ifthenelseaction.h"
#include "script/conditions/and.h"
#include "script/conditions/easymode.h"
#include "script/conditions/expertmode.h"
#include "script/conditions/not.h"
#include "script/conditions/or.h"
#include "script/scriptmanager.h"
#include "script/scripttemplatemanager.h"
#include "tests/script/scriptworld.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/consolelog.h"

namespace {

using namespace ScriptTest;

class ScriptManagerTest : public ScriptWorldTest {
protected:
    RefPtr<Conditions::Condition> Tree(int block, int reference) {
        return ScriptManager::Instance()->BuildConditionTree(Guid::FromString(G(block).c_str()),
                                                             Guid::FromString(G(reference).c_str()),
                                                             ScriptManager::ConditionsTable);
    }
    RefPtr<Actions::Action> Block(int block, int reference) {
        return ScriptManager::Instance()->BuildStatementBlock(Guid::FromString(G(block).c_str()),
                                                              Guid::FromString(G(reference).c_str()),
                                                              ScriptManager::StatementsTable);
    }
    static const Array<RefPtr<Conditions::Condition>>& Children(const RefPtr<Conditions::Condition>& node) {
        if (node->IsA(Conditions::Or::RTTI)) return static_cast<Conditions::Or*>(node.Get())->GetChildren();
        return static_cast<Conditions::And*>(node.Get())->GetChildren();
    }
};

TEST_F(ScriptManagerTest, BlocksAreFoundByKeyInTableOrderHoweverTheyInterleave) {
    Start(Cond(100, 1, "Atom", "ExpertMode") + Cond(200, 2, "Atom", "EasyMode") + Cond(100, 3, "Or", "") +
              Cond(200, 4, "Atom", "EasyMode") + Cond(100, 5, "Not", ""),
          "");
    Script::ScriptTemplateManager* templates = Script::ScriptTemplateManager::Instance();
    const Array<int32_t>& rows = templates->FindRows(ScriptManager::ConditionsTable, Guid::FromString(G(100).c_str()));
    ASSERT_EQ(rows.Size(), 3);
    EXPECT_EQ(rows[0], 0);
    EXPECT_EQ(rows[1], 2);
    EXPECT_EQ(rows[2], 4);
    EXPECT_TRUE(templates->HasRow(ScriptManager::ConditionsTable, Guid::FromString(G(200).c_str())));
    EXPECT_FALSE(templates->HasRow(ScriptManager::ConditionsTable, Guid::FromString(G(300).c_str())));
    EXPECT_EQ(templates->FindRows(ScriptManager::ConditionsTable, Guid::FromString(G(300).c_str())).Size(), 0);
    EXPECT_EQ(templates->FindRows("_Nothing", Guid::FromString(G(100).c_str())).Size(), 0);
    EXPECT_FALSE(templates->GetTableReader("_Nothing"));
    // Loading a loaded name again keeps the first table and its key.
    templates->LoadTable(ScriptManager::ConditionsTable, Attr::ConditionGUID);
    EXPECT_EQ(templates->FindRows(ScriptManager::ConditionsTable, Guid::FromString(G(100).c_str())).Size(), 3);
}

TEST_F(ScriptManagerTest, ConditionTreesCombineTheRowsOfTheirBlock) {
    Start(Cond(100, 1, "Atom", "ExpertMode") +            // true without a game mode
              Cond(100, 2, "Atom", "EasyMode;ExpertMode") +  // only the first line counts: false
              Cond(100, 3, "Or", Refs({2, 1})) + Cond(100, 4, "Not", Refs({2, 1})) + Cond(100, 5, "Or", "") +
              Cond(100, 6, "", "") + Cond(100, 7, "Sequence", Refs({3, 1})),
          "");
    struct Case {
        int reference;
        bool holds;
    };
    const Case cases[] = {{1, true}, {2, false}, {3, true}, {4, true}, {5, false}, {6, true}, {7, true}};
    for (const Case& c : cases) {
        RefPtr<Conditions::Condition> root = Tree(100, c.reference);
        ASSERT_TRUE(root->IsA(Conditions::And::RTTI));
        EXPECT_EQ(Children(root).Size(), 1);
        EXPECT_EQ(root->Evaluate(), c.holds) << "row " << c.reference;
    }
    // Row 7 is an And (an unknown type) of the Or and the atom, which the Or shares.
    RefPtr<Conditions::Condition> shared = Children(Tree(100, 7))[0];
    ASSERT_TRUE(shared->IsA(Conditions::And::RTTI));
    ASSERT_EQ(Children(shared).Size(), 2);
    EXPECT_EQ(Children(Children(shared)[0])[1].Get(), Children(shared)[1].Get());
    // Not takes its first reference only.
    RefPtr<Conditions::Condition> negation = Children(Tree(100, 4))[0];
    EXPECT_TRUE(static_cast<Conditions::Not*>(negation.Get())->GetCondition()->IsA(Conditions::EasyMode::RTTI));
    // Every call builds new objects.
    EXPECT_NE(Children(Tree(100, 1))[0].Get(), Children(Tree(100, 1))[0].Get());
}

TEST_F(ScriptManagerTest, StatementBlocksLinkListsActionsAndIfStatements) {
    // 10: list of 11, 11 again and 12; 11: an action row; 12: if (13) then 11 else 14, with
    // its condition row after it; 15: if (16) then 11 else 14 with the condition row first;
    // 17: four pieces, so no else.
    Start(Cond(300, 31, "Atom", "EasyMode") +
              Stmt(400, 10, "List", Refs({11, 11, 12})) + Stmt(400, 11, "Action", "IncreaseCounter;DecreaseCounter") +
              Stmt(400, 12, "If", Refs({13, 11, 14})) + Stmt(400, 13, "Condition", Refs({31, 300})) +
              Stmt(400, 14, "Action", "Wait time=1") + Stmt(400, 16, "Condition", Refs({31, 300})) +
              Stmt(400, 15, "If", Refs({16, 11, 14})) + Stmt(400, 17, "If", Refs({16, 11, 14, 14})),
          "");
    RefPtr<Actions::Action> root = Block(400, 10);
    ASSERT_TRUE(root->IsA(Actions::ActionList::RTTI));
    const Array<RefPtr<Actions::Action>>& children = static_cast<Actions::ActionList*>(root.Get())->GetChildren();
    ASSERT_EQ(children.Size(), 3);
    EXPECT_EQ(children[0].Get(), children[1].Get());
    EXPECT_EQ(static_cast<Actions::ActionList*>(children[0].Get())->GetChildren().Size(), 2);
    ASSERT_TRUE(children[2]->IsA(Actions::IfThenElseAction::RTTI));

    // The if row before its condition row keeps the placeholder, which never holds.
    auto* early = static_cast<Actions::IfThenElseAction*>(children[2].Get());
    EXPECT_FALSE(early->GetCondition()->IsA(Conditions::And::RTTI));
    EXPECT_TRUE(early->HasElse());
    RefPtr<Actions::Action> late = Block(400, 15);
    EXPECT_TRUE(static_cast<Actions::IfThenElseAction*>(late.Get())->GetCondition()->IsA(Conditions::And::RTTI));
    RefPtr<Actions::Action> fourPieces = Block(400, 17);
    EXPECT_FALSE(static_cast<Actions::IfThenElseAction*>(fourPieces.Get())->HasElse());
}

TEST_F(ScriptManagerTest, ReferencesThatLeadNowhereAreReportedAndSkipped) {
    Start(Cond(100, 1, "Or", Refs({1, 99})) + Cond(100, 2, "Atom", "") + Stmt(400, 10, "List", Refs({98, 11})) +
              Stmt(400, 11, "Action", "Wait"),
          "");
    TestSupport::ConsoleLog log;
    RefPtr<Conditions::Condition> root = Tree(100, 1);
    EXPECT_EQ(Children(Children(root)[0]).Size(), 0);  // neither itself nor the missing row
    EXPECT_FALSE(Tree(100, 2)->Evaluate());          // an empty atom never holds
    EXPECT_EQ(static_cast<Actions::ActionList*>(Block(400, 10).Get())->GetChildren().Size(), 1);
    EXPECT_FALSE(Block(400, 77));
    EXPECT_NE(log.Warnings().find("refers to " + G(1) + ", which leads back"), std::string::npos) << log.Warnings();
    EXPECT_NE(log.Warnings().find("refers to " + G(99)), std::string::npos) << log.Warnings();
    EXPECT_NE(log.Warnings().find("atom " + G(2)), std::string::npos) << log.Warnings();
    EXPECT_NE(log.Warnings().find("refers to " + G(98)), std::string::npos) << log.Warnings();
}

// A row that reaches itself through its children would make every walk of the tree recurse
// without end: the link that closes the loop (in row order) is refused and reported.
TEST_F(ScriptManagerTest, ReferencesThatLeadBackToTheirRowAreReportedAndSkipped) {
    TriggerSpec loop;
    loop.guid = 1;
    loop.name = "loop";
    loop.alwaysRunning = true;
    loop.statementBlock = 400;
    loop.statementRef = 20;
    TestSupport::ConsoleLog log;
    Start(Cond(100, 1, "Or", Refs({1, 2})) + Cond(100, 2, "Atom", "ExpertMode") + Cond(100, 3, "Not", Refs({3, 2})) +
              Cond(100, 4, "And", Refs({5})) + Cond(100, 5, "Or", Refs({4, 2})) +
              Stmt(400, 10, "List", Refs({10, 11})) + Stmt(400, 11, "Action", "Wait time=1") +
              Stmt(400, 13, "Condition", Refs({2, 100})) + Stmt(400, 12, "If", Refs({13, 12, 11})) +
              Stmt(400, 15, "List", Refs({16})) + Stmt(400, 16, "If", Refs({13, 15})) +
              Stmt(400, 17, "List", Refs({18})) + Stmt(400, 18, "List", Refs({19})) +
              Stmt(400, 19, "List", Refs({11, 17})) + Stmt(400, 20, "List", Refs({15})),
          TriggerRow(loop));

    struct ConditionCase {
        int row;
        int children;  // of the row's node, after the refused links
        bool holds;
    };
    // 3: a Not takes the next reference once the first is refused. 4 and 5 name each other:
    // 4 (first in the table) keeps 5, and 5 loses 4.
    const ConditionCase conditions[] = {{1, 1, true}, {4, 1, true}, {5, 1, true}};
    for (const ConditionCase& c : conditions) {
        RefPtr<Conditions::Condition> node = Children(Tree(100, c.row))[0];
        EXPECT_EQ(Children(node).Size(), c.children) << "row " << c.row;
        EXPECT_EQ(Tree(100, c.row)->Evaluate(), c.holds) << "row " << c.row;
    }
    RefPtr<Conditions::Condition> negation = Children(Tree(100, 3))[0];
    EXPECT_TRUE(static_cast<Conditions::Not*>(negation.Get())->GetCondition()->IsA(Conditions::ExpertMode::RTTI));
    EXPECT_FALSE(Tree(100, 3)->Evaluate());

    auto listChildren = [this](int row) {
        return static_cast<Actions::ActionList*>(Block(400, row).Get())->GetChildren().Size();
    };
    EXPECT_EQ(listChildren(10), 1);  // itself refused, the action kept
    EXPECT_EQ(listChildren(19), 1);  // 17 -> 18 -> 19 -> 17 closes at 19
    RefPtr<Actions::Action> branchToItself = Block(400, 12);
    auto* ifThenElse = static_cast<Actions::IfThenElseAction*>(branchToItself.Get());
    EXPECT_FALSE(ifThenElse->GetThen());
    EXPECT_TRUE(ifThenElse->HasElse());
    EXPECT_FALSE(ifThenElse->Execute());  // the condition holds and there is no then part left
    RefPtr<Actions::Action> partner = Block(400, 16);
    EXPECT_FALSE(static_cast<Actions::IfThenElseAction*>(partner.Get())->GetThen());

    // The trigger, activated with the level, ran its loop-free rest on every frame.
    Frames(3);
    for (int row : {1, 3, 5}) {
        EXPECT_NE(log.Warnings().find("row " + G(row) + " of block " + G(100)), std::string::npos) << row;
    }
    for (int row : {10, 12, 16, 19}) {
        EXPECT_NE(log.Warnings().find("row " + G(row) + " of block " + G(400)), std::string::npos) << row;
    }
    EXPECT_NE(log.Warnings().find("row " + G(16) + " of block " + G(400) + " in _Scripts_Statements refers to " + G(15) +
                                   ", which leads back to the row; the reference is skipped\n(trigger 'loop')"),
              std::string::npos)
        << log.Warnings();
}

TEST_F(ScriptManagerTest, AScriptLineErrorNamesTheBlockAndRow) {
    Start(Cond(100, 1, "Atom", "IsClickd entity=x") + Stmt(400, 10, "Action", "Wait time=1;ShowMesage id=x"), "");
    EXPECT_DEATH(Tree(100, 1), "Factory::Create\\('Conditions::IsClickd'\\): unknown class name!.*block " + G(100) +
                                   " row " + G(1) + " of _Scripts_Conditions, line 'IsClickd entity=x'");
    EXPECT_DEATH(Block(400, 10), "'Actions::ShowMesage'.*row " + G(10) + " of _Scripts_Statements");
}

}  // namespace
