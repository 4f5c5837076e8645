// Property base: the fatal per-frame defaults, the active flag and the entity reference;
// the transformable property's accepted messages.
#include "game/property.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "db/attr/attributes.h"
#include "db/valuetable.h"
#include "game/entity.h"
#include "game/messages/basegamefeature/settransform.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/transformableproperty.h"

namespace {

using Hook = void (Game::Property::*)();

// A base-class hook taken as a pointer to member, paired with the regular expression its fatal
// message must match. Parentheses and the question mark are escaped because EXPECT_DEATH treats
// the text as a regex.
struct FatalHook {
    Hook hook;
    const char* message;
};

// Each per-frame and activity hook of the plain Property must abort with its own "callback setup
// error" message when called.
TEST(PropertyDeathTest, BasePerFrameHooksAreCallbackSetupErrors) {
    const FatalHook hooks[] = {
        {&Game::Property::OnBeginFrame, "Property::OnBeginFrame\\(\\) called \\(callback setup error\\?\\)"},
        {&Game::Property::OnMoveBefore, "Property::OnMoveBefore\\(\\) called \\(callback setup error\\?\\)"},
        {&Game::Property::OnMoveAfter, "Property::OnMoveAfter\\(\\) called \\(callback setup error\\?\\)"},
        {&Game::Property::OnRender, "Property::OnRender\\(\\) called \\(callback setup error\\?\\)"},
        {&Game::Property::OnRenderDebug,
         "Property::OnRenderDebug\\(\\) called \\(callback setup error\\?\\)"},
        {&Game::Property::OnLoseActivity,
         "Property::OnLoseActivity\\(\\) called \\(callback setup error\\?\\)"},
        {&Game::Property::OnGainActivity,
         "Property::OnGainActivity\\(\\) called \\(callback setup error\\?\\)"},
    };
    for (const FatalHook& h : hooks) {
        SCOPED_TRACE(h.message);
        RefPtr<Game::Property> property = Game::Property::Create();
        // Each call runs in a death-test child on a fresh Property, so one hook's abort does not
        // affect the next.
        EXPECT_DEATH((property.Get()->*h.hook)(), h.message);
    }
}

// A new Property is inactive. OnActivate and OnDeactivate toggle the flag without an entity being
// attached.
TEST(PropertyTest, ActiveFlagAndEntityReference) {
    RefPtr<Game::Property> property = Game::Property::Create();
    EXPECT_FALSE(property->IsActive());
    property->OnActivate();
    EXPECT_TRUE(property->IsActive());
    property->OnDeactivate();
    EXPECT_FALSE(property->IsActive());

    // The property holds its entity alive until the entity clears it.
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    property->SetEntity(entity);
    // The count is two, one held by the test's RefPtr and one by the property. ClearEntity must
    // drop the property's reference, leaving one.
    EXPECT_EQ(entity->GetRefCount(), 2);
    property->ClearEntity();
    EXPECT_FALSE(property->HasEntity());
    EXPECT_EQ(entity->GetRefCount(), 1);
}

// Registering twice still yields exactly two accepted ids, so a repeated registration does not
// append duplicates.
TEST(TransformablePropertyTest, AcceptsBothTransformMessagesOnce) {
    RefPtr<BaseGameFeature::TransformableProperty> property =
        BaseGameFeature::TransformableProperty::Create();
    property->RegisterAcceptedMessages();
    property->RegisterAcceptedMessages();
    const Array<Messaging::MessageId>& ids = property->GetAcceptedMessages();
    ASSERT_EQ(ids.Size(), 2);
    // FindIndex compares Id addresses and returns -1 when absent.
    EXPECT_NE(ids.FindIndex(&BaseGameFeature::UpdateTransform::Id), -1);
    EXPECT_NE(ids.FindIndex(&BaseGameFeature::SetTransform::Id), -1);
    EXPECT_TRUE(property->IsA(Game::Property::RTTI));
}

// Records the UpdateTransform messages it hears and the entity's Transform at that moment.
class TransformRecorder : public Game::Property {
public:
    // Adds UpdateTransform before the base class registers whatever it accepts. SetTransform is
    // never registered, so the recorder hears only messages derived from it.
    void RegisterAcceptedMessages() override {
        RegisterMessage(BaseGameFeature::UpdateTransform::Id);
        Game::Property::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        heard.Append(msg->GetId());
        // Reads the entity's Transform at the moment of delivery. This shows whether the
        // transformable property, attached first, had already written the matrix.
        transformSeen = GetEntity()->GetMatrix44(Attr::Transform);
    }
    Array<Messaging::MessageId> heard;
    matrix44 transformSeen;
};

// Asks for the begin-of-frame list without implementing OnBeginFrame.
class CarelessProperty : public Game::Property {
public:
    // Registers for the begin-frame list but keeps the base OnBeginFrame, so the first frame
    // reaches the fatal base version.
    void RegisterFrameCallbacks() override {
        GetEntity()->RegisterPropertyCallback(this, Game::Entity::BeginFrame);
    }
};

// An active entity on row 1 of a table with a Transform column, with a transformable
// property followed by a recorder.
class TransformableFixture : public ::testing::Test {
protected:
    // Two rows are added so that row 0 can show it was left untouched while the entity uses row 1.
    // The properties are attached before OnActivate, in the order that fixes who handles a message
    // first.
    void SetUp() override {
        table = Db::ValueTable::Create();
        table->AddColumn(Attr::Transform);
        table->AddRow();
        table->AddRow();
        entity = Game::Entity::Create();
        entity->SetValueTable(table);
        entity->SetRow(1);
        property = BaseGameFeature::TransformableProperty::Create();
        recorder = new TransformRecorder;
        entity->AttachProperty(property.Cast<Game::Property>());
        entity->AttachProperty(recorder.Cast<Game::Property>());
        entity->OnActivate();
    }
    void TearDown() override {
        // Deactivates only if still active, because one test deactivates the entity itself.
        if (entity->IsActive()) entity->OnDeactivate();
    }

