// Manager base: active flag, message routing through the manager's dispatcher, and the
// fixed answers of the configuration base.
#include "game/manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/messaging/message.h"
#include "foundation/messaging/port.h"
#include "game/configmanagerbase.h"

namespace ManagerTest {

// Listeners accept Ping; no port accepts Pong.
class Ping : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Ping)
    VANTRIS_DECLARE_MSGID
};
class Pong : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(Pong)
    VANTRIS_DECLARE_MSGID
};

// A log shared by all listeners; a test that reads it clears it first.
std::vector<std::string> received;

// Accepts Ping and logs its tag on every Ping it gets.
class Listener : public Messaging::Port {
public:
    explicit Listener(const char* tag) : tag_(tag) {}
    void RegisterAcceptedMessages() override {
        // Ping is registered before the base class adds its own registrations.
        RegisterMessage(Ping::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    // The message content is ignored; only the listener's tag is logged.
    void HandleMessage(const RefPtr<Messaging::Message>&) override { received.push_back(tag_); }

private:
    std::string tag_;
};

}  // namespace ManagerTest

// The macros give each message class its class record, with a four-character code and Message as
// parent.
VANTRIS_IMPLEMENT_CLASS(ManagerTest::Ping, "mtPI", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(ManagerTest::Ping)
VANTRIS_IMPLEMENT_CLASS(ManagerTest::Pong, "mtPO", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(ManagerTest::Pong)

using namespace ManagerTest;

TEST(Manager, ClassRecordIsRegisteredUnderThePort) {
    EXPECT_STREQ(Game::Manager::RTTI.GetName().AsCharPtr(), "Game::Manager");
    EXPECT_EQ(Game::Manager::RTTI.GetFourCC(), FourCC("GAMA"));
    EXPECT_EQ(Game::Manager::RTTI.GetParent(), &Messaging::Port::RTTI);
}

TEST(Manager, ActiveFlagFollowsActivation) {
    RefPtr<Game::Manager> manager = Game::Manager::Create();
    EXPECT_FALSE(manager->IsActive());
    manager->OnActivate();
    EXPECT_TRUE(manager->IsActive());
    manager->OnDeactivate();
    EXPECT_FALSE(manager->IsActive());
}

TEST(Manager, RoutesMessagesToAttachedPortsInAttachOrder) {
    received.clear();
    RefPtr<Game::Manager> manager = Game::Manager::Create();
    RefPtr<Listener> first = new Listener("first");
    RefPtr<Listener> second = new Listener("second");
    // Both listeners register what they accept before they are attached to the manager.
    first->RegisterAcceptedMessages();
    second->RegisterAcceptedMessages();
    manager->AttachPort(first.Cast<Messaging::Port>());
    manager->AttachPort(second.Cast<Messaging::Port>());

    // No port accepts Pong: it passes without effect.
    RefPtr<Messaging::Message> pong = Pong::Create();
    manager->HandleMessage(pong);
    EXPECT_TRUE(received.empty());
    // A message that no port accepts stays unhandled.
    EXPECT_FALSE(pong->Handled());

    manager->HandleMessage(Ping::Create());
    // Every attached port that accepts Ping gets it, in the order the ports were attached.
    EXPECT_EQ(received, (std::vector<std::string>{"first", "second"}));
}

TEST(ConfigManagerBase, AnswersWithFixedValues) {
    RefPtr<ConfigManagerBase> config = new ConfigManagerBase;
    // The configuration base reports Manager's class record as its own.
    EXPECT_EQ(config->GetTypeRecord(), &Game::Manager::RTTI);
    EXPECT_FALSE(config->Load("options"));
    EXPECT_FALSE(config->Save());
    EXPECT_FALSE(config->IsLoaded());
    EXPECT_FALSE(config->HasSection("sounds"));
    EXPECT_FALSE(config->HasAttr("sounds", "empty_click"));
    config->SetInt("sounds", "volume", 5, "");
    // The value set above is not kept; GetInt answers 0.
    EXPECT_EQ(config->GetInt("sounds", "volume"), 0);
    // GetBool answers true even for a key that was never set.
    EXPECT_TRUE(config->GetBool("sounds", "enabled"));
    EXPECT_STREQ(config->GetString("default", "buttonfont").AsCharPtr(), "TODO");
    EXPECT_EQ(config->GetFloat("a", "b"), 0.0f);
    const float4 colour = config->GetFloat4("texts", "defaultColour");
    EXPECT_EQ(colour.x(), 0.0f);
    EXPECT_EQ(colour.w(), 0.0f);
    EXPECT_STREQ(config->GetRootPath().AsCharPtr(), "root:export");
}
