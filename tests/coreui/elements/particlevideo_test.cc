// The particle and video elements: their records, the end of a one-shot effect (the
// renderer's answer to the query, then the canvas taking the element away) and a video that
// stays drawn-but-hidden until shown.
#include <gtest/gtest.h>

#include "coreui/elements/particleelement.h"
#include "coreui/elements/videoelement.h"
#include "coreui/render/messages/flushuielement.h"
#include "tests/coreui/elements/elementfixture.h"

using namespace CoreUI;
using ElementTests::ElementTest;

namespace {

using ParticleVideoTest = ElementTest;

// True when any recorded message is a FlushUIElement, whichever element it names, so a caller has
// to clear renderer_->sent before the frames it means to check.
bool SentFlush(const std::vector<RefPtr<Messaging::Message>>& sent) {
    for (const RefPtr<Messaging::Message>& msg : sent) {
        if (msg->CheckId(FlushUIElement::Id)) return true;
    }
    return false;
}

}  // namespace

// The position is an offset from the canvas centre (512, 384): -112 and -184 put the particle's
// centre at (400, 200). Corners are divided by the 1024 by 768 screen, and a node without loop
// comes out looping.
TEST_F(ParticleVideoTest, ParticleRecordSitsAtTheTopLeftAndFollowsAMove) {
    RefPtr<Canvas> canvas = Load("<Particle id=\"p\" position=\"-112,-184\" size=\"100,100\" ptc=\"sparkle\"/>");
    RefPtr<ParticleElement> particle = Child<ParticleElement>(canvas, "p");
    EXPECT_STREQ(particle->GetEffectName().AsCharPtr(), "sparkle/sparkle");
    EXPECT_TRUE(particle->GetLoop());
    Frame();
    const int32_t id = particle->GetRenderId();
    const UIRenderData* record = LastRecord(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, UIRenderData::Particle);
    EXPECT_STREQ(record->Extras().particleName.AsCharPtr(), "sparkle/sparkle");
    EXPECT_TRUE(record->Extras().loop);
    EXPECT_FALSE(record->stopRequested);
    EXPECT_EQ(record->drawOrder, window_->GetDrawBase() + 2);
    // Centre (400, 200), 100 by 100: the emitter at the top-left corner (350, 150).
    EXPECT_FLOAT_EQ(record->corners[0].x(), 350.0f / 1024);
    EXPECT_FLOAT_EQ(record->corners[0].y(), 150.0f / 768);

    // Cleared so that SentUpdate sees only what the next, unchanged frame sends.
    renderer_->sent.clear();
    Frame();
    EXPECT_FALSE(SentUpdate(id)) << "unchanged: nothing re-sent";
    // A move to centre (600, 300) shifts the top-left corner by the same 200 and 100 pixels, to
    // (550, 250), under the same render id.
    particle->SetPosition(float2(600, 300));
    Frame();
    record = LastRecord(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(particle->GetRenderId(), id);
    EXPECT_FLOAT_EQ(record->corners[0].x(), 550.0f / 1024);
    EXPECT_FLOAT_EQ(record->corners[0].y(), 250.0f / 768);

    // The particle ignores input, so the canvas finds no child even at its exact centre.
    EXPECT_TRUE(particle->IsIgnoringInput());
    EXPECT_EQ(canvas->ChildAt(float2(400.0f / 1024, 200.0f / 768)), nullptr) << "never hit by the mouse";
}

TEST_F(ParticleVideoTest, OneShotParticleLeavesItsCanvasOnceTheRendererReportsItsEnd) {
    RefPtr<Canvas> canvas = Load(
        "<Particle id=\"once\" position=\"0,0\" ptc=\"sparkle\" loop=\"false\"/>"
        "<Particle id=\"always\" position=\"0,0\" ptc=\"sparkle\"/>");
    RefPtr<ParticleElement> once = Child<ParticleElement>(canvas, "once");
    RefPtr<ParticleElement> always = Child<ParticleElement>(canvas, "always");
    // The test plays the renderer through this query: it carries the particle's render id, and
    // nothing counts until finished is set and the message is marked handled.
    const RefPtr<ParticleFinished>& query = once->GetFinishedMessage();
    EXPECT_EQ(query->id, once->GetRenderId());
    // Five frames with no answer leave the effect started but not finished.
    for (int i = 0; i < 5; i++) Frame();
    EXPECT_TRUE(once->IsStarted());
    EXPECT_FALSE(once->IsFinished()) << "no answer yet";

    // The renderer answers: finished first, then the handled flag.
    query->finished = true;
    query->SetHandled();
    // The frame after the answer marks the particle finished; the frame after that removes it from
    // the canvas.
    Frame();
    EXPECT_TRUE(once->IsFinished());
    Frame();
    EXPECT_FALSE(canvas->FindChildById("once").IsValid()) << "the canvas took it away";
    EXPECT_TRUE(canvas->FindChildById("always").IsValid()) << "a looping effect stays";
    EXPECT_FALSE(always->GetFinishedMessage()->Handled()) << "and never asks";
}

TEST_F(ParticleVideoTest, DamagedParticleAndVideoNodesGiveTheReadersErrors) {
    // Each node lacks or spoils one attribute, and the reader stops the process naming it:
    // loop="0" is not taken as a bool, and a video needs both videoname and videotype.
    EXPECT_DEATH(Load("<Particle id=\"p\" ptc=\"sparkle\" loop=\"0\"/>"), "Invalid string value for bool!");
    EXPECT_DEATH(Load("<Particle id=\"p\"/>"), "XmlReader: attribute 'ptc' doesn't exist on node 'Particle'!");
    EXPECT_DEATH(Load("<Video id=\"v\" videotype=\"t\"/>"),
                 "XmlReader: attribute 'videoname' doesn't exist on node 'Video'!");
    EXPECT_DEATH(Load("<Video id=\"v\" videoname=\"t\"/>"),
                 "XmlReader: attribute 'videotype' doesn't exist on node 'Video'!");
}

// visible="true" in the layout still gives a hidden video. With name and type both talker, the
// path reads video:talker/talker.ogv.
TEST_F(ParticleVideoTest, VideoStartsHiddenWithItsRecordBuiltAndShowsWithoutLosingIt) {
    RefPtr<VideoElement> video = Child<VideoElement>(
        Load("<Video id=\"v\" position=\"0,0\" size=\"256,256\" visible=\"true\" videoname=\"talker\" "
             "videotype=\"talker\"/>"),
        "v");
    EXPECT_FALSE(video->IsVisible()) << "hidden whatever the layout says";
    EXPECT_STREQ(video->GetPath().AsCharPtr(), "video:talker/talker.ogv");
    EXPECT_STREQ(video->GetVideoType().AsCharPtr(), "talker");
    Frame();
    const int32_t id = video->GetRenderId();
    const UIRenderData* record = LastRecord(id);
    ASSERT_NE(record, nullptr) << "the canvas renders a hidden video";
    EXPECT_EQ(record->kind, UIRenderData::Video);
    EXPECT_FALSE(record->Extras().visible);
    EXPECT_TRUE(record->Extras().loop);
    EXPECT_STREQ(record->Extras().videoName.AsCharPtr(), "video:talker/talker.ogv");
    EXPECT_EQ(record->drawOrder, window_->GetDrawBase() + 2);

    // From here SentFlush looks only at what the showing and hiding frames send; neither may drop
    // the record, and only its visible flag changes.
    renderer_->sent.clear();
    video->SetVisible(true);
    Frame();
    EXPECT_FALSE(SentFlush(renderer_->sent)) << "showing keeps the record";
    record = LastRecord(id);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->Extras().visible);
    video->SetVisible(false);
    Frame();
    EXPECT_FALSE(SentFlush(renderer_->sent)) << "hiding keeps it too";
    EXPECT_FALSE(LastRecord(id)->Extras().visible);
}

