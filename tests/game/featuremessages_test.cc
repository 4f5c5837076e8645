// The hotspot, interface, sound, task, input and graphics feature messages: registration
// by name and code, distinct ids, and the defaults their receivers rely on.
#include <gtest/gtest.h>

#include <set>

#include "foundation/core/factory.h"
#include "foundation/messaging/message.h"
#include "game/messages/q2dgamefeature/adddossierinfo.h"
#include "game/messages/q2dgamefeature/addgrimoirepage.h"
#include "game/messages/q2dgamefeature/canshowhint.h"
#include "game/messages/q2dgamefeature/canusepunish.h"
#include "game/messages/q2dgamefeature/changecursor.h"
#include "game/messages/q2dgamefeature/checkentitystate.h"
#include "game/messages/q2dgamefeature/closecinematicwindow.h"
#include "game/messages/q2dgamefeature/closetutor.h"
#include "game/messages/q2dgamefeature/conditionhotspotfeeded.h"
#include "game/messages/q2dgamefeature/countdressstat.h"
#include "game/messages/q2dgamefeature/counted.h"
#include "game/messages/q2dgamefeature/equal.h"
#include "game/messages/q2dgamefeature/fadeambient.h"
#include "game/messages/q2dgamefeature/fademusic.h"
#include "game/messages/q2dgamefeature/finditemshotspot.h"
#include "game/messages/q2dgamefeature/findzoomcontainer.h"
#include "game/messages/q2dgamefeature/hidepausescreen.h"
#include "game/messages/q2dgamefeature/highlight.h"
#include "game/messages/q2dgamefeature/highlightminigameswitchspots.h"
#include "game/messages/q2dgamefeature/hint.h"
#include "game/messages/q2dgamefeature/hintclicked.h"
#include "game/messages/q2dgamefeature/hotspotfeeded.h"
#include "game/messages/q2dgamefeature/infoclicked.h"
#include "game/messages/q2dgamefeature/inputmute.h"
#include "game/messages/q2dgamefeature/minigamefinished.h"
#include "game/messages/q2dgamefeature/minigamestarted.h"
#include "game/messages/q2dgamefeature/movetoanchor.h"
#include "game/messages/q2dgamefeature/pausesound.h"
#include "game/messages/q2dgamefeature/playclicked.h"
#include "game/messages/q2dgamefeature/scrollpressed.h"
#include "game/messages/q2dgamefeature/setaskwindow.h"
#include "game/messages/q2dgamefeature/setback.h"
#include "game/messages/q2dgamefeature/setcursor.h"
#include "game/messages/q2dgamefeature/setemitterpositionmode.h"
#include "game/messages/q2dgamefeature/setescape.h"
#include "game/messages/q2dgamefeature/setescapewindow.h"
#include "game/messages/q2dgamefeature/sethint.h"
#include "game/messages/q2dgamefeature/setinfo.h"
#include "game/messages/q2dgamefeature/setinterface.h"
#include "game/messages/q2dgamefeature/setinventory.h"
#include "game/messages/q2dgamefeature/setmap.h"
#include "game/messages/q2dgamefeature/setmenu.h"
#include "game/messages/q2dgamefeature/setminigamecounter.h"
#include "game/messages/q2dgamefeature/setpunish.h"
#include "game/messages/q2dgamefeature/setskip.h"
#include "game/messages/q2dgamefeature/setsurveywindow.h"
#include "game/messages/q2dgamefeature/settask.h"
#include "game/messages/q2dgamefeature/showmap.h"
#include "game/messages/q2dgamefeature/showninjaparticle.h"
#include "game/messages/q2dgamefeature/showpausescreen.h"
#include "game/messages/q2dgamefeature/skipclicked.h"
#include "game/messages/q2dgamefeature/startambient.h"
#include "game/messages/q2dgamefeature/startdragininterface.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dgamefeature/startmusic.h"
#include "game/messages/q2dgamefeature/stopambient.h"
#include "game/messages/q2dgamefeature/stopdragininterface.h"
#include "game/messages/q2dgamefeature/stopeffect.h"
#include "game/messages/q2dgamefeature/stopmusic.h"
#include "game/messages/q2dgamefeature/taskadded.h"
#include "game/messages/q2dgamefeature/taskclicked.h"
#include "game/messages/q2dgamefeature/taskcompleted.h"
#include "game/messages/q2dgamefeature/triggercompleted.h"
#include "game/messages/q2dgamefeature/uiactivate.h"
#include "game/messages/q2dgamefeature/wrongitemplaced.h"
#include "game/messages/q2dgraphicsfeature/animationfinished.h"
#include "game/messages/q2dgraphicsfeature/blend.h"
#include "game/messages/q2dgraphicsfeature/move.h"
#include "game/messages/q2dgraphicsfeature/movexy.h"
#include "game/messages/q2dgraphicsfeature/pausevideo.h"
#include "game/messages/q2dgraphicsfeature/pridemovexy.h"
#include "game/messages/q2dgraphicsfeature/resumevideo.h"
#include "game/messages/q2dgraphicsfeature/rotate.h"
#include "game/messages/q2dgraphicsfeature/scale.h"
#include "game/messages/q2dgraphicsfeature/setcolour.h"
#include "game/messages/q2dgraphicsfeature/setposition.h"
#include "game/messages/q2dgraphicsfeature/setrenderpriority.h"
#include "game/messages/q2dgraphicsfeature/setvideo.h"
#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "game/messages/q2dgraphicsfeature/startvideo.h"
#include "game/messages/q2dgraphicsfeature/stopanimation.h"
#include "game/messages/q2dgraphicsfeature/stopvideo.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/disabledclick.h"
#include "game/messages/q2dinputfeature/drop.h"
#include "game/messages/q2dinputfeature/emptyclick.h"
#include "game/messages/q2dinputfeature/keypressed.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "game/messages/q2dinputfeature/startdrag.h"
#include "game/messages/q2dinputfeature/stopdrag.h"

