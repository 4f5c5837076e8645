// Conditions::Condition: base of every condition of a trigger's condition tree (was an
// entity clicked, is a counter at a value...). Built on the message base so that it can be
// sent to its entity, whose properties answer by setting its latch. Event conditions keep
// a fired flag set by HandleMessage; state conditions answer from a manager at Evaluate.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/messaging/message.h"
#include "foundation/util/array.h"
#include "foundation/util/cmdline.h"
#include "foundation/util/string.h"
#include "game/entity.h"

class ActionReader;
class Trigger;

namespace Conditions {

class Condition : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Condition)
    VANTRIS_DECLARE_MSGID

    Condition();
    ~Condition() override;

    /// Calls Notify and answers true.
    virtual bool NotifyWith(int32_t argument);
    virtual void Notify();
    /// Reads the named arguments of the condition's script line.
    virtual void ParseArgs(const CmdLine& args);
    /// A message forwarded from a watched dispatcher or a counter.
    virtual void HandleMessage(const RefPtr<Messaging::Message>& msg);
    /// The owning trigger was activated; listeners attach here.
    virtual void OnActivate();
    /// Drops the trigger reference; subclasses call it first, then detach their listeners.
    virtual void OnDeactivate();
    /// False without entity; else sends itself to the entity and returns the latch.
    virtual bool Evaluate();
    virtual void SetEntity(Game::Entity* entity);
    /// The bound entity's OnLoad; false without one.
    virtual bool NotifyEntityOnLoad();
    virtual void Save(ActionReader& writer);
    virtual void Load(ActionReader& reader);
    virtual void SetTrigger(Trigger* trigger);

    const RefPtr<Game::Entity>& GetEntity() const { return entity; }
    const RefPtr<Trigger>& GetTrigger() const { return trigger; }
    bool GetLatch() const { return latch; }
    /// Properties that answer a query condition set the latch.
    void SetLatch(bool value) { latch = value; }

    /// Every non-blank line of the ";"-separated content, built in line order.
    static Array<RefPtr<Condition>> ParseList(const String& content);
    /// One condition from one line ("Conditions::" + its first token); unknown is fatal.
    static RefPtr<Condition> CreateFromArgs(const String& line);

protected:
    RefPtr<Game::Entity> entity;
    RefPtr<Trigger> trigger;
    bool latch;
};

}  // namespace Conditions

VANTRIS_REGISTER_CLASS(Conditions::Condition);
