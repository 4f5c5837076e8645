// Script::PartnerRef: a kept partner answers as Partners::Send does after services register
// or unregister and managers come or go, and the message reaches that partner.
#include "script/partnerref.h"

#include <gtest/gtest.h>

#include "foundation/messaging/message.h"
#include "game/featureunit.h"
#include "game/gameserver.h"
#include "game/manager.h"
#include "script/partners.h"

namespace PartnerRefTest {

/// A manager of a registered class that counts the messages it gets.
class SinkManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(SinkManager)
public:
    void HandleMessage(const RefPtr<Messaging::Message>&) override { received++; }
    int received = 0;
};

/// A service port that counts the messages it gets.
class SinkPort : public Messaging::Port {
public:
    void HandleMessage(const RefPtr<Messaging::Message>&) override { received++; }
    int received = 0;
};

}  // namespace PartnerRefTest

VANTRIS_IMPLEMENT_CLASS(PartnerRefTest::SinkManager, "prSM", Game::Manager)

using namespace PartnerRefTest;

TEST(PartnerRef, ReachesThePartnerSendWouldReachAfterEveryChange) {
    const char* name = "PartnerRefTest::SinkManager";
    Script::PartnerRef kept(name);
    const RefPtr<Messaging::Message> msg = Messaging::Message::Create();
    EXPECT_FALSE(kept.Send(msg));  // no server, no service

    RefPtr<Game::GameServer> server = Game::GameServer::Create();
    server->Open();
    RefPtr<FeatureUnit> unit = FeatureUnit::Create();
    server->AttachFeatureUnit(unit);
    EXPECT_FALSE(kept.Send(msg));
    RefPtr<SinkManager> manager = SinkManager::Create();
    unit->AttachManager(manager.Cast<Game::Manager>());
    EXPECT_TRUE(kept.Send(msg));
    EXPECT_TRUE(kept.Send(msg));
    EXPECT_EQ(manager->received, 2);

    // A service under the name comes first, as with Partners::Send, until it goes.
    RefPtr<SinkPort> service = RefPtr<SinkPort>(new SinkPort);
    Script::Partners::RegisterService(name, service.Get());
    EXPECT_TRUE(kept.Send(msg));
    EXPECT_EQ(service->received, 1);
    EXPECT_EQ(manager->received, 2);
    Script::Partners::UnregisterService(name);
    EXPECT_TRUE(kept.Send(msg));
    EXPECT_EQ(service->received, 1);
    EXPECT_EQ(manager->received, 3);

    // The manager removed: nothing is reached; attached again: it is.
    unit->RemoveManager(manager.Cast<Game::Manager>());
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_FALSE(kept.Send(msg));
    unit->AttachManager(manager.Cast<Game::Manager>());
    EXPECT_EQ(kept.Get(), manager.Get());
    server->Close();
    EXPECT_FALSE(kept.Send(msg));
    EXPECT_EQ(manager->received, 3);
}
