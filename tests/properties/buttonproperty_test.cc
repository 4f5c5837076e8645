// The button property: the pictures it builds and shows, clicks passed on with their sound
// only while enabled, hover, show and hide, the skip button's charge (whole, paused, with the
// cheats option, resumed from a stored share at the whole charge's pace) and the share kept
// when the world is saved, once per visit, whether the save keeps the level or leaves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/entityattrsnapshot.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "game/messages/q2dinputfeature/clicked.h"
#include "game/messages/q2dinputfeature/mousein.h"
#include "game/messages/q2dinputfeature/mouseout.h"
#include "properties/buttonproperty.h"
#include "script/actions/setenable.h"
#include "script/actions/setvisible.h"
#include "script/partners.h"
#include "script/partners/interfacepartner.h"
#include "tests/properties/propertyworld.h"

namespace {

using Q2DGameFeature::ButtonProperty;

/// Stands in for the mini-games, sound and interface managers: logs what reaches it.
class Listener : public Messaging::Port, public Script::InterfacePartner {
public:
    explicit Listener(std::vector<std::string>* log, const char* label) : log_(log), label_(label) {}
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        std::string entry = label_ + ": " + msg->GetTypeRecord()->GetName().AsCharPtr();
        if (msg->CheckId(Q2DGameFeature::StartEffect::Id)) {
            entry += std::string(" ") + static_cast<Q2DGameFeature::StartEffect*>(msg.Get())->name.AsCharPtr();
        }
        log_->push_back(entry);
    }
    bool IsLoadScreenShown() const override { return false; }
    bool IsPauseScreenShown() const override { return false; }
    bool IsCheatsEnabled() const override { return cheats; }
    bool cheats = false;

private:
    std::vector<std::string>* log_;
    std::string label_;
};

struct ButtonSpec {
    const char* type = "Skip";
    int skipValue = 0;
    bool hasSkipValue = false;
    bool enabled = false;
    bool visible = true;
    const char* sound = "";
    const char* caption = "";
};

class ButtonTest : public PropertyTest::PropertyWorld {
protected:
    void SetUp() override {
        PropertyWorld::SetUp();
        // A 200 by 50 picture showing its whole texture; the disabled one too.
        WriteModel("btn", Qmdl::Writer().Quad("btn", 200, 50, "btn"));
        WriteModel("btn_off", Qmdl::Writer().Quad("btn_off", 200, 50, "btn"));
        games = new Listener(&log, "games");
        sound = new Listener(&log, "sound");
        ui = new Listener(&log, "ui");
        Script::Partners::RegisterService("MiniGamesManager", games.Get());
        Script::Partners::RegisterService("SoundManager", sound.Get());
        Script::Partners::RegisterService("InterfaceManager", ui.Get());
    }
    void TearDown() override {
        PropertyWorld::TearDown();
        Script::Partners::UnregisterService("MiniGamesManager");
        Script::Partners::UnregisterService("SoundManager");
        Script::Partners::UnregisterService("InterfaceManager");
    }
    /// A button at (100, 600) of 200 by 50 with every picture.
    RefPtr<Game::Entity> Button(const ButtonSpec& spec) {
        Array<Attr::Attribute> attrs;
        attrs.Append(Attr::Attribute(Attr::Guid, GuidOf(700 + int(made.size()))));
        attrs.Append(Attr::Attribute(Attr::Name, "skip"));
        attrs.Append(Attr::Attribute(Attr::Transform, At(100, 600, 5)));
        attrs.Append(Attr::Attribute(Attr::Q2DInputSize, float4(200, 50, 0, 0)));
        attrs.Append(Attr::Attribute(Attr::Q2DVisible, spec.visible));
        attrs.Append(Attr::Attribute(Attr::Q2DEnabled, spec.enabled));
        attrs.Append(Attr::Attribute(Attr::Q2DGraphics, "btn"));
        attrs.Append(Attr::Attribute(Attr::Q2DOverGraphics, "btn"));
        attrs.Append(Attr::Attribute(Attr::Q2DClickedGraphics, "btn"));
        attrs.Append(Attr::Attribute(Attr::Q2DDisabledGraphics, "btn_off"));
        attrs.Append(Attr::Attribute(Attr::ButtonType, spec.type));
        if (spec.hasSkipValue) attrs.Append(Attr::Attribute(Attr::SkipValue, int32_t(spec.skipValue)));
        attrs.Append(Attr::Attribute(Attr::Sound, spec.sound));
        attrs.Append(Attr::Attribute(Attr::NormalName, spec.caption));
        property = ButtonProperty::Create();
        return Make("Item", attrs, {property.Cast<Game::Property>()});
    }
    void Click(const RefPtr<Game::Entity>& entity) {
        RefPtr<Q2DInputFeature::Clicked> click = Q2DInputFeature::Clicked::Create();
        click->guid = entity->GetGuid(Attr::Guid);
        Send(entity, click);
    }
    void Frames(int count, double dt) {
        for (int i = 0; i < count; i++) Frame(dt);
    }
    /// The left edge of the disabled picture's quad and its texture.
    float CoverLeft() const { return property->GetDisabledImage()->GetModel()->GetCorner(0).x(); }
    float CoverU() const { return property->GetDisabledImage()->GetModel()->GetTextureCoord(0).x(); }
    static bool Shown(const RefPtr<Q2D::Q2DEntity>& image) { return image.IsValid() && image->IsVisible(); }

