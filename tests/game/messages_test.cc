// The game messages: registration by name and code, distinct ids, parents and defaults.
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <cstdlib>
#include <set>

#include "foundation/core/factory.h"
#include "foundation/messaging/message.h"
#include "game/messages/basegamefeature/attributesupdated.h"
#include "game/messages/basegamefeature/enableambiencebubble.h"
#include "game/messages/basegamefeature/movedirection.h"
#include "game/messages/basegamefeature/movefollow.h"
#include "game/messages/basegamefeature/movegoto.h"
#include "game/messages/basegamefeature/moverotate.h"
#include "game/messages/basegamefeature/movesetvelocity.h"
#include "game/messages/basegamefeature/movestop.h"
#include "game/messages/basegamefeature/moveturn.h"
#include "game/messages/basegamefeature/settransform.h"
#include "game/messages/basegamefeature/switchscreen.h"
#include "game/messages/basegamefeature/updatetransform.h"
#include "game/messages/q2dgamefeature/checkpartscount.h"
#include "game/messages/q2dgamefeature/conditionitemininventory.h"
#include "game/messages/q2dgamefeature/debugshow.h"
#include "game/messages/q2dgamefeature/endaddingitemtoinventorymsg.h"
#include "game/messages/q2dgamefeature/giveitem.h"
#include "game/messages/q2dgamefeature/hideloadscreen.h"
#include "game/messages/q2dgamefeature/itemfound.h"
#include "game/messages/q2dgamefeature/levelstarted.h"
#include "game/messages/q2dgamefeature/levelstartedatonce.h"
#include "game/messages/q2dgamefeature/lighteditemequalclicked.h"
#include "game/messages/q2dgamefeature/loadcompleted.h"
#include "game/messages/q2dgamefeature/partscollected.h"
#include "game/messages/q2dgamefeature/removingitemfrominventory.h"
#include "game/messages/q2dgamefeature/returnitem.h"
#include "game/messages/q2dgamefeature/setenabledmsg.h"
#include "game/messages/q2dgamefeature/setgohometime.h"
#include "game/messages/q2dgamefeature/setmovablestate.h"
#include "game/messages/q2dgamefeature/showloadprogress.h"
#include "game/messages/q2dgamefeature/showloadscreen.h"
#include "game/messages/q2dgamefeature/showloadtask.h"
#include "game/messages/q2dgamefeature/startaddingitemtoinventorymsg.h"
#include "game/messages/q2dgamefeature/useiteminminigame.h"