TEST_F(ParticleVideoTest, VideoThatDoesNotLoopAsksForItsEndUnderItsRenderId) {
    RefPtr<VideoElement> video = Child<VideoElement>(
        Load("<Video id=\"v\" position=\"0,0\" size=\"64,64\" videoname=\"talker\" videotype=\"talker\"/>"), "v");
    // With looping off, the video answers to the same finished-then-handled query as a one-shot
    // particle, named by its render id.
    video->SetLoop(false);
    video->SetVisible(true);
    Frame();
    const RefPtr<VideoFinished>& query = video->GetFinishedMessage();
    EXPECT_EQ(query->id, video->GetRenderId());
    Frame();
    EXPECT_FALSE(video->IsFinished());
    query->finished = true;
    query->SetHandled();
    Frame();
    EXPECT_TRUE(video->IsFinished());
}

TEST_F(ParticleVideoTest, AHiddenVideoTakesItsRecordAlongWhenItsWindowGoes) {
    RefPtr<VideoElement> video = Child<VideoElement>(
        Load("<Video id=\"v\" position=\"0,0\" size=\"64,64\" videoname=\"talker\" videotype=\"talker\"/>"), "v");
    Frame();
    const int32_t id = video->GetRenderId();
    ASSERT_NE(LastRecord(id), nullptr) << "a hidden video has a record";

    renderer_->sent.clear();
    // Detaching the window and flushing must send a FlushUIElement for this video's id even though
    // it was never shown; a flush for any other id does not count.
    window_->Detach();
    renderer_->Flush();
    bool flushed = false;
    for (const RefPtr<Messaging::Message>& msg : renderer_->sent) {
        if (msg->CheckId(FlushUIElement::Id) && static_cast<FlushUIElement*>(msg.Get())->record.id == id) flushed = true;
    }
    EXPECT_TRUE(flushed) << "the renderer is told to drop the record (and its video) before the id is reused";
}

TEST_F(ParticleVideoTest, RemovedParticlesGiveTheirRenderIdsBack) {
    RefPtr<Canvas> canvas = Load("");
    // Acquiring and releasing one id learns the id the manager hands out next.
    const int32_t next = manager_->AcquireElementId();
    manager_->ReleaseElementId(next);
    // Each of the 100 effects must get that same id, and its query must name it, which holds only
    // if every RemoveChild gives the id back before the next AddChild.
    for (int i = 0; i < 100; i++) {
        RefPtr<ParticleElement> effect = ParticleElement::Create();
        effect->SetEffectName("sparkle");
        effect->SetLoop(false);
        canvas->AddChild(effect.Cast<Element>());
        ASSERT_EQ(effect->GetRenderId(), next);
        ASSERT_EQ(effect->GetFinishedMessage()->id, next) << "the query names the effect by its id";
        canvas->RemoveChild(effect.Cast<Element>());
    }
    EXPECT_EQ(manager_->AcquireElementId(), next) << "nothing kept an id";
}
