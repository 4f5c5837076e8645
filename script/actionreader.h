// ActionReader: the script state text, a stream of ";"-terminated tokens into which an
// action or condition writes its state (Save) and from which it reads it back (Load).
// Composite actions and conditions write their children after themselves, so a whole
// sequence or condition tree becomes one text.
#pragma once

#include <cstdint>

#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "game/entity.h"

namespace Actions {
class Action;
}
namespace Conditions {
class Condition;
}

class ActionReader : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(ActionReader)

    ActionReader();
    ~ActionReader() override;

    // Writing: each appends one token and ";".
    void WriteClassName(const Core::RefCounted* object);
    /// The text followed by "*".
    void WriteString(const String& text);
    void WriteInt(int32_t value);
    /// "%f" of the value as a 32-bit float.
    void WriteFloat(float value);
    void WriteBool(bool value);
    /// The entity's Guid attribute as UUID text, or "none", written as a string.
    void WriteEntity(const Game::Entity* entity);
    const String& GetText() const { return text_; }

    /// Makes a stored text the tokens to read, from the first.
    void SetText(const String& text);
    // Reading: each returns the next token and advances; past the end they read empty.
    /// A string token without its trailing "*".
    String ReadString();
    /// The token as it stands.
    String ReadStringToken();
    int32_t ReadInt();
    float ReadFloat();
    /// yes/on/true or no/off/false in any case; anything else is fatal.
    bool ReadBool();
    /// "none" gives no entity; else the entity with that Guid, or none when it is gone.
    RefPtr<Game::Entity> ReadEntity();
    /// Creates the object named by the next token (without taking it) and has it load.
    RefPtr<Actions::Action> ReadAction();
    RefPtr<Conditions::Condition> ReadCondition();

private:
    const String& NextToken();
    String PeekToken() const;

    Array<String> tokens_;
    int32_t readIndex_;
    String text_;
};

VANTRIS_REGISTER_CLASS(ActionReader);