namespace {

// One row per message class: the name and four-character code it is registered under, the address
// of its type record and the address of its static Id. Ids are compared by address throughout, so
// two classes with equal-looking ids still count as distinct.
struct MessageClass {
    const char* name;
    FourCC code;
    Rtti* record;
    const Messaging::Id* id;
};

// Stringizes the namespace and class into the registered name, e.g. MESSAGE_CLASS(BaseGameFeature,
// MoveStop, "MOVS") yields "BaseGameFeature::MoveStop" with code FourCC("MOVS") and pointers to
// that class's RTTI and Id.
#define MESSAGE_CLASS(ns, cls, code) \
    { #ns "::" #cls, FourCC(code), &ns::cls::RTTI, &ns::cls::Id }

// Every row is checked by the loops below: by name and by code, for an Id of its own and for its
// parent. A class added here whose parent is not Messaging::Message fails the parents test unless
// that test names it as an exception.
const MessageClass kMessages[] = {
    MESSAGE_CLASS(BaseGameFeature, UpdateTransform, "UPTR"),
    MESSAGE_CLASS(BaseGameFeature, SetTransform, "MOST"),
    MESSAGE_CLASS(BaseGameFeature, MoveDirection, "MOVD"),
    MESSAGE_CLASS(BaseGameFeature, MoveFollow, "MOVF"),
    MESSAGE_CLASS(BaseGameFeature, MoveGoto, "MOVG"),
    MESSAGE_CLASS(BaseGameFeature, MoveRotate, "MMRO"),
    MESSAGE_CLASS(BaseGameFeature, MoveSetVelocity, "MMSV"),
    MESSAGE_CLASS(BaseGameFeature, MoveStop, "MOVS"),
    MESSAGE_CLASS(BaseGameFeature, MoveTurn, "MOVT"),
    MESSAGE_CLASS(BaseGameFeature, EnableAmbienceBubble, "EABU"),
    MESSAGE_CLASS(BaseGameFeature, AttributesUpdated, "ATUP"),
    MESSAGE_CLASS(BaseGameFeature, SwitchScreen, "ATSS"),
    MESSAGE_CLASS(Q2DGameFeature, StartAddingItemToInventoryMsg, "MSII"),
    MESSAGE_CLASS(Q2DGameFeature, EndAddingItemToInventoryMsg, "MEII"),
    MESSAGE_CLASS(Q2DGameFeature, RemovingItemFromInventory, "MRMI"),
    MESSAGE_CLASS(Q2DGameFeature, ItemFound, "MIFD"),
    MESSAGE_CLASS(Q2DGameFeature, GiveItem, "MGVI"),
    MESSAGE_CLASS(Q2DGameFeature, ReturnItem, "REIT"),
    MESSAGE_CLASS(Q2DGameFeature, PartsCollected, "PACO"),
    MESSAGE_CLASS(Q2DGameFeature, CheckPartsCount, "CHPC"),
    MESSAGE_CLASS(Q2DGameFeature, ConditionItemInInventory, "MCII"),
    MESSAGE_CLASS(Q2DGameFeature, UseItemInMinigame, "UIIM"),
    MESSAGE_CLASS(Q2DGameFeature, SetMovableState, "MSMS"),
    MESSAGE_CLASS(Q2DGameFeature, SetGoHomeTime, "SGHT"),
    MESSAGE_CLASS(Q2DGameFeature, DebugShow, "DESH"),
    MESSAGE_CLASS(Q2DGameFeature, SetEnabledMsg, "MSED"),
    MESSAGE_CLASS(Q2DGameFeature, LightedItemEqualClicked, "LIEC"),
    MESSAGE_CLASS(Q2DGameFeature, LevelStarted, "MLSD"),
    MESSAGE_CLASS(Q2DGameFeature, LevelStartedAtOnce, "MLSO"),
    MESSAGE_CLASS(Q2DGameFeature, ShowLoadScreen, "SLSC"),
    MESSAGE_CLASS(Q2DGameFeature, HideLoadScreen, "HLSL"),
    MESSAGE_CLASS(Q2DGameFeature, ShowLoadTask, "BSTS"),
    MESSAGE_CLASS(Q2DGameFeature, ShowLoadProgress, "BSPF"),
    MESSAGE_CLASS(Q2DGameFeature, LoadCompleted, "BSMW"),
};

#undef MESSAGE_CLASS

// Creates an object through the factory by its registered name and checks that it is non-null and
// an instance of T before handing it back as a RefPtr<T>, which then holds the reference the
// caller releases.
template <class T>
RefPtr<T> CreateByName(const char* name) {
    Core::RefCounted* object = Factory::Instance()->Create(String(name));
    EXPECT_NE(object, nullptr);
    EXPECT_TRUE(object->IsA(T::RTTI));
    return RefPtr<T>(static_cast<T*>(object));
}

// For each class, the lookup by name and the lookup by code must both land on the same type
// record. That record must report the table's name, and no two classes may share an Id address.
TEST(GameMessagesTest, EveryClassIsRegisteredByNameAndCodeWithItsOwnId) {
    std::set<const Messaging::Id*> ids;
    for (const MessageClass& m : kMessages) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(Factory::Instance()->FindRtti(String(m.name)), m.record);
        EXPECT_EQ(Factory::Instance()->FindRtti(m.code), m.record);
        EXPECT_EQ(m.record->GetName(), String(m.name));
        // std::set::insert reports false in .second when the address is already present, which
        // happens exactly when an earlier row has the same Id.
        EXPECT_TRUE(ids.insert(m.id).second) << "id shared with another class";

        // Two instances made through the registry answer the class's own id.
        RefPtr<Messaging::Message> a = static_cast<Messaging::Message*>(m.record->Create());
        // One instance comes from the type record's own Create and one from the factory by
        // four-character code. Both must answer the table's Id, so a class that fails to override
        // GetId, or to register its code, shows up here.
        RefPtr<Messaging::Message> b = static_cast<Messaging::Message*>(Factory::Instance()->Create(m.code));
        ASSERT_TRUE(a.IsValid() && b.IsValid());
        EXPECT_EQ(a->GetTypeRecord(), m.record);
        EXPECT_EQ(a->GetId(), m.id);
        EXPECT_EQ(b->GetId(), m.id);
        // A freshly created message starts unhandled.
        EXPECT_FALSE(a->Handled());
    }
}

// SetTransform is the only class in the table whose parent is UpdateTransform. Every other class
// must derive directly from Messaging::Message.
TEST(GameMessagesTest, ParentsAreTheMessageBaseExceptSetTransform) {
    for (const MessageClass& m : kMessages) {
        SCOPED_TRACE(m.name);
        const Rtti* expected = m.record == &BaseGameFeature::SetTransform::RTTI
                                   ? &BaseGameFeature::UpdateTransform::RTTI
                                   : &Messaging::Message::RTTI;
        EXPECT_EQ(m.record->GetParent(), expected);
    }
    // A SetTransform is an UpdateTransform by class but not by id: receivers tell them apart.
    RefPtr<BaseGameFeature::SetTransform> set = BaseGameFeature::SetTransform::Create();
    EXPECT_TRUE(set->IsA(BaseGameFeature::UpdateTransform::RTTI));
    // IsA follows the parent chain, while CheckId compares the exact Id. A receiver that checks
    // ids therefore never takes a SetTransform for an UpdateTransform.
    EXPECT_FALSE(set->CheckId(BaseGameFeature::UpdateTransform::Id));
}

TEST(GameMessagesTest, CreateStartsWithCountZero) {
    // Create returns an object with a reference count of 0, so the first RefPtr to take it becomes
    // its owner and raises the count to 1. Until then the raw pointer owns nothing.
    BaseGameFeature::UpdateTransform* raw = BaseGameFeature::UpdateTransform::Create();
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->GetRefCount(), 0);
    RefPtr<BaseGameFeature::UpdateTransform> held = raw;
    EXPECT_EQ(raw->GetRefCount(), 1);
}

