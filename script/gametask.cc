/*
 * Loads a task row from a database reader and writes back only its Guid and state, converting the
 * state between the enum and the words stored in the table. LoadFromDb fills every field and marks
 * the task loaded; SaveToDb writes one row per call.
 */
#include "script/gametask.h"

#include "db/attr/attributes.h"
#include "db/valuetable.h"
#include "foundation/core/debug.h"

VANTRIS_IMPLEMENT_CLASS(GameTask, "WTSK", Core::RefCounted)

GameTask::GameTask() : isLoaded_(false), state_(None) {}

GameTask::~GameTask() = default;

int32_t GameTask::StringToState(const String& text) {
    if (text == "notstarted") return NotStarted;
    if (text == "running") return Running;
    if (text == "completed") return Completed;
    Error("Script::GameTask::StringToState():\n\nNot supported state string: '%s'\n", text.AsCharPtr());
}

const char* GameTask::StateToString(int32_t state) {
    switch (state) {
        case NotStarted: return "notstarted";
        case Running: return "running";
        case Completed: return "completed";
        default: break;
    }
    Error("Script::GameTask::StateToString():\n\nNot supported state!");
}

void GameTask::LoadFromDb(const RefPtr<Db::Reader>& reader) {
    guid_ = reader->GetGuid(Attr::Guid);
    name_ = reader->GetString(Attr::Name);
    // An absent or empty text column leaves the nil Guid, so only a non-empty string is parsed.
    if (reader->HasAttr(Attr::Text) && !reader->GetString(Attr::Text).IsEmpty()) {
        text_ = Guid::FromString(reader->GetString(Attr::Text));
    }
    if (reader->HasAttr(Attr::EasyText) && !reader->GetString(Attr::EasyText).IsEmpty()) {
        easyText_ = Guid::FromString(reader->GetString(Attr::EasyText));
    }
    if (reader->HasAttr(Attr::Children)) {
        Array<String> pieces;
        // Each ';'-separated piece of the children column is parsed and appended in order.
        reader->GetString(Attr::Children).TokenizeFenced(";", ' ', pieces);
        for (int32_t i = 0; i < pieces.Size(); i++) children_.Append(Guid::FromString(pieces[i]));
    }
    // A missing or empty state column reads as NotStarted rather than None.
    state_ = NotStarted;
    if (reader->HasAttr(Attr::State) && !reader->GetString(Attr::State).IsEmpty()) {
        state_ = StringToState(reader->GetString(Attr::State));
    }
    isLoaded_ = true;
}

void GameTask::SaveToDb(const RefPtr<Db::Writer>& writer) {
    writer->BeginRow();
    // The row index from BeginRow addresses both cells of the value table.
    const int32_t row = writer->GetCurrentRow();
    writer->GetValueTable()->SetGuid(Attr::Guid, row, guid_);
    writer->GetValueTable()->SetString(Attr::State, row, StateToString(state_));
    writer->EndRow();
}