    std::vector<std::string> log;
    RefPtr<Listener> games;
    RefPtr<Listener> sound;
    RefPtr<Listener> ui;
    RefPtr<ButtonProperty> property;
};

TEST_F(ButtonTest, PicturesLieAtTheirDepthsAndAnEnabledButtonPassesClicksOn) {
    ButtonSpec spec;
    spec.type = "";
    spec.enabled = true;
    RefPtr<Game::Entity> entity = Button(spec);
    EXPECT_EQ(property->GetNormalImage()->GetTransform().get_position().z(), 100000.0f);
    EXPECT_EQ(property->GetClickedImage()->GetTransform().get_position().z(), 100010.0f);
    EXPECT_EQ(property->GetDisabledImage()->GetTransform().get_position().z(), 100020.0f);
    EXPECT_EQ(property->GetOverImage()->GetTransform().get_position().z(), 100030.0f);
    EXPECT_EQ(property->GetNormalImage()->GetTransform().get_position().x(), 100.0f);
    EXPECT_TRUE(Shown(property->GetNormalImage()));
    EXPECT_FALSE(Shown(property->GetDisabledImage()));
    EXPECT_FALSE(property->IsCharging());
    Click(entity);
    EXPECT_EQ(log, (std::vector<std::string>{"games: Q2DInputFeature::Clicked", "sound: Q2DGameFeature::StartEffect click_button"}));
    // Hover shows the hover picture; a mouse-out always hides it.
    Send(entity, Q2DInputFeature::MouseIn::Create());
    EXPECT_TRUE(Shown(property->GetOverImage()));
    Send(entity, Q2DInputFeature::MouseOut::Create());
    EXPECT_FALSE(Shown(property->GetOverImage()));
    // Disabled: the normal picture stays until the next show, then the cover lies over it.
    RefPtr<Actions::SetEnable> off = Actions::SetEnable::Create();
    off->state = false;
    Send(entity, off);
    EXPECT_FALSE(entity->GetBool(Attr::Q2DEnabled));
    EXPECT_TRUE(Shown(property->GetNormalImage()));
    EXPECT_FALSE(Shown(property->GetDisabledImage()));
    Send(entity, Actions::SetVisible::Create());
    EXPECT_TRUE(Shown(property->GetDisabledImage()));
    log.clear();
    Click(entity);
    Send(entity, Q2DInputFeature::MouseIn::Create());
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(Shown(property->GetOverImage()));
    // Hidden: every picture goes.
    Show(entity, false);
    EXPECT_FALSE(entity->GetBool(Attr::Q2DVisible));
    for (const auto& image : {property->GetNormalImage(), property->GetDisabledImage(), property->GetClickedImage()}) {
        EXPECT_FALSE(Shown(image));
    }
}

