// Actions::Action: base of every script action, one step of a trigger's statement block
// (show an entity, give an item, wait...). An action is itself a message: the simplest
// action sends itself to its bound entity, whose properties recognise its id and read its
// fields. Built from script lines by ParseList/CreateFromArgs; driven by the trigger's
// sequence: Execute once per frame while it returns true (still running).
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/messaging/message.h"
#include "foundation/util/array.h"
#include "foundation/util/cmdline.h"
#include "foundation/util/string.h"
#include "game/entity.h"

class ActionReader;

namespace Actions {

class Action : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Action)
    VANTRIS_DECLARE_MSGID

    Action();
    ~Action() override;

    /// The owning trigger was activated / deactivated.
    virtual void OnActivate();
    virtual void OnDeactivate();
    /// A message forwarded from the bound entity.
    virtual void HandleMessage(const RefPtr<Messaging::Message>& msg);
    /// Begins a running action; true in the base.
    virtual bool Start();
    /// Ends a running action early.
    virtual void Stop();
    /// Applies the action's end result at once (a running trigger being saved).
    virtual void Finish();
    /// Sends the action itself to the bound entity's dispatcher (nothing without entity).
    virtual void Perform();
    /// One frame of the action: Perform, then false. True means it still runs.
    virtual bool Execute();
    /// Calls Notify and answers true.
    virtual bool NotifyWith(Core::RefCounted* object);
    virtual void Notify();
    /// Reads the named arguments of the action's script line.
    virtual void ParseArgs(const CmdLine& args);
    virtual double GetValue() const;
    String GetClassName() const;
    virtual void SetEntity(Game::Entity* entity);
    virtual void Signal();
    /// Writes / reads the action's state as script state text.
    virtual void Save(ActionReader& writer);
    virtual void Load(ActionReader& reader);

    const RefPtr<Game::Entity>& GetEntity() const { return entity; }
    bool HasEntity() const { return entity.IsValid(); }

    /// Every non-blank line of the ";"-separated content, built in line order.
    static Array<RefPtr<Action>> ParseList(const String& content);
    /// One action from one script line ("Actions::" + its first token); an unknown class is
    /// fatal.
    static RefPtr<Action> CreateFromArgs(const String& line);

protected:
    RefPtr<Game::Entity> entity;
    double value;
};

}  // namespace Actions

VANTRIS_REGISTER_CLASS(Actions::Action);
