/*
 * Owns every trigger as a list loaded once from the triggers table, and keeps the current level's
 * triggers active. OnLoad loads when needed and activates the level's triggers that are not
 * completed. OnFrame ticks them, queues in pending_ those whose conditions fired, and runs each
 * queued entry one frame later. A full save first skips the statement each running trigger is in,
 * then writes, then deactivates. A save that keeps the level writes the live positions and changes
 * nothing. Scripts reach triggers by task guid or by name, taking the first match in list order.
 */
#include "script/triggersmanager.h"

#include "db/attr/attributes.h"
#include "db/dbserver.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "script/partners.h"
#include "script/partners/interfacepartner.h"

VANTRIS_IMPLEMENT_CLASS(TriggersManager, "TRMA", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(TriggersManager)

TriggersManager::TriggersManager() : isSuspended_(false), isLoaded_(false) { VANTRIS_CONSTRUCT_SINGLETON }

TriggersManager::~TriggersManager() { VANTRIS_DESTRUCT_SINGLETON }

void TriggersManager::OnDeactivate() {
    UnloadTriggers();
    Game::Manager::OnDeactivate();
}

void TriggersManager::OnResetGame() { UnloadTriggers(); }

String TriggersManager::CurrentLevel() {
    // Without the game feature unit the level is the empty string, which matches only triggers
    // with an empty level text.
    return BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance()->GetCurrentLevel() : String();
}

bool TriggersManager::IsGameBlocked() {
    bool loadScreen = false;
    // The interface partner decides when it is registered; otherwise the game feature unit's load
    // screen decides, and without either only the focus counts.
    if (Script::InterfacePartner* ui = Script::Partners::FindAs<Script::InterfacePartner>("InterfaceManager")) {
        loadScreen = ui->IsLoadScreenShown();
    } else if (BaseGameFeatureUnit::HasInstance()) {
        loadScreen = BaseGameFeatureUnit::Instance()->IsLoadScreenShown();
    }
    return loadScreen || EntityManager::IsFocusLost();
}

void TriggersManager::OnFrame() {
    const String level = CurrentLevel();
    const bool blocked = IsGameBlocked();
    if (isSuspended_) return;
    if (isLoaded_) {
        // Pass 1. The list may not change while a trigger runs (starts and completes only
        // change states), so it is walked by index.
        for (int32_t i = 0; i < triggers_.Size(); i++) {
            Trigger* trigger = triggers_[i].Get();
            // Lengths are compared before the texts, so most triggers of other levels are passed
            // over without a full string compare.
            if (!trigger->IsActivated() || trigger->GetLevel().Length() != level.Length() ||
                trigger->GetLevel() != level) {
                continue;
            }
            // While blocked, only the "Animation" category ticks; the pending pass below still
            // runs triggers that are already queued.
            if (blocked && trigger->GetTriggerCategory() != "Animation") continue;
            TickTrigger(trigger);
        }
        // Pass 2: every entry that was there when the pass began is visited once.
        const int32_t count = pending_.Size();
        int32_t kept = 0;
        // Entries added by this frame's first pass arrive not ready. They are only marked ready
        // here and run in the next frame's pass, which gives the one-frame delay.
        for (int32_t i = 0; i < count && i < pending_.Size(); i++) {
            PendingEntry& entry = pending_[i];
            if (!entry.ready) {
                entry.ready = true;
                continue;
            }
            RefPtr<Trigger> trigger = entry.trigger;
            // Clearing the reference marks the entry for removal below, while the local keeps the
            // trigger alive during its Run.
            entry.trigger = nullptr;
            // A trigger that was completed, deactivated or left behind by a level change since it
            // fired is dropped without running.
            if (trigger->IsActivated() && trigger->GetState() != Trigger::Completed && trigger->GetLevel() == level) {
                trigger->Run();
            }
            // kept counts the entries consumed, not those left; when it is zero the erase walk is
            // skipped.
            kept++;
        }
        // Drop the entries that ran (their trigger reference was cleared above).
        if (kept > 0) {
            // The walk runs from the end, so erasing does not shift entries that have not been
            // checked yet.
            for (int32_t i = pending_.Size() - 1; i >= 0; i--) {
                if (!pending_[i].trigger) pending_.EraseIndex(i);
            }
        }
    }
    Game::Manager::OnFrame();
}

void TriggersManager::TickTrigger(Trigger* trigger) {
    switch (trigger->GetState()) {
        case Trigger::NotStarted:
            // A fired condition only queues the trigger. Its state stays NotStarted until Run
            // executes it, so it can be queued again on the next frame.
            if (trigger->CheckConditions()) AddPending(trigger);
            break;
        case Trigger::Running:
        case Trigger::AlwaysRunningState:
            trigger->Run();
            break;
        default:
            break;
    }
}

void TriggersManager::AddPending(Trigger* trigger) {
    int32_t at = pending_.Size();
    while (at > 0 && pending_[at - 1].trigger.Get() > trigger) at--;
    pending_.Insert(at, PendingEntry{RefPtr<Trigger>(trigger), false});
}

void TriggersManager::LoadTriggers() {
    Db::DbServer* dbServer = Db::DbServer::Instance();
    if (!dbServer || !dbServer->HasGameDatabase() || !dbServer->GetGameDatabase()->HasTable(TriggersTable)) {
        // A missing server, database or table is reported through Error before any reader is made.
        Error("Can't open triggers table!");
    }
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(dbServer->GetGameDatabase());
    reader->SetTableName(TriggersTable);
    if (!reader->Open()) {
        // The file refused the read (noted on the world, which the game then stops on):
        // no trigger is taken from a part of the table.
        Warning("TriggersManager: the triggers table could not be read.\n");
        // isLoaded_ stays false, so the next OnLoad tries the read again.
        return;
    }
    for (int32_t row = 0; row < reader->GetNumRows(); row++) {
        reader->SetCurrentRow(row);
        RefPtr<Trigger> trigger = Trigger::Create();
        trigger->LoadFromDb(reader);
        if (trigger->IsLoaded()) triggers_.Append(trigger);
    }
    isLoaded_ = true;
    reader->Close();
}

void TriggersManager::UnloadTriggers() {
    for (int32_t i = 0; i < triggers_.Size(); i++) {
        // Each activated trigger releases its condition tree and sequence through their
        // OnDeactivate before the list drops it.
        if (triggers_[i]->IsActivated()) triggers_[i]->Deactivate();
    }
    triggers_.Clear();
    isLoaded_ = false;
}

void TriggersManager::OnLoad() {
    if (!isLoaded_) LoadTriggers();
    const String level = CurrentLevel();
    for (int32_t i = 0; i < triggers_.Size(); i++) {
        Trigger* trigger = triggers_[i].Get();
        // Completed triggers and those already active are left alone, so a repeated OnLoad does
        // not rebuild them.
        if (trigger->GetLevel() == level && !trigger->IsActivated() && trigger->GetState() != Trigger::Completed) {
            trigger->Activate();
        }
    }
    Game::Manager::OnLoad();
}

void TriggersManager::SaveTriggers(bool keepRunning) {
    Db::DbServer* dbServer = Db::DbServer::Instance();
    if (!dbServer || !dbServer->HasGameDatabase()) return;
    RefPtr<Db::Writer> writer = Db::Writer::Create();
    writer->SetDatabase(dbServer->GetGameDatabase());
    writer->SetTableName(TriggersTable);
    // These are the three columns that Trigger::WriteRow fills, with TaskGUID as the primary key.
    writer->AddColumn(Db::Column(Attr::TaskGUID, Db::Column::Primary));
    writer->AddColumn(Db::Column(Attr::State));
    writer->AddColumn(Db::Column(Attr::CurrentAction));
    // If the writer fails to open, nothing is written.
    if (!writer->Open()) return;
    for (int32_t i = 0; i < triggers_.Size(); i++) {
        // Triggers that are not activated, such as those of other levels, are not written.
        if (!triggers_[i]->IsActivated()) continue;
        if (keepRunning) {
            triggers_[i]->SaveRunningToDb(writer);
        } else {
            triggers_[i]->SaveToDb(writer);
        }
    }
    writer->Close();
}

void TriggersManager::OnSave() {
    const String level = CurrentLevel();
    for (int32_t i = 0; i < triggers_.Size(); i++) {
        Trigger* trigger = triggers_[i].Get();
        // Skipping first makes the saved index point past the interrupted statement.
        if (trigger->GetLevel() == level && trigger->GetState() == Trigger::Running) trigger->SkipCurrentAction();
    }
    // The save comes before deactivation because SaveTriggers writes only activated triggers.
    SaveTriggers();
    for (int32_t i = 0; i < triggers_.Size(); i++) {
        Trigger* trigger = triggers_[i].Get();
        if (trigger->GetLevel() == level && trigger->IsActivated()) trigger->Deactivate();
    }
    Game::Manager::OnSave();
}

void TriggersManager::OnSaveKeepingLevel() {
    // Running statements are not finished early and nothing is deactivated: the level's
    // scripts go on after the save.
    SaveTriggers(true);
    Game::Manager::OnSave();
}

// A linear search that returns the first match in list order, so of duplicate guids or names only
// the first is reached.
RefPtr<Trigger> TriggersManager::FindTriggerByGuid(const Guid& guid) const {
    for (int32_t i = 0; i < triggers_.Size(); i++) {
        if (triggers_[i]->GetTaskGuid() == guid) return triggers_[i];
    }
    return nullptr;
}

RefPtr<Trigger> TriggersManager::FindTriggerByName(const String& name) const {
    for (int32_t i = 0; i < triggers_.Size(); i++) {
        if (triggers_[i]->GetName() == name) return triggers_[i];
    }
    return nullptr;
}

void TriggersManager::StartTriggerByGuid(const Guid& guid) {
    // An unknown guid or name is ignored.
    if (RefPtr<Trigger> trigger = FindTriggerByGuid(guid)) trigger->Start();
}

void TriggersManager::StartTriggerByName(const String& name) {
    if (RefPtr<Trigger> trigger = FindTriggerByName(name)) trigger->Start();
}

void TriggersManager::CompleteTriggerByGuid(const Guid& guid) {
    if (RefPtr<Trigger> trigger = FindTriggerByGuid(guid)) trigger->Complete();
}

void TriggersManager::CompleteTriggerByName(const String& name) {
    if (RefPtr<Trigger> trigger = FindTriggerByName(name)) trigger->Complete();
}

int32_t TriggersManager::GetStateByGuid(const Guid& guid) const {
    RefPtr<Trigger> trigger = FindTriggerByGuid(guid);
    // None (0) stands for an unknown guid, which is the same value as a trigger that was never
    // loaded.
    return trigger ? trigger->GetState() : Trigger::None;
}

int32_t TriggersManager::GetStateByName(const String& name) const {
    RefPtr<Trigger> trigger = FindTriggerByName(name);
    return trigger ? trigger->GetState() : Trigger::None;
}
