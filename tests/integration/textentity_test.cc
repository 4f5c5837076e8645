// The demo's text entities in the real program on the null window back end: the menu's
// title in "menu_final" and the hall's name plate in "demo_hall" are entities of the "Text"
// category with the text property, shown on the world stage with their texts from the
// texts manager, and their text records reach the UI renderer, whose font server lays them
// out in their font.
// The game runs in a child process (tests/integration/inprocessgame.h).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/gameapp.h"
#include "db/attr/attributes.h"
#include "game/basegamefeatureunit.h"
#include "game/entitymanager.h"
#include "game/gameserver.h"
#include "properties/textproperty.h"
#include "tests/integration/inprocessgame.h"
#include "uirender/fontserver.h"

namespace {

using InProcessGame::Frames;

// 0 when the named text entity shows its text in its font and its record was laid out by
// the font server; else the step that failed (base + 1 ...).
int CheckText(const char* name, const char* font, const char* expected, int base) {
    RefPtr<Game::Entity> entity = InProcessGame::ByName(name);
    if (!entity || entity->GetCategory() != "Text") return base + 1;
    using Q2DGameFeature::TextProperty;
    RefPtr<TextProperty> property = entity->FindProperty(TextProperty::RTTI).Cast<TextProperty>();
    if (!property) return base + 2;
    const RefPtr<Q2D::Q2DText>& text = property->GetTextEntity();
    if (!text || !text->IsAttached() || text->fontName != font) return base + 3;
    // The text comes from the texts manager's table ("texts.xml").
    if (text->text != expected) return base + 4;
    if (!QuarvelText::FontServer::HasInstance()) return base + 5;
    // The renderer draws the scene once the start-up splash is over (it runs on the frame
    // clock); a text's glyphs are laid out in a frame that draws it once its font is there.
    const QuarvelText::FontServer::TextCacheEntry* laidOut = nullptr;
    auto done = [&] { return laidOut != nullptr && laidOut->quads.Size() > 0; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        laidOut = QuarvelText::FontServer::Instance()->FindCacheEntry(text->recordId);
    }
    if (laidOut == nullptr || laidOut->text != text->text || laidOut->fontName != font) return base + 6;
    if (laidOut->quads.Size() == 0) return base + 7;
    return 0;
}

int PlayTheTexts() {
    GameApp app;
    app.SetCmdLineArgs(CmdLine(String("")));
    if (!app.Open()) return 10;
    Frames(2);
    if (BaseGameFeatureUnit::Instance()->GetCurrentLevel() != "menu_final") return 11;
    if (const int failed = CheckText("menu_title", "demo_serif_24", "Quarvel World", 20)) return failed;
    if (!InProcessGame::SwitchTo("demo_hall")) return 30;
    if (const int failed = CheckText("hall_label", "demo_sans_16", "The Hall", 40)) return failed;
    // The menu's title went with its level.
    if (EntityManager::Instance()->GetEntityByAttr(Attr::Attribute(Attr::Name, "menu_title"))) return 50;
    app.Close();
    return 0;
}

TEST(TextEntityTest, TheMenuTitleAndTheHallsNamePlateReachTheRenderer) {
    const std::string home = InProcessGame::DemoHome();
    ASSERT_TRUE(std::filesystem::exists(home + "/export_win32/fonts/demo_serif_24.fnt"))
        << "no demo content in " << home;
    const InProcessGame::ChildRun run = InProcessGame::RunInChild(home, PlayTheTexts);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
}

}  // namespace