TEST_F(ButtonTest, AButtonsOwnSoundPlaysOnItsClick) {
    ButtonSpec spec;
    spec.type = "";
    spec.enabled = true;
    spec.sound = "bell";
    Click(Button(spec));
    EXPECT_EQ(log.back(), "sound: Q2DGameFeature::StartEffect bell");
}

TEST_F(ButtonTest, ASkipButtonChargesForTwoMinutesOfGameTimeThenTakesClicks) {
    ButtonSpec spec;
    spec.hasSkipValue = true;
    RefPtr<Game::Entity> entity = Button(spec);
    EXPECT_TRUE(property->IsCharging());
    EXPECT_EQ(property->GetChargeTime(), 120.0f);
    Frames(60, 1.0);
    EXPECT_TRUE(Shown(property->GetClickedImage()));
    // Half the time: the cover's left edge has moved half the width, its texture with it.
    EXPECT_FLOAT_EQ(CoverLeft(), 100.0f);
    EXPECT_FLOAT_EQ(CoverU(), 0.5f);
    Click(entity);
    EXPECT_TRUE(log.empty()) << "a charging button takes no clicks";
    // Paused time charges nothing.
    time->Pause();
    Frames(100, 1.0);
    EXPECT_FLOAT_EQ(property->GetChargeElapsed(), 60.0f);
    time->Continue();
    Frames(60, 1.0);
    EXPECT_TRUE(property->IsCharging()) << "the frame that reaches the end still shows the empty cover";
    Frame(1.0);
    EXPECT_FALSE(property->IsCharging());
    EXPECT_TRUE(property->IsEnabled());
    EXPECT_EQ(entity->GetInt(Attr::SkipValue), 100);
    EXPECT_TRUE(entity->GetBool(Attr::Q2DEnabled));
    EXPECT_TRUE(Shown(property->GetNormalImage()));
    EXPECT_FALSE(Shown(property->GetClickedImage()));
    EXPECT_FALSE(Shown(property->GetDisabledImage()));
    EXPECT_FLOAT_EQ(CoverLeft(), 0.0f) << "the cover is whole again for the next time";
    Click(entity);
    EXPECT_EQ(log.front(), "games: Q2DInputFeature::Clicked");
}

TEST_F(ButtonTest, WithCheatsTheChargeTakesFiveSecondsAndHiddenButtonsDoNotCharge) {
    ui->cheats = true;
    ButtonSpec spec;
    spec.visible = false;  // and no SkipValue: the charge is not kept
    RefPtr<Game::Entity> entity = Button(spec);
    EXPECT_EQ(property->GetChargeTime(), 5.0f);
    Frames(10, 1.0);
    EXPECT_EQ(property->GetChargeElapsed(), 0.0f);
    Show(entity, true);
    Frames(6, 1.0);
    EXPECT_FALSE(property->IsCharging());
    EXPECT_TRUE(property->IsEnabled());
}

TEST_F(ButtonTest, TheStoredShareCutsTheCoverAndTheSaveAddsWhatThisVisitGained) {
    struct Case {
        int stored;
        bool has;
        float coverLeft;   // at activation
        bool enabled;      // at activation
        float coverAfterQuarter;  // after 30 s
        int afterQuarter;  // SkipValue saved after 30 s
    };
    const Case cases[] = {
        {50, true, 100.0f, false, 150.0f, 75},  // half charged: a quarter of the width per quarter of the time
        {0, true, 0.0f, false, 50.0f, 25},
        {-5, true, 0.0f, false, 50.0f, 25},     // negative: as if none
        {0, false, 0.0f, false, 50.0f, 25},
        {100, true, 0.0f, true, 0.0f, 100},     // charged: enabled at once, no charge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ButtonSpec spec;
        spec.skipValue = c.stored;
        spec.hasSkipValue = c.has;
        RefPtr<Game::Entity> entity = Button(spec);
        EXPECT_FLOAT_EQ(CoverLeft(), c.coverLeft);
        EXPECT_EQ(property->IsEnabled(), c.enabled);
        EXPECT_EQ(property->IsCharging(), !c.enabled);
        Frames(30, 1.0);
        EXPECT_FLOAT_EQ(CoverLeft(), c.coverAfterQuarter);
        entity->OnSave();
        EXPECT_EQ(entity->GetInt(Attr::SkipValue), c.afterQuarter);
        EXPECT_FALSE(property->GetNormalImage().IsValid()) << "the save lets the pictures go";
        entityManager->RemoveEntity(entity);
    }
}