    // Identity rotation with a translation of (120, 340, 5) in the last row.
    static matrix44 Moved() {
        return matrix44(float4(1, 0, 0, 0), float4(0, 1, 0, 0), float4(0, 0, 1, 0), float4(120, 340, 5, 1));
    }

    RefPtr<Db::ValueTable> table;
    RefPtr<Game::Entity> entity;
    RefPtr<BaseGameFeature::TransformableProperty> property;
    RefPtr<TransformRecorder> recorder;
};

TEST_F(TransformableFixture, UpdateTransformWritesTheEntitysRowAndSendsNothing) {
    const matrix44 before = table->GetMatrix44(Attr::Transform, 0);
    RefPtr<BaseGameFeature::UpdateTransform> update = BaseGameFeature::UpdateTransform::Create();
    update->SetMatrix(Moved());
    // The message goes straight to the property, not through the entity's dispatcher, so the row
    // is written but the recorder is never reached.
    property->HandleMessage(update.Cast<Messaging::Message>());
    EXPECT_EQ(table->GetMatrix44(Attr::Transform, 1), Moved());
    EXPECT_EQ(table->GetMatrix44(Attr::Transform, 0), before);  // the other row is untouched
    EXPECT_EQ(recorder->heard.Size(), 0);
}

TEST_F(TransformableFixture, SetTransformBecomesOneUpdateTransformToTheWholeEntity) {
    RefPtr<BaseGameFeature::SetTransform> request = BaseGameFeature::SetTransform::Create();
    request->SetMatrix(Moved());
    // Dispatched to the whole entity. The transformable property turns the SetTransform into one
    // UpdateTransform.
    entity->GetDispatcher()->HandleMessage(request.Cast<Messaging::Message>());

    // The recorder does not accept SetTransform, so it hears only the derived message, and
    // after the transformable property (attached first) has stored the matrix.
    ASSERT_EQ(recorder->heard.Size(), 1);
    EXPECT_EQ(recorder->heard[0], &BaseGameFeature::UpdateTransform::Id);
    EXPECT_EQ(recorder->transformSeen, Moved());
    EXPECT_EQ(entity->GetMatrix44(Attr::Transform), Moved());
}

TEST_F(TransformableFixture, DeactivationReleasesTheEntity) {
    entity->OnDeactivate();
    EXPECT_FALSE(property->HasEntity());
    EXPECT_FALSE(property->IsActive());
    // After deactivation, only the fixture's RefPtr still holds the entity: the properties'
    // references are gone.
    EXPECT_EQ(entity->GetRefCount(), 1);
}

TEST(PropertyDeathTest, RegisteringForACallbackWithoutTheOperationIsFatalOnTheFirstPass) {
    RefPtr<Game::Entity> entity = Game::Entity::Create();
    RefPtr<Game::Property> careless = new CarelessProperty;
    entity->AttachProperty(careless);
    entity->OnActivate();
    // The death happens only in the child. The parent entity stays active, so it is deactivated
    // afterwards.
    EXPECT_DEATH(entity->OnBeginFrame(), "Property::OnBeginFrame\\(\\) called \\(callback setup error\\?\\)");
    entity->OnDeactivate();
}

}  // namespace