namespace {

// One row per message class under test. It ties the name and four-character code that the factory
// is asked with to the class's own RTTI record and static id, so the loop can check each lookup
// against the class itself.
struct MessageClass {
    // Fully qualified name in the form ns::cls; the record's GetName must give back exactly this
    // text.
    const char* name;
    // The code the class must be registered under; if two rows shared a code, the code lookup
    // would return one class for both, and the other row would fail.
    FourCC code;
    // Address of the class's static RTTI, compared by pointer, so a match means the very same
    // record and not an equal copy.
    Rtti* record;
    // Address of the class's static message id; ids are compared by address, so every listed class
    // needs its own static id object.
    const Messaging::Id* id;
};

// Stringizes the namespace and class into the name so the table text cannot drift from the type.
// For example, MESSAGE_CLASS(Q2DInputFeature, Drop, "MDRP") gives the name
// "Q2DInputFeature::Drop", FourCC("MDRP"), and pointers to Q2DInputFeature::Drop::RTTI and ::Id.
#define MESSAGE_CLASS(ns, cls, code) \
    { #ns "::" #cls, FourCC(code), &ns::cls::RTTI, &ns::cls::Id }

// Every game, input and graphics feature message checked by the first test. A new message class
// needs a row here, and its include above, before its registration is covered.
const MessageClass kMessages[] = {
    MESSAGE_CLASS(Q2DGameFeature, HotSpotFeeded, "MHSF"),
    MESSAGE_CLASS(Q2DGameFeature, WrongItemPlaced, "WIPL"),
    MESSAGE_CLASS(Q2DGameFeature, ConditionHotSpotFeeded, "MCHF"),
    MESSAGE_CLASS(Q2DGameFeature, FindItemsHotspot, "FIHO"),
    MESSAGE_CLASS(Q2DGameFeature, FindZoomContainer, "FIZS"),
    MESSAGE_CLASS(Q2DGameFeature, CheckEntityState, "CESC"),
    MESSAGE_CLASS(Q2DGameFeature, HighLight, "HILT"),
    MESSAGE_CLASS(Q2DGameFeature, HighLightMinigameSwitchSpots, "HLMS"),
    MESSAGE_CLASS(Q2DGameFeature, StartDragInInterface, "SDII"),
    MESSAGE_CLASS(Q2DGameFeature, StopDragInInterface, "STDI"),
    MESSAGE_CLASS(Q2DGameFeature, Hint, "HINT"),
    MESSAGE_CLASS(Q2DGameFeature, CanShowHint, "CSHI"),
    MESSAGE_CLASS(Q2DGameFeature, MoveToAnchor, "MTAN"),
    MESSAGE_CLASS(Q2DGameFeature, SetEmitterPositionMode, "SEPM"),
    MESSAGE_CLASS(Q2DGameFeature, ShowNinjaParticle, "SHNP"),
    MESSAGE_CLASS(Q2DGameFeature, SetInterface, "SEIF"),
    MESSAGE_CLASS(Q2DGameFeature, SetInventory, "SETI"),
    MESSAGE_CLASS(Q2DGameFeature, SetMenu, "SMEN"),
    MESSAGE_CLASS(Q2DGameFeature, SetEscapeWindow, "SEEW"),
    MESSAGE_CLASS(Q2DGameFeature, SetEscape, "SEES"),
    MESSAGE_CLASS(Q2DGameFeature, SetHint, "SETH"),
    MESSAGE_CLASS(Q2DGameFeature, SetInfo, "SET3"),
    MESSAGE_CLASS(Q2DGameFeature, SetTask, "SETT"),
    MESSAGE_CLASS(Q2DGameFeature, SetSkip, "SHSP"),
    MESSAGE_CLASS(Q2DGameFeature, SetBack, "SBAC"),
    MESSAGE_CLASS(Q2DGameFeature, SetMap, "MAPP"),
    MESSAGE_CLASS(Q2DGameFeature, ShowMap, "SOMA"),
    MESSAGE_CLASS(Q2DGameFeature, SetCursor, "SETC"),
    MESSAGE_CLASS(Q2DGameFeature, ChangeCursor, "CCUR"),
    MESSAGE_CLASS(Q2DGameFeature, ShowPauseScreen, "SPSZ"),
    MESSAGE_CLASS(Q2DGameFeature, HidePauseScreen, "HPSZ"),
    MESSAGE_CLASS(Q2DGameFeature, InputMute, "INMU"),
    MESSAGE_CLASS(Q2DGameFeature, SetPunish, "SPSP"),
    MESSAGE_CLASS(Q2DGameFeature, CanUsePunish, "CUSP"),
    MESSAGE_CLASS(Q2DGameFeature, ScrollPressed, "SCPR"),
    MESSAGE_CLASS(Q2DGameFeature, UIActivate, "uiam"),
    MESSAGE_CLASS(Q2DGameFeature, CloseCinematicWindow, "CCIW"),
    MESSAGE_CLASS(Q2DGameFeature, CloseTutor, "CLTU"),
    MESSAGE_CLASS(Q2DGameFeature, SkipClicked, "SKCD"),
    MESSAGE_CLASS(Q2DGameFeature, TaskClicked, "TSCD"),
    MESSAGE_CLASS(Q2DGameFeature, InfoClicked, "IKCD"),
    MESSAGE_CLASS(Q2DGameFeature, HintClicked, "HICD"),
    MESSAGE_CLASS(Q2DGameFeature, PlayClicked, "PLCL"),
    MESSAGE_CLASS(Q2DGameFeature, StartMusic, "SMUS"),
    MESSAGE_CLASS(Q2DGameFeature, StopMusic, "STOP"),
    MESSAGE_CLASS(Q2DGameFeature, StartEffect, "SEFF"),
    MESSAGE_CLASS(Q2DGameFeature, StopEffect, "SPEF"),
    MESSAGE_CLASS(Q2DGameFeature, StartAmbient, "SEAM"),
    MESSAGE_CLASS(Q2DGameFeature, StopAmbient, "SAMI"),
    MESSAGE_CLASS(Q2DGameFeature, PauseSound, "PSOU"),
    MESSAGE_CLASS(Q2DGameFeature, FadeMusic, "FADM"),
    MESSAGE_CLASS(Q2DGameFeature, FadeAmbient, "FADA"),
    MESSAGE_CLASS(Q2DGameFeature, TaskAdded, "ADDT"),
    MESSAGE_CLASS(Q2DGameFeature, TaskCompleted, "COMT"),
    MESSAGE_CLASS(Q2DGameFeature, Counted, "CNTD"),
    MESSAGE_CLASS(Q2DGameFeature, Equal, "EQUL"),
    MESSAGE_CLASS(Q2DGameFeature, TriggerCompleted, "MTCD"),
    MESSAGE_CLASS(Q2DGameFeature, MiniGameStarted, "MGST"),
    MESSAGE_CLASS(Q2DGameFeature, MiniGameFinished, "MGFN"),
    MESSAGE_CLASS(Q2DGameFeature, CountDressStat, "CDST"),
    MESSAGE_CLASS(Q2DGameFeature, SetMinigameCounter, "SMGC"),
    MESSAGE_CLASS(Q2DGameFeature, AddGrimoirePage, "AGPT"),
    MESSAGE_CLASS(Q2DGameFeature, AddDossierInfo, "ADOI"),
    MESSAGE_CLASS(Q2DGameFeature, SetAskWindow, "SASW"),
    MESSAGE_CLASS(Q2DGameFeature, SetSurveyWindow, "SESW"),
    MESSAGE_CLASS(Q2DInputFeature, Clicked, "CLKD"),
    MESSAGE_CLASS(Q2DInputFeature, EmptyClick, "_EMP"),
    MESSAGE_CLASS(Q2DInputFeature, DisabledClick, "DCLK"),
    MESSAGE_CLASS(Q2DInputFeature, MouseIn, "MSIN"),
    MESSAGE_CLASS(Q2DInputFeature, StartDrag, "STAD"),
    MESSAGE_CLASS(Q2DInputFeature, StopDrag, "STOD"),
    MESSAGE_CLASS(Q2DInputFeature, MouseOut, "MSOT"),
    MESSAGE_CLASS(Q2DInputFeature, Drop, "MDRP"),
    MESSAGE_CLASS(Q2DInputFeature, KeyPressed, "KEPR"),
    MESSAGE_CLASS(Q2DGraphicsFeature, SetVisibilityMsg, "MWFV"),
    MESSAGE_CLASS(Q2DGraphicsFeature, SetColour, "COLO"),
    MESSAGE_CLASS(Q2DGraphicsFeature, Rotate, "MROT"),
    MESSAGE_CLASS(Q2DGraphicsFeature, Blend, "MBLD"),
    MESSAGE_CLASS(Q2DGraphicsFeature, Move, "MOVE"),
    MESSAGE_CLASS(Q2DGraphicsFeature, Scale, "SCAL"),
    MESSAGE_CLASS(Q2DGraphicsFeature, SetPosition, "SETP"),
    MESSAGE_CLASS(Q2DGraphicsFeature, MoveXY, "MOXY"),
    MESSAGE_CLASS(Q2DGraphicsFeature, PrideMoveXY, "PRMO"),
    MESSAGE_CLASS(Q2DGraphicsFeature, AnimationFinished, "ANFI"),
    MESSAGE_CLASS(Q2DGraphicsFeature, StartVideo, "WVSR"),
    MESSAGE_CLASS(Q2DGraphicsFeature, StopVideo, "WVST"),
    MESSAGE_CLASS(Q2DGraphicsFeature, PauseVideo, "WVPO"),
    MESSAGE_CLASS(Q2DGraphicsFeature, ResumeVideo, "WVRS"),
    MESSAGE_CLASS(Q2DGraphicsFeature, SetVideo, "WVSE"),
    MESSAGE_CLASS(Q2DGraphicsFeature, SetRenderPriority, "SRPE"),
    MESSAGE_CLASS(Q2DGraphicsFeature, StopAnimation, "STAN"),
};

#undef MESSAGE_CLASS

// Makes an object the way a receiver that only knows the class name would, through the factory by
// name, then checks its type before the cast. The checks are EXPECTs, so the function still
// returns after one of them fails.
template <class T>
RefPtr<T> CreateByName(const char* name) {
    // The factory takes a String and hands back the RefCounted base; the test cannot tell the type
    // until the IsA check below.
    Core::RefCounted* object = Factory::Instance()->Create(String(name));
    EXPECT_NE(object, nullptr);
    // The null test comes first so IsA is never called on a null object.
    EXPECT_TRUE(object != nullptr && object->IsA(T::RTTI));
    // The static_cast is justified only by the IsA check above; the RefPtr takes the reference the
    // caller keeps.
    return RefPtr<T>(static_cast<T*>(object));
}

// For each row, the name and the code must both lead to the same record, the record must name
// itself and derive directly from Message, and instances made by the record and by code must carry
// the class's id.
TEST(FeatureMessagesTest, EveryClassIsRegisteredByNameAndCodeWithItsOwnId) {
    // Holds every id address seen so far; a duplicate address means two rows share one id.
    std::set<const Messaging::Id*> ids;
    for (const MessageClass& m : kMessages) {
        // Tags every failure in this iteration with the class name, so a failure points at its row
        // and the loop goes on to the next row.
        SCOPED_TRACE(m.name);
        // A code taken by another class would make this lookup answer that class.
        EXPECT_EQ(Factory::Instance()->FindRtti(String(m.name)), m.record);
        // A code lookup that returns another record means the code is registered to a different
        // class.
        EXPECT_EQ(Factory::Instance()->FindRtti(m.code), m.record);
        // The record's name must equal the table text exactly, namespace included.
        EXPECT_EQ(m.record->GetName(), String(m.name));
        // Compares with the direct parent, so a class deriving from Message through another
        // message class would fail here.
        EXPECT_EQ(m.record->GetParent(), &Messaging::Message::RTTI);
        // insert's second member is false when the address was already in the set, which would
        // mean an earlier row used the same id.
        EXPECT_TRUE(ids.insert(m.id).second) << "id shared with another class";

        // Two construction paths, the record's Create and the factory's create by code; both
        // results are cast to Message because GetId and Handled are read through the base.
        RefPtr<Messaging::Message> a = static_cast<Messaging::Message*>(m.record->Create());
        RefPtr<Messaging::Message> b = static_cast<Messaging::Message*>(Factory::Instance()->Create(m.code));
        // ASSERT ends the test at the first null, since the lines below dereference both objects.
        ASSERT_TRUE(a.IsValid() && b.IsValid());
        // GetId must return the static id's address for either path, so receivers can match
        // messages by comparing id pointers.
        EXPECT_EQ(a->GetId(), m.id);
        EXPECT_EQ(b->GetId(), m.id);
        // A freshly made message starts unhandled.
        EXPECT_FALSE(a->Handled());
    }
}

// Runs the same checks twice, once on objects made by class name through the factory and once by
// each class's own Create, so a default that is set on only one path fails. byName 1 is the
// factory path and 0 is Create.
TEST(FeatureMessagesTest, DefaultsAreTheSameByNameAndByCreate) {
    for (int byName = 0; byName < 2; byName++) {
        SCOPED_TRACE(byName ? "by name" : "Create");
        // The template lambda takes a null pointer only to carry the type T for deduction; the
        // pointer is never used, and each call also passes the registered name for the factory
        // path.
        auto make = [byName]<class T>(T*, const char* name) {
            return byName ? CreateByName<T>(name) : RefPtr<T>(T::Create());
        };
        // A fresh HotSpotFeeded counts as new, names no hotspot and carries no fed items.
        auto fed = make((Q2DGameFeature::HotSpotFeeded*)nullptr, "Q2DGameFeature::HotSpotFeeded");
        EXPECT_TRUE(fed->isNew);
        EXPECT_FALSE(fed->hotspotGuid.IsValid());
        EXPECT_EQ(fed->fedItems.Size(), 0);

        // A fresh SetInterface shows the interface, takes input, and names no interface.
        auto setInterface = make((Q2DGameFeature::SetInterface*)nullptr, "Q2DGameFeature::SetInterface");
        EXPECT_TRUE(setInterface->visible);
        EXPECT_FALSE(setInterface->ignoreInput);
        EXPECT_TRUE(setInterface->interfaceName.IsEmpty());

        // SetInventory starts enabled, while SetSkip below starts disabled, so the two defaults
        // differ on purpose in these checks.
        auto inventory = make((Q2DGameFeature::SetInventory*)nullptr, "Q2DGameFeature::SetInventory");
        EXPECT_TRUE(inventory->enabled);

        auto skip = make((Q2DGameFeature::SetSkip*)nullptr, "Q2DGameFeature::SetSkip");
        // Skip starts disabled and with no skip pending.
        EXPECT_FALSE(skip->enabled);
        EXPECT_FALSE(skip->skipPending);

        // An effect sent without touching loop plays once.
        auto effect = make((Q2DGameFeature::StartEffect*)nullptr, "Q2DGameFeature::StartEffect");
        EXPECT_FALSE(effect->loop);
        // No effect is named by default.
        EXPECT_TRUE(effect->name.IsEmpty());

        // A default click is outside the interface and names no entity.
        auto clicked = make((Q2DInputFeature::Clicked*)nullptr, "Q2DInputFeature::Clicked");
        EXPECT_FALSE(clicked->inInterface);
        EXPECT_FALSE(clicked->guid.IsValid());

        auto drop = make((Q2DInputFeature::Drop*)nullptr, "Q2DInputFeature::Drop");
        // A default drop names no source, neither by name nor by guid.
        EXPECT_TRUE(drop->sourceName.IsEmpty());
        EXPECT_FALSE(drop->sourceGuid.IsValid());

        auto rotate = make((Q2DGraphicsFeature::Rotate*)nullptr, "Q2DGraphicsFeature::Rotate");
        // The default pivot is (0, 0, 0, 1). The rotation is absolute, starts at angle zero, and
        // names no animation.
        EXPECT_EQ(rotate->pivot, float4(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_FALSE(rotate->relative);
        EXPECT_EQ(rotate->startAngle, 0.0f);
        EXPECT_FALSE(rotate->animationId.IsValid());

        auto position = make((Q2DGraphicsFeature::SetPosition*)nullptr, "Q2DGraphicsFeature::SetPosition");
        // A default SetPosition is not on a curve and starts with zero elapsed time.
        EXPECT_FALSE(position->isCurve);
        EXPECT_EQ(position->elapsed, 0.0f);

        auto visibility = make((Q2DGraphicsFeature::SetVisibilityMsg*)nullptr, "Q2DGraphicsFeature::SetVisibilityMsg");
        // Visibility changes are not faded by default.
        EXPECT_FALSE(visibility->faded);

        auto stop = make((Q2DGraphicsFeature::StopAnimation*)nullptr, "Q2DGraphicsFeature::StopAnimation");
        // Stopping an animation does not blend out by default.
        EXPECT_FALSE(stop->stopBlend);
    }
}

// Fills the array and string fields of three messages and then drops the messages, so that a leak
// in their release shows up under the sanitizer.
TEST(FeatureMessagesTest, ArrayAndTextFieldsAreFreedWithTheMessage) {
    // The sanitizer run checks that releasing the messages returns what the fields hold.
    RefPtr<Q2DGameFeature::HotSpotFeeded> fed = Q2DGameFeature::HotSpotFeeded::Create();
    // Guid::FromString parses the canonical text form; the two values differ, so the array ends up
    // with two elements.
    fed->fedItems.Append(Guid::FromString("00000000-0000-0000-0000-000000000001"));
    fed->fedItems.Append(Guid::FromString("00000000-0000-0000-0000-000000000002"));
    EXPECT_EQ(fed->fedItems.Size(), 2);
    // Assigning nullptr drops the only reference here, so the message and its fields are released
    // at this point rather than at the end of the test.
    fed = nullptr;

    RefPtr<Q2DGameFeature::HighLightMinigameSwitchSpots> spots =
        Q2DGameFeature::HighLightMinigameSwitchSpots::Create();
    // A long entry and a short one, so that both a heap-held string and a short one must be freed
    // with the array.
    spots->screens.Append("a screen name long enough to live on the heap");
    spots->screens.Append("demo_study");
    // Index 1 is the second entry appended, showing the array keeps insertion order.
    EXPECT_EQ(spots->screens[1], String("demo_study"));
    spots = nullptr;

    RefPtr<Q2DGraphicsFeature::SetVideo> video = Q2DGraphicsFeature::SetVideo::Create();
    // A long name, so the string holds its text outside the object itself.
    video->video = "character_idle_and_a_long_enough_name";
    video = nullptr;
}

}  // namespace
