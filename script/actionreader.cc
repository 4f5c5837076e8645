/*
 * Writes action and condition records as one semicolon-separated text and reads them back. Each
 * Write appends a token ending in ';', and strings get a '*' before it so an empty string is still
 * a non-empty token. SetText splits a text into tokens, and the Read calls consume them in the
 * order they were written. ReadAction and ReadCondition peek at the class-name token, create that
 * class through the factory and let its Load continue from there.
 */
#include "script/actionreader.h"

#include <cstdio>
#include <cstdlib>

#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "foundation/core/factory.h"
#include "game/entitymanager.h"
#include "script/actions/action.h"
#include "script/conditions/condition.h"

VANTRIS_IMPLEMENT_CLASS(ActionReader, "ACRE", Core::RefCounted)

ActionReader::ActionReader() : readIndex_(0) {}

ActionReader::~ActionReader() = default;

void ActionReader::WriteClassName(const Core::RefCounted* object) {
    text_.Append(object->GetTypeRecord()->GetName());
    text_.Append(";");
}

void ActionReader::WriteString(const String& text) {
    text_.Append(text);
    text_.Append("*;");
}

void ActionReader::WriteInt(int32_t value) {
    char buffer[16];
    // "%d;" fits in 16 bytes: at most 11 characters for an int32_t, plus ';' and the terminator.
    std::snprintf(buffer, sizeof(buffer), "%d;", value);
    text_.Append(buffer);
}

void ActionReader::WriteFloat(float value) {
    char buffer[64];
    // %f prints six decimals, e.g. 1.5f becomes "1.500000;"; 64 bytes holds even the largest
    // float.
    std::snprintf(buffer, sizeof(buffer), "%f;", double(value));
    text_.Append(buffer);
}

void ActionReader::WriteBool(bool value) { text_.Append(value ? "true;" : "false;"); }

void ActionReader::WriteEntity(const Game::Entity* entity) {
    // Entities without a Guid attribute are written as "none", which ReadEntity turns back into
    // null.
    if (!entity || !entity->HasAttr(Attr::Guid)) {
        WriteString("none");
        return;
    }
    WriteString(entity->GetGuid(Attr::Guid).AsString());
}

void ActionReader::SetText(const String& text) {
    text_ = text;
    tokens_.Clear();
    // Empty tokens are real values (an empty string is written as "*"), so split by hand.
    const char* start = text.AsCharPtr();
    // Text after the last ';' is not a token: "a*;5" yields only "a*".
    for (const char* c = start; *c; c++) {
        if (*c == ';') {
            tokens_.Append(String(start).ExtractRange(0, int32_t(c - start)));
            start = c + 1;
        }
    }
    readIndex_ = 0;
}

const String& ActionReader::NextToken() {
    static const String empty;
    // Past the end every read sees an empty token, so ReadInt gives 0 and ReadString gives an
    // empty string.
    if (readIndex_ >= tokens_.Size()) return empty;
    return tokens_[readIndex_++];
}

String ActionReader::PeekToken() const { return readIndex_ < tokens_.Size() ? tokens_[readIndex_] : String(); }

String ActionReader::ReadString() {
    const String& token = NextToken();
    // Strips the '*' that WriteString added: "abc*" becomes "abc" and "*" becomes "".
    return token.IsEmpty() ? token : token.ExtractRange(0, token.Length() - 1);
}

String ActionReader::ReadStringToken() { return NextToken(); }

// atoi yields 0 for a token that is not a number.
int32_t ActionReader::ReadInt() { return std::atoi(NextToken().AsCharPtr()); }

float ActionReader::ReadFloat() { return float(std::atof(NextToken().AsCharPtr())); }

bool ActionReader::ReadBool() { return NextToken().AsBool(); }

RefPtr<Game::Entity> ActionReader::ReadEntity() {
    const String text = ReadString();
    // Null for "none" or when no entity manager runs; otherwise the entity whose Guid attribute
    // matches.
    if (text == "none" || !EntityManager::HasInstance()) return nullptr;
    return EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Guid, Variant(Guid::FromString(text))));
}

RefPtr<Actions::Action> ActionReader::ReadAction() {
    RefPtr<Core::RefCounted> object(Factory::Instance()->Create(PeekToken()));
    if (!object->IsA(Actions::Action::RTTI)) {
        // Not an action: the record is skipped by its class-name token only.
        NextToken();
        return nullptr;
    }
    RefPtr<Actions::Action> action(static_cast<Actions::Action*>(object.Get()));
    action->Load(*this);
    return action;
}

RefPtr<Conditions::Condition> ActionReader::ReadCondition() {
    RefPtr<Core::RefCounted> object(Factory::Instance()->Create(PeekToken()));
    if (!object->IsA(Conditions::Condition::RTTI)) {
        NextToken();
        return nullptr;
    }
    RefPtr<Conditions::Condition> condition(static_cast<Conditions::Condition*>(object.Get()));
    condition->Load(*this);
    return condition;
}