// Instances made by Create, made by name and made as the SetTransform subclass all start with a
// default-constructed matrix44.
TEST(GameMessagesTest, UpdateTransformStartsAsIdentityAndTakesTheMatrix) {
    RefPtr<BaseGameFeature::UpdateTransform> created = BaseGameFeature::UpdateTransform::Create();
    RefPtr<BaseGameFeature::UpdateTransform> byName =
        CreateByName<BaseGameFeature::UpdateTransform>("BaseGameFeature::UpdateTransform");
    EXPECT_EQ(created->matrix, matrix44());
    EXPECT_EQ(byName->matrix, matrix44());
    RefPtr<BaseGameFeature::SetTransform> request = BaseGameFeature::SetTransform::Create();
    EXPECT_EQ(request->matrix, matrix44());

    // All sixteen entries differ, so a transposed, partial or row-swapped copy in SetMatrix would
    // not compare equal.
    matrix44 m(float4(1, 2, 3, 4), float4(5, 6, 7, 8), float4(9, 10, 11, 12), float4(13, 14, 15, 16));
    created->SetMatrix(m);
    EXPECT_EQ(created->matrix, m);
}

// ItemFound starts with an invalid guid. The loop then runs the same default checks twice, first
// on instances from Create and then on instances from the factory by name, so the two paths must
// agree.
TEST(GameMessagesTest, RegistryAndCreateGiveTheSameDefaults) {
    RefPtr<Q2DGameFeature::ItemFound> found =
        CreateByName<Q2DGameFeature::ItemFound>("Q2DGameFeature::ItemFound");
    EXPECT_FALSE(found->itemGuid.IsValid());

    for (int byName = 0; byName < 2; byName++) {
        SCOPED_TRACE(byName ? "by name" : "Create");
        RefPtr<Q2DGameFeature::StartAddingItemToInventoryMsg> add =
            byName ? CreateByName<Q2DGameFeature::StartAddingItemToInventoryMsg>(
                         "Q2DGameFeature::StartAddingItemToInventoryMsg")
                   : RefPtr<Q2DGameFeature::StartAddingItemToInventoryMsg>(
                         Q2DGameFeature::StartAddingItemToInventoryMsg::Create());
        EXPECT_FALSE(add->itemGuid.IsValid());
        EXPECT_FALSE(add->isNew);
        EXPECT_FALSE(add->found);
        EXPECT_TRUE(add->displayName.IsEmpty());
        EXPECT_TRUE(add->kind.IsEmpty());
        EXPECT_TRUE(add->hintText.IsEmpty());

        RefPtr<Q2DGameFeature::ShowLoadScreen> show =
            byName ? CreateByName<Q2DGameFeature::ShowLoadScreen>("Q2DGameFeature::ShowLoadScreen")
                   : RefPtr<Q2DGameFeature::ShowLoadScreen>(Q2DGameFeature::ShowLoadScreen::Create());
        EXPECT_TRUE(show->mode.IsEmpty());
        EXPECT_TRUE(show->levelName.IsEmpty());
    }
}

