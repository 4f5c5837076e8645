// External links and the developer overlay, both created by name from the blueprints in a
// running game: a link text is opened only when it is a web or mail address, and then as one
// argument of the opener program (a real child process here); the overlay names the level
// of every load and stays off the stage.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "managers/debugconsolemanager.h"
#include "managers/externalworkmanager.h"
#include "scene2d/q2dstage.h"
#include "script/partners.h"
#include "script/partners/textspartner.h"
#include "tests/managers/managersworld.h"
#include "tests/support/files.h"

namespace {

const char* const WebText = "00000000-0000-4000-8000-000000000001";
const char* const EmptyText = "00000000-0000-4000-8000-000000000002";
const char* const FileText = "00000000-0000-4000-8000-000000000003";
const char* const MailText = "00000000-0000-4000-8000-000000000004";
const char* const UnknownText = "00000000-0000-4000-8000-000000000099";

// The texts table of the test.
class TextsStandIn : public Core::RefCounted, public Script::TextsPartner {
public:
    TextsStandIn() : notFound("!TEXT ID NOT FOUND!") {
        texts[WebText] = "https://www.example.com/game?a=1&b=2";
        texts[EmptyText] = "";
        texts[FileText] = "/usr/bin/xterm";
        texts[MailText] = "mailto:help@example.com?subject=a b;$(touch x)";
    }
    String GetLocalisation() override { return "En"; }
    void LoadLocalisation() override {}
    const String& GetText(const Guid& id) const override {
        const auto found = texts.find(id.AsString().AsCharPtr());
        return found == texts.end() ? notFound : found->second;
    }
    String GetNotFoundText() const override { return notFound; }

    std::map<std::string, String> texts;
    String notFound;
};

class LinkOverlayTest : public ManagersTest::ManagersWorld {
protected:
    std::vector<std::string> GameManagers() const override { return {"ExternalWorkManager", "DebugConsoleManager"}; }
    void SetUp() override {
        ManagersWorld::SetUp();
        texts = RefPtr<TextsStandIn>(new TextsStandIn);
        Script::Partners::RegisterService("TextsManager", texts.Get());
    }
    void TearDown() override {
        Script::Partners::UnregisterService("TextsManager");
        texts = nullptr;
        ManagersWorld::TearDown();
    }
    /// Whether the world stage holds the entity.
    bool OnStage(const Q2D::Q2DEntity* entity) const {
        const Array<RefPtr<Q2D::Q2DEntity>>& entities = graphicsUnit->GetWorldStage()->GetEntities();
        for (int32_t i = 0; i < entities.Size(); i++) {
            if (entities[i].Get() == entity) return true;
        }
        return false;
    }

