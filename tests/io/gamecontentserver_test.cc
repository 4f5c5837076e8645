/*
 * Checks the content server's lifecycle and its singleton registration. A new server starts closed
 * with an empty title, id and version, and it keeps the values assigned to them across Open and
 * Close. It is published as the instance of both its own class and its base class only while a
 * reference holds it.
 */
#include "io/gamecontentserver.h"

#include <gtest/gtest.h>

#include "foundation/core/ptr.h"

namespace {

TEST(GameContentServerTest, NewServerIsClosedWithEmptyTexts) {
    RefPtr<IO::GameContentServer> server = IO::GameContentServer::Create();
    ASSERT_TRUE(server.IsValid());
    EXPECT_FALSE(server->IsOpen());
    EXPECT_TRUE(server->title.IsEmpty());
    EXPECT_TRUE(server->titleId.IsEmpty());
    EXPECT_TRUE(server->version.IsEmpty());
    EXPECT_TRUE(server->IsA(Base::GameContentServerBase::RTTI));

    server->title = "The Lighthouse Keeper";
    server->titleId = "VANTRIS_LIGHTHOUSE";
    server->version = "1.0.3";
    server->Open();
    EXPECT_TRUE(server->IsOpen());
    server->Close();
    EXPECT_FALSE(server->IsOpen());
    EXPECT_EQ(server->title, "The Lighthouse Keeper");
    EXPECT_EQ(server->titleId, "VANTRIS_LIGHTHOUSE");
    EXPECT_EQ(server->version, "1.0.3");
}

// No earlier test may leave an instance alive. Dropping the only reference clears the instance at
// both class levels.
TEST(GameContentServerTest, BothClassLevelsPublishTheOneInstance) {
    EXPECT_FALSE(IO::GameContentServer::HasInstance());
    EXPECT_FALSE(Base::GameContentServerBase::HasInstance());
    RefPtr<IO::GameContentServer> server = IO::GameContentServer::Create();
    EXPECT_EQ(IO::GameContentServer::Instance(), server.Get());
    EXPECT_EQ(Base::GameContentServerBase::Instance(), server.Get());
    server = nullptr;
    EXPECT_EQ(IO::GameContentServer::Instance(), nullptr);
    EXPECT_EQ(Base::GameContentServerBase::Instance(), nullptr);
}

// A server created by class name through the factory registers itself as the instance too, for as
// long as the returned reference holds it.
TEST(GameContentServerTest, CreatedByClassName) {
    ASSERT_TRUE(Factory::Instance()->ClassExists("IO::GameContentServer"));
    RefPtr<Core::RefCounted> object = Factory::Instance()->Create("IO::GameContentServer");
    ASSERT_TRUE(object.IsValid());
    EXPECT_TRUE(object->IsA(IO::GameContentServer::RTTI));
    EXPECT_TRUE(IO::GameContentServer::HasInstance());
}

}  // namespace