// Bytes the process has allocated and not freed. The String Data Heap takes its blocks
// from the C heap; glibc's count is exact only without its per-thread cache of freed
// blocks, which the test below turns off for the process it runs in.
size_t BytesAllocated() {
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer, the sanitizer allocator's running count of live bytes replaces
    // glibc's statistics.
    return __sanitizer_get_current_allocated_bytes();
#else
    // The uordblks field of mallinfo2 is the total size of the chunks glibc currently has handed
    // out. Blocks held in the thread cache would still count as in use, hence the tunable set
    // below.
    return mallinfo2().uordblks;
#endif
}

// The texts involved are 73 characters, two 36-character guids joined by a semicolon. The child
// exits 0 only if the count grows by more than 73 while the message is held and returns exactly to
// its starting value after the last reference, held through the base class, is dropped.
TEST(GameMessagesTest, ReleasingAMessageFreesItsLongTexts) {
    // Texts past the local buffer live on the heap: once the message is released through
    // the base class (as ports release it), every byte it took is back. Run anew in a
    // child process that starts without the malloc cache.
    setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", 1);
    // The threadsafe style re-executes the test binary for the death test. The child therefore
    // starts from scratch with the GLIBC_TUNABLES value set just above, which glibc reads only at
    // process start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Everything runs inside the child. One PartsCollected is created, given the text and dropped
    // first, so any one-time setup and the block kept for the next instance are already held
    // before the count is taken.
    EXPECT_EXIT(
        {
            const char* longText = "00000000-0000-0000-0000-000000000001;00000000-0000-0000-0000-000000000002";
            Q2DGameFeature::PartsCollected::Create()->guids = longText;  // whatever is set up once
            // A released instance's block is kept for the class's next one: one released
            // before counting, so the block is held alike before and after.
            RefPtr<Q2DGameFeature::PartsCollected> released = Q2DGameFeature::PartsCollected::Create();
            released = nullptr;
            const size_t before = BytesAllocated();
            RefPtr<Q2DGameFeature::PartsCollected> parts = Q2DGameFeature::PartsCollected::Create();
            parts->guids = longText;
            RefPtr<Messaging::Message> message(parts.Get());
            parts = nullptr;
            const size_t held = BytesAllocated();
            message = nullptr;
            const size_t after = BytesAllocated();
            std::_Exit(held > before + 73 && after == before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