    RefPtr<TextsStandIn> texts;
};

// The manager with the addresses it would open recorded.
class RecordingLinks : public ExternalWorkManager {
public:
    std::vector<std::string> opened;

protected:
    bool OpenAddress(const String& address) override {
        opened.push_back(address.AsCharPtr());
        return true;
    }
};

TEST_F(LinkOverlayTest, TheBlueprintsCreateBothManagers) {
    ASSERT_TRUE(ExternalWorkManager::HasInstance());
    ASSERT_TRUE(DebugConsoleManager::HasInstance());
    EXPECT_EQ(ExternalWorkManager::Instance()->GetOpener(), "xdg-open");
}

TEST_F(LinkOverlayTest, OnlyWebAndMailAddressesAreOpened) {
    // Replaces the blueprints' manager as the thread's external link manager.
    RefPtr<RecordingLinks> links(new RecordingLinks);
    for (const char* id : {WebText, EmptyText, FileText, MailText, UnknownText, "not a uuid"}) links->OpenExternal(id);
    EXPECT_EQ(links->opened, (std::vector<std::string>{"https://www.example.com/game?a=1&b=2",
                                                       "mailto:help@example.com?subject=a b;$(touch x)"}));

    const struct {
        const char* text;
        bool openable;
    } cases[] = {
        {"http://example.com", true}, {"HTTPS://EXAMPLE.COM/x", true}, {"mailto:a@b.c", true},
        {"https://", false},  // nothing after the scheme
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"--help", false}, {"", false},
        {"!TEXT ID NOT FOUND!", false}, {"https://example.com/\nrm -rf", false}, {" https://example.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ExternalWorkManager::IsOpenableAddress(c.text), c.openable) << c.text;
}

TEST_F(LinkOverlayTest, TheAddressReachesTheOpenerAsOneArgument) {
    // An opener that writes its arguments, one per line, and then marks that it is done.
    const std::string out = temp.File("opened.txt");
    const std::string opener = temp.File("opener.sh");
    TestSupport::WriteBytes(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
                                        ".part'\nmv '" + out + ".part' '" + out + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    ExternalWorkManager* links = ExternalWorkManager::Instance();
    links->SetOpener(opener.c_str());
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(temp.File(""));
    links->OpenExternal(MailText);
    std::filesystem::current_path(cwd);

    // Waits for the child to finish (the file appears complete, by rename).
    for (int i = 0; i < 2000 && !std::filesystem::exists(out); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(out));
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "mailto:help@example.com?subject=a b;$(touch x)\n");
    EXPECT_FALSE(std::filesystem::exists(temp.File("x")));

    // An opener that cannot start is reported; the game goes on.
    links->SetOpener("/nonexistent/opener");
    links->OpenExternal(WebText);
}

TEST_F(LinkOverlayTest, TheOverlayNamesTheLoadedLevelAndIsNeverOnTheStage) {
    DebugConsoleManager* overlay = DebugConsoleManager::Instance();
    const RefPtr<Q2D::Q2DQuad> band = overlay->GetOverlayQuad();
    const RefPtr<Q2D::Q2DText> text = overlay->GetOverlayText();
    ASSERT_TRUE(band.IsValid());
    ASSERT_TRUE(text.IsValid());
    EXPECT_EQ(band->colour, float4(0.0f, 0.0f, 0.0f, 0.7f));
    EXPECT_EQ(band->position, float4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(band->size, float4(1024.0f, 250.0f, 0.0f, 1.0f));
    EXPECT_EQ(band->layer, 2000000);
    EXPECT_EQ(text->colour, float4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(text->size, float4(500.0f, 25.0f, 0.0f, 1.0f));
    EXPECT_EQ(text->layer, 2100000);
    EXPECT_EQ(text->fontName, "default");
    EXPECT_TRUE(band->dirty && text->dirty);

    // Before the first load both names are empty and the text holds nothing.
    EXPECT_EQ(overlay->GetPreviousLevel(), "");
    EXPECT_EQ(overlay->GetCurrentLevel(), "");
    EXPECT_EQ(text->text, "");

    ASSERT_TRUE(baseUnit->LoadLevel("A"));
    ASSERT_TRUE(gameServer->Start());
    SwitchTo("B");
    EXPECT_EQ(overlay->GetPreviousLevel(), "A");
    EXPECT_EQ(overlay->GetCurrentLevel(), "B");
    EXPECT_EQ(text->text, "B");
    // A normal run never draws it.
    EXPECT_FALSE(OnStage(band.Get()));
    EXPECT_FALSE(OnStage(text.Get()));
}

TEST_F(LinkOverlayTest, DeactivationTakesOnlyTheOverlayOffTheStage) {
    const RefPtr<Q2D::Q2DStage>& stage = graphicsUnit->GetWorldStage();
    RefPtr<Q2D::Q2DQuad> other = Q2D::Q2DQuad::Create();
    stage->AttachEntity(other.Get());

    // Without any attachment, nothing leaves the stage.
    RefPtr<DebugConsoleManager> overlay = DebugConsoleManager::Instance();
    const RefPtr<Q2D::Q2DText> text = overlay->GetOverlayText();
    gameUnit->RemoveManager(overlay.Get());
    EXPECT_EQ(stage->GetEntities().Size(), 1);
    EXPECT_FALSE(overlay->GetOverlayQuad().IsValid());
    EXPECT_EQ(overlay->GetOverlayText().Get(), text.Get());  // the text stays until the manager goes

    // Put on the stage (by a developer), both leave it again.
    gameUnit->AttachManager(overlay.Get());
    stage->AttachEntity(overlay->GetOverlayQuad().Get());
    stage->AttachEntity(overlay->GetOverlayText().Get());
    gameUnit->RemoveManager(overlay.Get());
    EXPECT_EQ(stage->GetEntities().Size(), 1);
    EXPECT_TRUE(OnStage(other.Get()));
    stage->RemoveEntity(other.Get());
}

}  // namespace