TEST_F(ButtonTest, AChargeResumedFromAStoredShareTakesOnlyWhatIsLeftOfTheTime) {
    // 85 of 100 stored: the rest, 18 of the 120 seconds, and not a whole charge time.
    ButtonSpec spec;
    spec.skipValue = 85;
    spec.hasSkipValue = true;
    RefPtr<Game::Entity> entity = Button(spec);
    EXPECT_FLOAT_EQ(CoverLeft(), 170.0f);
    Frames(9, 1.0);
    EXPECT_FLOAT_EQ(CoverLeft(), 185.0f);
    EXPECT_FLOAT_EQ(CoverU(), 0.925f);
    Frames(9, 1.0);
    EXPECT_TRUE(property->IsCharging()) << "the frame that reaches the end still shows the empty cover";
    EXPECT_FLOAT_EQ(CoverLeft(), 200.0f);
    Frame(1.0);
    EXPECT_FALSE(property->IsCharging());
    EXPECT_TRUE(property->IsEnabled());
    EXPECT_EQ(entity->GetInt(Attr::SkipValue), 100);
    EXPECT_TRUE(Shown(property->GetNormalImage()));
    EXPECT_FALSE(Shown(property->GetDisabledImage()));
    Click(entity);
    EXPECT_EQ(log.front(), "games: Q2DInputFeature::Clicked");
}

// A switch to another level saves twice: first keeping the level (the running attributes
// put back after the write), then leaving it (every entity's OnSave, run twice over). The
// world gets the visit's gain once, also after a save made while staying.
TEST_F(ButtonTest, EverySaveOfAVisitStoresItsGainOnceAndASaveWhileStayingChangesNothingShown) {
    ButtonSpec spec;
    spec.skipValue = 50;
    spec.hasSkipValue = true;
    RefPtr<Game::Entity> entity = Button(spec);
    const auto saveKeepingLevel = [&] {
        Game::EntityAttrsSnapshot running;
        running.Take(entityManager->GetEntities());
        entity->OnSaveKeepingLevel();
        const int32_t written = entity->GetInt(Attr::SkipValue);
        running.Restore();
        return written;
    };
    Frames(30, 1.0);  // a quarter of the charge time adds 25
    EXPECT_EQ(saveKeepingLevel(), 75);
    // Staying, nothing of the button changed: the charge goes on from where it was.
    EXPECT_EQ(entity->GetInt(Attr::SkipValue), 50);
    EXPECT_TRUE(Shown(property->GetDisabledImage()));
    EXPECT_TRUE(Shown(property->GetClickedImage()));
    EXPECT_TRUE(property->GetDisabledImage().IsValid() && property->GetDisabledImage()->IsAttached());
    EXPECT_TRUE(property->IsCharging());
    Frames(15, 1.0);
    EXPECT_FLOAT_EQ(property->GetChargeElapsed(), 45.0f);
    // The switch: the save that keeps the level, then the one that leaves it.
    EXPECT_EQ(saveKeepingLevel(), 87);
    entity->OnSave();
    entity->OnSave();
    EXPECT_EQ(entity->GetInt(Attr::SkipValue), 87);
    EXPECT_FALSE(property->GetNormalImage().IsValid());
    entityManager->RemoveEntity(entity);
}

TEST_F(ButtonTest, ACaptionWhoseTextIsUnknownIsNotDrawn) {
    ButtonSpec spec;
    spec.caption = "00000000-0000-4000-8000-000000000042";
    Button(spec);
    ASSERT_TRUE(property->GetCaption().IsValid());
    EXPECT_FALSE(property->GetCaption()->IsAttached());
    EXPECT_TRUE(property->GetCaption()->text.IsEmpty());
}

}  // namespace
