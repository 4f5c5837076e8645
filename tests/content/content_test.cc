// Checks the built demo content as the game reads it: the home folder named by
// VANTRIS_CONTENT_HOME (the build tree's "home", made by the "content" target) becomes
// the "home" assign, and the databases and blueprints are opened through the standard
// assigns with the engine's own database layer and XML reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "coreui/canvas.h"
#include "coreui/elements/animatedlabel.h"
#include "coreui/elements/button.h"
#include "coreui/elements/equad.h"
#include "coreui/elements/label.h"
#include "coreui/elements/particleelement.h"
#include "coreui/elements/text.h"
#include "coreui/elements/videoelement.h"
#include "coreui/render/messages/renderuielements.h"
#include "coreui/render/uirenderer.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "db/attr/attributes.h"
#include "db/column.h"
#include "db/database.h"
#include "db/dbfactory.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "db/table.h"
#include "foundation/core/factory.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/guid.h"
#include "io/excelxmlreader.h"
#include "io/ioserver.h"
#include "io/uri.h"
#include "io/xmlreader.h"
#include "managers/configmanager.h"
#include "managers/fontmanager.h"
#include "managers/textsmanager.h"
#include "platform/display/imagecodec.h"
#include "tests/support/consoleenvironment.h"

namespace {

struct Category {
    std::string name;
    std::string templateTable;
    std::string instanceTable;
};

class ContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* home = std::getenv("VANTRIS_CONTENT_HOME");
        if (home != nullptr && home[0] != '\0') setenv("VANTRIS_HOME", home, 1);
    }

    void SetUp() override {
        const char* home = std::getenv("VANTRIS_CONTENT_HOME");
        ASSERT_TRUE(home != nullptr && home[0] != '\0')
            << "VANTRIS_CONTENT_HOME must name the built content's home folder";
        ASSERT_TRUE(std::filesystem::is_directory(home)) << home << " does not exist: build the content target";
        ioServer_ = IO::IoServer::Create();
        server_ = Db::DbServer::Create();
    }
    void TearDown() override {
        texts_ = nullptr;
        fonts_ = nullptr;
        config_ = nullptr;
        if (server_.IsValid()) server_->CloseDatabases();
        server_ = nullptr;
        ioServer_ = nullptr;
    }

    /// Opens both content databases the way the base game feature does at activation.
    void OpenContent() {
        ASSERT_TRUE(server_->OpenStaticDatabase("export:db/static.db4"));
        ASSERT_TRUE(server_->OpenGameDatabase("export:db/game.db4"));
    }

    /// The content's databases, and its configuration, fonts and texts as the game loads
    /// them (their chatter kept off the output).
    void OpenTextsAndFonts() {
        OpenContent();
        config_ = ConfigManager::Create();
        testing::internal::CaptureStdout();
        const bool loaded = config_->Load(String());
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
        fonts_ = FontManager::Create();
        texts_ = TextsManager::Create();
        testing::internal::CaptureStderr();
        texts_->OnActivate();
        testing::internal::GetCapturedStderr();
    }

    static RefPtr<Db::Reader> Read(const RefPtr<Db::Database>& db, const char* table) {
        RefPtr<Db::Reader> reader = Db::DbFactory::Instance()->CreateReader();
        reader->SetDatabase(db);
        reader->SetTableName(table);
        EXPECT_TRUE(reader->Open()) << table;
        return reader;
    }

    /// Makes the row whose Name is `name` the reader's current one; false when none is.
    static bool SelectRowNamed(const RefPtr<Db::Reader>& reader, const char* name) {
        for (int32_t row = 0; row < reader->GetNumRows(); row++) {
            reader->SetCurrentRow(row);
            if (reader->GetString(Attr::Name) == name) return true;
        }
        return false;
    }

    std::vector<Category> Categories() {
        std::vector<Category> result;
        RefPtr<Db::Reader> reader = Read(server_->GetStaticDatabase(), "_Categories");
        for (int32_t row = 0; row < reader->GetNumRows(); row++) {
            reader->SetCurrentRow(row);
            result.push_back({reader->GetString(Attr::CategoryName).AsCharPtr(),
                              reader->GetString(Attr::CategoryTemplateTable).AsCharPtr(),
                              reader->GetString(Attr::CategoryInstanceTable).AsCharPtr()});
        }
        reader->Close();
        return result;
    }

    /// The scene texture (a model's picture, "textures:<name>.jpg") decoded.
    Platform::DecodedImage Texture(const std::string& name) {
        Platform::DecodedImage image;
        RefPtr<IO::Stream> stream = ioServer_->CreateStream(IO::URI(("textures:" + name + ".jpg").c_str()));
        stream->SetAccessMode(IO::Stream::ReadAccess);
        EXPECT_TRUE(stream->Open()) << name;
        if (!stream->IsOpen()) return image;
        std::vector<uint8_t> bytes(size_t(stream->GetSize()));
        stream->Read(bytes.data(), IO::Stream::Size(bytes.size()));
        stream->Close();
        std::string error;
        EXPECT_TRUE(Platform::DecodeImage(bytes.data(), bytes.size(), image, error)) << name << ": " << error;
        return image;
    }

    /// Places in the rectangle where a colour channel jumps by more than 24 to the next
    /// pixel right or below: 0 where the picture runs as a smooth gradient.
    static int Marks(const Platform::DecodedImage& image, int left, int top, int right, int bottom) {
        const auto at = [&](int x, int y, int c) { return int(image.bgra[size_t(y * image.bufferWidth + x) * 4 + size_t(c)]); };
        int marks = 0;
        for (int y = top; y < bottom; y++) {
            for (int x = left; x < right; x++) {
                for (int c = 0; c < 3; c++) {
                    if (std::abs(at(x, y, c) - at(x + 1, y, c)) > 24 || std::abs(at(x, y, c) - at(x, y + 1, c)) > 24) marks++;
                }
            }
        }
        return marks;
    }

    /// The play screen's parts bar on the 1024 by 768 screen: left, top, width and height.
    bool PartsBar(float4& bar) {
        RefPtr<IO::XmlReader> layout = IO::XmlReader::Create();
        layout->SetStream(ioServer_->CreateStream(IO::URI("export:ui/playscreen.xml")));
        if (!layout->Open() || !layout->SetToFirstChild("Window")) return false;
        bool found = false;
        do {
            if (layout->GetString("title") != "parts" || !layout->SetToFirstChild("Canvas")) continue;
            if (layout->SetToFirstChild("Label")) {
                do {
                    if (layout->GetString("id") != "parts_bar") continue;
                    const float2 centre = layout->GetFloat2("position"), size = layout->GetFloat2("size");
                    bar = float4(512.0f + centre.x() - size.x() / 2.0f, 384.0f + centre.y() - size.y() / 2.0f, size.x(),
                                 size.y());
                    found = true;
                } while (layout->SetToNextChild("Label"));
                layout->SetToParent();
            }
            layout->SetToParent();
        } while (layout->SetToNextChild("Window"));
        layout->Close();
        return found;
    }

    /// The boxes (left, top, width, height) of a level's decorations, by name.
    std::map<std::string, float4> DecorationBoxes(const std::string& level) {
        std::map<std::string, float4> boxes;
        RefPtr<Db::Reader> rows = Read(server_->GetGameDatabase(), "_Instance_Decoration");
        for (int32_t row = 0; row < rows->GetNumRows(); row++) {
            rows->SetCurrentRow(row);
            if (rows->GetString(Attr::Level_) != level.c_str()) continue;
            matrix44 transform;
            rows->GetMatrix44(Attr::Transform, transform);
            float4 size;
            rows->GetFloat4(Attr::NormalSize, size);
            const float4 at = transform.get_position();
            boxes[rows->GetString(Attr::Name).AsCharPtr()] = float4(at.x(), at.y(), size.x(), size.y());
        }
        rows->Close();
        return boxes;
    }

    static bool IsPrimary(const RefPtr<Db::Database>& db, const std::string& table, const Attr::AttrId& id) {
        if (!db->HasTable(table.c_str())) return false;
        RefPtr<Db::Table> t = db->GetTableByName(table.c_str());
        return t->HasColumn(id) && t->GetColumn(t->GetColumnIndex(id)).GetKind() == Db::Column::Primary;
    }

    RefPtr<IO::IoServer> ioServer_;
    RefPtr<Db::DbServer> server_;
    RefPtr<ConfigManager> config_;
    RefPtr<FontManager> fonts_;
    RefPtr<TextsManager> texts_;
};

TEST_F(ContentTest, CategoriesHaveTheirTemplateAndInstanceTables) {
    OpenContent();
    const std::vector<Category> categories = Categories();
    ASSERT_EQ(categories.size(), 18u);
    EXPECT_EQ(categories[0].name, "Item");
    EXPECT_EQ(categories[1].name, "Decoration");
    EXPECT_EQ(categories[2].name, "Particle");
    EXPECT_EQ(categories[3].name, "Video");
    EXPECT_EQ(categories[4].name, "Text");
    EXPECT_EQ(categories[5].name, "Quad");
    EXPECT_EQ(categories[6].name, "Character");
    EXPECT_EQ(categories[7].name, "Closeup");
    EXPECT_EQ(categories[8].name, "HiddenObject");
    EXPECT_EQ(categories[9].name, "Movable");
    EXPECT_EQ(categories[10].name, "CounterView");
    EXPECT_EQ(categories[11].name, "HotSpot");
    EXPECT_EQ(categories[12].name, "SwitchSpot");
    EXPECT_EQ(categories[13].name, "ZoomSpot");
    EXPECT_EQ(categories[14].name, "Hint");
    EXPECT_EQ(categories[15].name, "HOItem");
    EXPECT_EQ(categories[16].name, "Button");
    // A container reaches only the members loaded before it.
    EXPECT_EQ(categories[17].name, "Container");
    for (const Category& category : categories) {
        SCOPED_TRACE(category.name);
        // Templates are found by Id; instances are committed (updated, deleted) by Guid,
        // which needs the key to be the table's primary key.
        EXPECT_TRUE(IsPrimary(server_->GetStaticDatabase(), category.templateTable, Attr::Id));
        EXPECT_TRUE(IsPrimary(server_->GetGameDatabase(), category.instanceTable, Attr::Guid));
        RefPtr<Db::Table> instances = server_->GetGameDatabase()->GetTableByName(category.instanceTable.c_str());
        ASSERT_TRUE(instances.IsValid());
        EXPECT_TRUE(instances->HasColumn(Attr::Level_));
        EXPECT_TRUE(instances->HasColumn(Attr::Layers_));
    }
}

TEST_F(ContentTest, LevelsExistOnceAndEveryInstanceBelongsToOne) {
    OpenContent();
    EXPECT_TRUE(IsPrimary(server_->GetGameDatabase(), "_Instance_Levels", Attr::Id));
    std::multiset<std::string> levels;
    RefPtr<Db::Reader> reader = Read(server_->GetGameDatabase(), "_Instance_Levels");
    for (int32_t row = 0; row < reader->GetNumRows(); row++) {
        reader->SetCurrentRow(row);
        levels.insert(reader->GetString(Attr::Id).AsCharPtr());
    }
    reader->Close();
    for (const char* level : {"menu_final", "demo_hall", "demo_study", "credits"}) {
        EXPECT_EQ(levels.count(level), 1u) << level;
    }

    std::set<std::string> guids;
    std::set<std::string> populated;
    bool foundKey = false;
    for (const Category& category : Categories()) {
        RefPtr<Db::Reader> rows = Read(server_->GetGameDatabase(), category.instanceTable.c_str());
        for (int32_t row = 0; row < rows->GetNumRows(); row++) {
            rows->SetCurrentRow(row);
            const std::string name = rows->GetString(Attr::Name).AsCharPtr();
            const std::string level = rows->GetString(Attr::Level_).AsCharPtr();
            EXPECT_EQ(levels.count(level), 1u) << name << " is in an unknown level '" << level << "'";
            populated.insert(level);
            const ::Guid& guid = rows->GetGuid(Attr::Guid);
            EXPECT_NE(guid, ::Guid()) << name;
            EXPECT_TRUE(guids.insert(guid.AsString().AsCharPtr()).second) << name << " repeats a Guid";
            if (name == "hall_key_complete") {
                // The blob's byte order gives exactly the text form in the source's comment.
                foundKey = true;
                EXPECT_EQ(guid.AsString(), "de300000-0000-4000-8000-000000000004");
                matrix44 transform;
                rows->GetMatrix44(Attr::Transform, transform);
                EXPECT_EQ(transform.get_position(), float4(612.0f, 540.0f, 10.0f, 1.0f));
                EXPECT_EQ(transform.getrow(0), float4(1.0f, 0.0f, 0.0f, 0.0f));
            }
        }
        rows->Close();
    }
    EXPECT_TRUE(foundKey);
    // Every level has something to show: the demo's own and every room added to it.
    EXPECT_EQ(populated, std::set<std::string>(levels.begin(), levels.end()));
    for (const char* level : {"menu_final", "demo_hall", "demo_study", "credits"}) EXPECT_EQ(populated.count(level), 1u) << level;
}

TEST_F(ContentTest, TemplateWorldHasTheWorldTablesAndNoVersionStamp) {
    OpenContent();
    const RefPtr<Db::Database>& world = server_->GetGameDatabase();
    // The mini-games manager reads its table at the first level load: a world without it
    // could not be played.
    for (const char* table : {"TimeSources", "_Instance_Trigger", "_Instance_Task", "_Instance_Counters", "_Instance_MiniGame"}) {
        EXPECT_TRUE(world->HasTable(table)) << table;
    }
    EXPECT_TRUE(IsPrimary(world, "TimeSources", Attr::TimeSourceId));
    EXPECT_TRUE(IsPrimary(world, "_Instance_MiniGame", Attr::Guid));
    for (const char* table : {"_Scripts_Conditions", "_Scripts_Statements"}) {
        EXPECT_TRUE(server_->GetStaticDatabase()->HasTable(table)) << table;
    }
    // A stamp row in the template would be copied into every new world ahead of the
    // game's own stamp and make each of them look like a world of another build.
    if (world->HasTable("_Version_")) {
        RefPtr<Db::Reader> reader = Read(world, "_Version_");
        EXPECT_EQ(reader->GetNumRows(), 0);
        reader->Close();
    }
}

TEST_F(ContentTest, NewGamesStartInAModeThatTheOptionsCanChange) {
    // Without a start mode the options' easy and hard buttons do nothing.
    OpenContent();
    const RefPtr<Db::Database>& world = server_->GetGameDatabase();
    ASSERT_TRUE(world->HasTable("_Globals"));
    RefPtr<Db::Reader> reader = Read(world, "_Globals");
    ASSERT_EQ(reader->GetNumRows(), 1);
    reader->SetCurrentRow(0);
    const std::string modes[] = {reader->GetString(Attr::StartMode).AsCharPtr(), reader->GetString(Attr::GameMode).AsCharPtr()};
    for (const std::string& mode : modes) EXPECT_TRUE(mode == "EasyMode" || mode == "HardMode") << mode;
    reader->Close();
}

TEST_F(ContentTest, EveryColumnIsADefinedAttribute) {
    // The server skips columns without an attribute definition, which would hide a typo
    // in a column name; opened strictly, such a column is fatal. Run in a child so that
    // the report names the column and the other tests still run.
    EXPECT_EXIT(
        {
            for (const char* path : {"export:db/static.db4", "export:db/game.db4"}) {
                RefPtr<Db::Database> db = Db::DbFactory::Instance()->CreateDatabase();
                db->SetURI(IO::URI(path));
                db->SetAccessMode(Db::Database::ReadOnlyMode);
                db->SetSkipUndefinedColumns(false);
                if (!db->Open() || db->GetNumTables() == 0) std::_Exit(1);
                db->Close();
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ContentTest, BlueprintsCoverEveryCategoryWithKnownClasses) {
    OpenContent();
    std::set<std::string> categories;
    for (const Category& category : Categories()) categories.insert(category.name);

    RefPtr<IO::XmlReader> reader = IO::XmlReader::Create();
    reader->SetStream(ioServer_->CreateStream(IO::URI("system:blueprints.xml")));
    ASSERT_TRUE(reader->Open());
    EXPECT_EQ(reader->GetCurrentNodeName(), "BluePrints");
    std::set<std::string> entityTypes;
    std::set<std::string> featureUnits;
    if (reader->SetToFirstChild()) {
        do {
            const String element = reader->GetCurrentNodeName();
            const std::string type = reader->GetString("type").AsCharPtr();
            if (element == "Entity") {
                SCOPED_TRACE(type);
                EXPECT_EQ(reader->GetString("cppclass"), "Entity");
                EXPECT_TRUE(categories.count(type)) << "blueprint of an unknown category";
                entityTypes.insert(type);
                int32_t properties = 0;
                if (reader->SetToFirstChild("Property")) {
                    do {
                        properties++;
                        EXPECT_TRUE(::Factory::Instance()->ClassExists(reader->GetString("type")))
                            << reader->GetString("type").AsCharPtr();
                    } while (reader->SetToNextChild("Property"));
                }
                EXPECT_GT(properties, 0);
            } else if (element == "FeatureUnit") {
                featureUnits.insert(type);
                std::vector<std::string> managers;
                if (reader->SetToFirstChild("Manager")) {
                    do {
                        managers.push_back(reader->GetString("type").AsCharPtr());
                        EXPECT_TRUE(::Factory::Instance()->ClassExists(managers.back().c_str())) << managers.back();
                    } while (reader->SetToNextChild("Manager"));
                }
                // The mini-games manager joins the inventory's dispatcher at its activation.
                const auto at = [&](const char* name) { return std::find(managers.begin(), managers.end(), name) - managers.begin(); };
                if (type == "Q2DGameFeatureUnit") {
                    EXPECT_LT(at("InventoryManager"), at("MiniGamesManager"));
                }
            }
        } while (reader->SetToNextChild());
    }
    reader->Close();
    EXPECT_EQ(entityTypes, categories);
    EXPECT_TRUE(featureUnits.count("Q2DGameFeatureUnit"));
}

TEST_F(ContentTest, ItemCategoriesCarryTheColumnsTheInventoryReads) {
    // A found item's record is read whole from its entity: a missing column is a warning
    // per item and an empty picture in the bar.
    OpenContent();
    RefPtr<IO::XmlReader> reader = IO::XmlReader::Create();
    reader->SetStream(ioServer_->CreateStream(IO::URI("system:blueprints.xml")));
    ASSERT_TRUE(reader->Open());
    std::set<std::string> itemCategories;
    if (reader->SetToFirstChild("Entity")) {
        do {
            const std::string type = reader->GetString("type").AsCharPtr();
            if (reader->SetToFirstChild("Property")) {
                do {
                    const String property = reader->GetString("type");
                    if (property == "Q2DGameFeature::Q2DItemProperty" || property == "Q2DGameFeature::Q2DHOItemProperty") {
                        itemCategories.insert(type);
                    }
                } while (reader->SetToNextChild("Property"));
            }
        } while (reader->SetToNextChild("Entity"));
    }
    reader->Close();
    EXPECT_TRUE(itemCategories.count("Item") && itemCategories.count("HOItem"));
    for (const Category& category : Categories()) {
        if (!itemCategories.count(category.name)) continue;
        for (const auto& [db, table] : {std::pair{server_->GetStaticDatabase(), category.templateTable},
                                        std::pair{server_->GetGameDatabase(), category.instanceTable}}) {
            RefPtr<Db::Table> t = db->GetTableByName(table.c_str());
            ASSERT_TRUE(t.IsValid()) << table;
            const Attr::AttrId columns[] = {Attr::Q2DItemPictoGraphics, Attr::Q2DItemBigGraphics, Attr::Q2DItemGlowGraphics,
                                            Attr::GlowOffset};
            for (const Attr::AttrId& column : columns) {
                EXPECT_TRUE(t->HasColumn(column)) << table << " lacks " << column.GetName().AsCharPtr();
            }
        }
    }
}

TEST_F(ContentTest, RoomPicturesLeaveThePartsBarsPlaceEmpty) {
    // The play screen's parts bar covers the top-left corner of every level played in it:
    // a title or anything else drawn there would be hidden. Under the bar (and a few
    // pixels around it) a room's background may only run as a smooth gradient.
    OpenContent();
    float4 bar;
    ASSERT_TRUE(PartsBar(bar));
    constexpr int margin = 4;
    const int left = int(bar.x()) - margin;
    const int top = int(bar.y()) - margin;
    const int right = int(bar.x() + bar.z()) + margin;
    const int bottom = int(bar.y() + bar.w()) + margin;

    // A room's background: a shown decoration at the origin, below everything else.
    int checked = 0;
    RefPtr<Db::Reader> rows = Read(server_->GetGameDatabase(), "_Instance_Decoration");
    for (int32_t row = 0; row < rows->GetNumRows(); row++) {
        rows->SetCurrentRow(row);
        const std::string level = rows->GetString(Attr::Level_).AsCharPtr();
        if (level == "menu_final" || level == "credits" || !rows->GetBool(Attr::Q2DVisible)) continue;
        matrix44 transform;
        rows->GetMatrix44(Attr::Transform, transform);
        if (transform.get_position() != float4(0.0f, 0.0f, 0.0f, 1.0f)) continue;
        const std::string graphics = rows->GetString(Attr::Q2DGraphics).AsCharPtr();
        SCOPED_TRACE(level + ": " + graphics);
        RefPtr<IO::Stream> stream = ioServer_->CreateStream(IO::URI(("textures:" + graphics + ".jpg").c_str()));
        stream->SetAccessMode(IO::Stream::ReadAccess);
        ASSERT_TRUE(stream->Open());
        std::vector<uint8_t> bytes(size_t(stream->GetSize()));
        stream->Read(bytes.data(), IO::Stream::Size(bytes.size()));
        stream->Close();
        Platform::DecodedImage image;
        std::string error;
        ASSERT_TRUE(Platform::DecodeImage(bytes.data(), bytes.size(), image, error)) << error;
        ASSERT_GE(image.width, 1024);
        const auto at = [&](int x, int y, int c) { return int(image.bgra[size_t(y * image.bufferWidth + x) * 4 + size_t(c)]); };
        int marks = 0;
        for (int y = std::max(top, 0); y < bottom; y++) {
            for (int x = std::max(left, 0); x + 1 < right; x++) {
                for (int c = 0; c < 3; c++) {
                    if (std::abs(at(x, y, c) - at(x + 1, y, c)) > 24 || std::abs(at(x, y, c) - at(x, y + 1, c)) > 24) marks++;
                }
            }
        }
        EXPECT_EQ(marks, 0) << "something is drawn under the parts bar";
        checked++;
    }
    rows->Close();
    EXPECT_GE(checked, 10);
}

TEST_F(ContentTest, TheHallsDeskZoomSpotFramesADesk) {
    // The desk's zoom spot, 300 by 200 at (362, 284), shows its frame over the desk, a picture
    // of its own: something must be drawn there to be looked at closely.
    OpenContent();
    RefPtr<Db::Reader> rows = Read(server_->GetGameDatabase(), "_Instance_Decoration");
    ASSERT_TRUE(SelectRowNamed(rows, "hall_desk"));
    matrix44 transform;
    rows->GetMatrix44(Attr::Transform, transform);
    const std::string graphics = rows->GetString(Attr::Q2DGraphics).AsCharPtr();
    rows->Close();
    EXPECT_EQ(transform.get_position().x(), 362.0f);
    EXPECT_EQ(transform.get_position().y(), 284.0f);
    const Platform::DecodedImage desk = Texture(graphics);
    ASSERT_GE(desk.width, 300);
    ASSERT_GE(desk.height, 200);
    EXPECT_GT(Marks(desk, 0, 0, 299, 199), 500) << "the frame opens onto bare wall";
}

TEST_F(ContentTest, AnOpenCloseUpShowsNothingOfItsBackgroundEnlargedBesideIt) {
    // A close-up zooms its level's entity named "background" with it: once open, the picture
    // is scaled by the end size over the start size and moved by the start-to-end offset times
    // that scale, the move scaled with the picture. Every edge the background draws must then
    // lie past the screen's edges or under the open close-up; anywhere else it shows enlarged
    // beside the close-up.
    OpenContent();
    int checked = 0;
    RefPtr<Db::Reader> closeups = Read(server_->GetGameDatabase(), "_Instance_Closeup");
    for (int32_t row = 0; row < closeups->GetNumRows(); row++) {
        closeups->SetCurrentRow(row);
        const std::string level = closeups->GetString(Attr::Level_).AsCharPtr();
        matrix44 start, end;
        closeups->GetMatrix44(Attr::Transform, start);
        closeups->GetMatrix44(Attr::TransformEnd, end);
        float4 size;
        closeups->GetFloat4(Attr::NormalSize, size);
        SCOPED_TRACE(closeups->GetString(Attr::Name).AsCharPtr());
        std::string graphics;
        float4 at;
        RefPtr<Db::Reader> decorations = Read(server_->GetGameDatabase(), "_Instance_Decoration");
        for (int32_t d = 0; d < decorations->GetNumRows(); d++) {
            decorations->SetCurrentRow(d);
            if (decorations->GetString(Attr::Level_) != level.c_str() || decorations->GetString(Attr::Name) != "background") continue;
            graphics = decorations->GetString(Attr::Q2DGraphics).AsCharPtr();
            matrix44 transform;
            decorations->GetMatrix44(Attr::Transform, transform);
            at = transform.get_position();
        }
        decorations->Close();
        ASSERT_FALSE(graphics.empty()) << level << " has no background";
        const Platform::DecodedImage background = Texture(graphics);
        const float4 p0 = start.get_position(), p1 = end.get_position();
        const float sx = size.z() / size.x(), sy = size.w() / size.y();
        const float ox = at.x() + (p1.x() - p0.x()) * sx, oy = at.y() + (p1.y() - p0.y()) * sy;
        int shown = 0;
        for (int v = 0; v + 1 < std::min(background.height, 768); v++) {
            for (int u = 0; u + 1 < std::min(background.width, 1024); u++) {
                if (Marks(background, u, v, u + 1, v + 1) == 0) continue;
                // The edge between this pixel and the next, enlarged.
                const float left = sx * (u + ox), right = sx * (u + 2 + ox);
                const float top = sy * (v + oy), bottom = sy * (v + 2 + oy);
                const bool onScreen = right > 0.0f && left < 1024.0f && bottom > 0.0f && top < 768.0f;
                const bool underCloseUp = left >= p1.x() && right <= p1.x() + size.z() && top >= p1.y() &&
                                          bottom <= p1.y() + size.w();
                if (onScreen && !underCloseUp) shown++;
            }
        }
        EXPECT_EQ(shown, 0) << graphics << " shows enlarged beside the close-up";
        checked++;
    }
    closeups->Close();
    EXPECT_GE(checked, 1);
}

TEST_F(ContentTest, TheWholePaintingFillsItsFramesOpening) {
    // The room's background frames the painting; the picture itself runs to its edges, with
    // no border of its own that would show the solved painting inside the frame.
    OpenContent();
    const Platform::DecodedImage painting = Texture("paint/paint_complete");
    ASSERT_GE(painting.width, 500);
    ASSERT_GE(painting.height, 400);
    for (const auto& [left, top, right, bottom] : {std::tuple{0, 100, 12, 250}, std::tuple{487, 100, 498, 250},
                                                   std::tuple{100, 0, 400, 12}, std::tuple{100, 387, 400, 398}}) {
        EXPECT_EQ(Marks(painting, left, top, right, bottom), 0) << "an edge at (" << left << ", " << top << ")";
    }
}

TEST_F(ContentTest, TextsTableHoldsTheDemoTextsUnderValidIds) {
    OpenContent();
    // Every row's id is a UUID of its own (the manager would skip the others).
    RefPtr<IO::ExcelXmlReader> sheet = IO::ExcelXmlReader::Create();
    sheet->SetStream(ioServer_->CreateStream(IO::URI("export:texts.xml")));
    ASSERT_TRUE(sheet->Open());
    std::set<std::string> ids;
    for (int32_t table = 0; table < sheet->GetNumTables(); table++) {
        for (int32_t row = 1; row < sheet->GetNumRows(table); row++) {
            const String id = sheet->GetElementByColumnName(row, "id", table);
            EXPECT_TRUE(Guid::FromString(id).IsValid()) << id.AsCharPtr();
            EXPECT_TRUE(ids.insert(Guid::FromString(id).AsString().AsCharPtr()).second) << id.AsCharPtr();
        }
    }
    sheet->Close();
    EXPECT_GE(ids.size(), 3u);

    // The texts that the demo's entities show, as the game's texts manager gives them.
    RefPtr<TextsManager> texts = TextsManager::Create();
    testing::internal::CaptureStderr();
    texts->OnActivate();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(texts->GetText(Guid::FromString("7e570000-0000-4000-8000-000000000001")), "Quarvel World");
    EXPECT_EQ(texts->GetText(Guid::FromString("7e570000-0000-4000-8000-000000000002")), "The Hall");
    EXPECT_EQ(texts->GetText(Guid::FromString("7e570000-0000-4000-8000-000000000003")),
              "Find the key to open the door.");
    EXPECT_EQ(texts->GetLocalisation(), "English");
    texts->OnDeactivate();
}

TEST_F(ContentTest, TheFullCountStandsWhereTheRunningCountStood) {
    // The hall's counter view draws its label and value/maximum left-aligned, centred on its
    // translation as if the numbers read " 20/20", its top a quarter of the text height above
    // it; once full it leaves, and a text entity centred in its box shows the full count.
    // The two must put the line's first glyph on the same pixel.
    ASSERT_NO_FATAL_FAILURE(OpenTextsAndFonts());

    RefPtr<Db::Reader> counter = Read(server_->GetGameDatabase(), "_Instance_CounterView");
    ASSERT_TRUE(SelectRowNamed(counter, "hall_found_counter"));
    matrix44 counterTransform;
    counter->GetMatrix44(Attr::Transform, counterTransform);
    const String counterFont = counter->GetString(Attr::Font);
    const String label = texts_->GetText(Guid::FromString(counter->GetString(Attr::CounterText))) + "  ";
    counter->Close();
    const float4 sample = fonts_->MeasureText(0, 0, 1024, 768, 0, label + " 20/20", counterFont);
    const float4 t = counterTransform.get_position();
    const float4 running = fonts_->MeasureText(float(int(t.x() - sample.z() / 2.0f)), float(int(t.y() - sample.w() / 4.0f)),
                                              1024, 100, 0, label + "1/2", counterFont);

    RefPtr<Db::Reader> full = Read(server_->GetGameDatabase(), "_Instance_Text");
    ASSERT_TRUE(SelectRowNamed(full, "hall_found_all"));
    matrix44 fullTransform;
    full->GetMatrix44(Attr::Transform, fullTransform);
    float4 box;
    full->GetFloat4(Attr::NormalSize, box);
    const String fullText = texts_->GetText(full->GetGuid(Attr::TextGuid));
    const String fullFont = full->GetString(Attr::Font);
    full->Close();
    texts_->OnDeactivate();
    EXPECT_EQ(fullFont, counterFont);
    EXPECT_EQ(fullText, label + "2/2");
    const float4 f = fullTransform.get_position();
    const float4 done = fonts_->MeasureText(float(int(f.x())), float(int(f.y())), box.x(), box.y(), 10, fullText, fullFont);
    EXPECT_NEAR(done.x(), running.x(), 1.0f) << "the full count stands right of the running count";
    EXPECT_NEAR(done.y(), running.y(), 1.0f) << "the full count stands below the running count";
}

TEST_F(ContentTest, GoalLinesFitTheirBoxesOnOneLine) {
    // The shake and dust games draw their goal (the game's description) in the font
    // "default", wrapped in the box of their "<game>_goal" entity.
    ASSERT_NO_FATAL_FAILURE(OpenTextsAndFonts());
    const float lineHeight = fonts_->MeasureText(0, 0, 1024, 768, 0, "The Hall", "default").w();
    const char* const goals[][2] = {{"shake_goal", "shake"}, {"magicdust_goal", "magicDust"}};
    for (const auto& goal : goals) {
        SCOPED_TRACE(goal[0]);
        String level;
        float4 box;
        RefPtr<Db::Reader> rows = Read(server_->GetGameDatabase(), "_Instance_Decoration");
        for (int32_t row = 0; row < rows->GetNumRows(); row++) {
            rows->SetCurrentRow(row);
            if (rows->GetString(Attr::Name) != goal[0]) continue;
            level = rows->GetString(Attr::Level_);
            rows->GetFloat4(Attr::Q2DInputSize, box);
        }
        rows->Close();
        ASSERT_FALSE(level.IsEmpty());
        String text;
        RefPtr<Db::Reader> games = Read(server_->GetGameDatabase(), "_Instance_MiniGame");
        for (int32_t row = 0; row < games->GetNumRows(); row++) {
            games->SetCurrentRow(row);
            if (games->GetString(Attr::Name) == goal[1] && games->GetString(Attr::GameLevel) == level)
                text = texts_->GetText(Guid::FromString(games->GetString(Attr::NormalName)));
        }
        games->Close();
        ASSERT_FALSE(text.IsEmpty());
        EXPECT_LE(fonts_->MeasureText(0, 0, box.x(), box.y(), 10, text, "default").w(), lineHeight) << text.AsCharPtr();
    }
    texts_->OnDeactivate();
}

TEST_F(ContentTest, TextEntitiesDrawOnOneLineInTheirBoxes) {
    // The rooms' lines (how to play, the kitchen's notes, the hall's labels) are one line
    // each, centred in their boxes: a line that wraps runs into whatever lies above or below.
    ASSERT_NO_FATAL_FAILURE(OpenTextsAndFonts());
    int checked = 0;
    RefPtr<Db::Reader> rows = Read(server_->GetGameDatabase(), "_Instance_Text");
    for (int32_t row = 0; row < rows->GetNumRows(); row++) {
        rows->SetCurrentRow(row);
        float4 box;
        rows->GetFloat4(Attr::NormalSize, box);
        const String font = rows->GetString(Attr::Font);
        const String text = texts_->GetText(rows->GetGuid(Attr::TextGuid));
        SCOPED_TRACE(rows->GetString(Attr::Name).AsCharPtr());
        ASSERT_FALSE(text.IsEmpty());
        const float lineHeight = fonts_->MeasureText(0, 0, 1024, 768, 0, "The Hall", font).w();
        EXPECT_LE(fonts_->MeasureText(0, 0, box.x(), box.y(), 10, text, font).w(), lineHeight) << text.AsCharPtr();
        checked++;
    }
    rows->Close();
    texts_->OnDeactivate();
    EXPECT_GE(checked, 17);
}

TEST_F(ContentTest, EveryGameRoomSaysHowToPlay) {
    // A player entering a mini-game room reads there how to play it: a text entity shown from
    // the start, the game's goal, which the game writes into its "..._goal" box, or a line
    // drawn into the room's picture (the rooms named here). A text line lies clear of every
    // other thing placed in its room, so no piece of the game covers it or is covered, and over
    // a plain stretch of the room's picture, clear of what the picture draws (a title).
    OpenContent();
    const std::set<std::string> drawnInPicture = {"room_hidden",   "room_soup",     "room_invisible",
                                                  "room_mahjong",  "room_sequence", "room_clock"};
    // Every placed thing of each level: its name and box (left, top, width, height). A box of
    // the whole screen or of no size (a background, an entity without a picture) covers no line.
    std::map<std::string, std::vector<std::pair<std::string, float4>>> placed;
    const RefPtr<Db::Database> game = server_->GetGameDatabase();
    for (const Category& category : Categories()) {
        if (!game->HasTable(category.instanceTable.c_str())) continue;
        RefPtr<Db::Table> table = game->GetTableByName(category.instanceTable.c_str());
        if (!table->HasColumn(Attr::Transform) || !table->HasColumn(Attr::NormalSize)) continue;
        RefPtr<Db::Reader> rows = Read(game, category.instanceTable.c_str());
        for (int32_t row = 0; row < rows->GetNumRows(); row++) {
            rows->SetCurrentRow(row);
            matrix44 transform;
            rows->GetMatrix44(Attr::Transform, transform);
            float4 size;
            rows->GetFloat4(Attr::NormalSize, size);
            if (size.x() <= 0.0f || size.y() <= 0.0f || (size.x() >= 1024.0f && size.y() >= 768.0f)) continue;
            const float4 at = transform.get_position();
            placed[rows->GetString(Attr::Level_).AsCharPtr()].emplace_back(rows->GetString(Attr::Name).AsCharPtr(),
                                                                           float4(at.x(), at.y(), size.x(), size.y()));
        }
        rows->Close();
    }
    const auto overlap = [](const float4& a, const float4& b) {
        return a.x() < b.x() + b.z() && b.x() < a.x() + a.z() && a.y() < b.y() + b.w() && b.y() < a.y() + a.w();
    };

    // The picture of each level's background: the deepest shown decoration at the origin.
    std::map<std::string, std::pair<float, std::string>> backgrounds;
    RefPtr<Db::Reader> decorations = Read(game, "_Instance_Decoration");
    for (int32_t row = 0; row < decorations->GetNumRows(); row++) {
        decorations->SetCurrentRow(row);
        matrix44 transform;
        decorations->GetMatrix44(Attr::Transform, transform);
        const float4 at = transform.get_position();
        if (!decorations->GetBool(Attr::Q2DVisible) || at.x() != 0.0f || at.y() != 0.0f) continue;
        const std::string level = decorations->GetString(Attr::Level_).AsCharPtr();
        if (!backgrounds.count(level) || at.z() < backgrounds[level].first) {
            backgrounds[level] = {at.z(), decorations->GetString(Attr::Q2DGraphics).AsCharPtr()};
        }
    }
    decorations->Close();

    // The shown lines of each level.
    std::map<std::string, std::vector<std::pair<std::string, float4>>> lines;
    RefPtr<Db::Reader> texts = Read(game, "_Instance_Text");
    for (int32_t row = 0; row < texts->GetNumRows(); row++) {
        texts->SetCurrentRow(row);
        if (!texts->GetBool(Attr::Q2DVisible)) continue;
        matrix44 transform;
        texts->GetMatrix44(Attr::Transform, transform);
        float4 size;
        texts->GetFloat4(Attr::NormalSize, size);
        const float4 at = transform.get_position();
        lines[texts->GetString(Attr::Level_).AsCharPtr()].emplace_back(texts->GetString(Attr::Name).AsCharPtr(),
                                                                       float4(at.x(), at.y(), size.x(), size.y()));
    }
    texts->Close();

    int rooms = 0;
    RefPtr<Db::Reader> games = Read(game, "_Instance_MiniGame");
    for (int32_t row = 0; row < games->GetNumRows(); row++) {
        games->SetCurrentRow(row);
        const std::string level = games->GetString(Attr::GameLevel).AsCharPtr();
        SCOPED_TRACE(level);
        rooms++;
        bool hasGoal = false;
        for (const auto& [name, box] : placed[level]) {
            hasGoal = hasGoal || (name.size() > 5 && name.compare(name.size() - 5, 5, "_goal") == 0);
        }
        EXPECT_TRUE(!lines[level].empty() || hasGoal || drawnInPicture.count(level)) << "no line says how to play";
        for (const auto& [line, box] : lines[level]) {
            for (const auto& [name, other] : placed[level]) {
                EXPECT_TRUE(name == line || !overlap(box, other)) << line << " runs into " << name;
            }
            ASSERT_TRUE(backgrounds.count(level));
            const Platform::DecodedImage picture = Texture(backgrounds[level].second);
            ASSERT_GE(picture.width, 1024);
            EXPECT_EQ(Marks(picture, int(box.x()), int(box.y()), int(box.x() + box.z()), int(box.y() + box.w())), 0)
                << line << " lies over something the room's picture draws";
        }
    }
    games->Close();
    EXPECT_GE(rooms, 15);
}

TEST_F(ContentTest, TheStudysSealsLeaveTheDoorsLabelsReadable) {
    // A finished game's seal lies in the lower right corner of its door panel in the study.
    // The panel's label, pale letters on a dark face, must stay clear of it (the panel's rim
    // aside, where the seal may lie on the frame).
    OpenContent();
    struct Box {
        std::string name, graphics;
        float x, y, w, h;
    };
    std::vector<Box> seals, panels;
    RefPtr<Db::Reader> rows = Read(server_->GetGameDatabase(), "_Instance_Decoration");
    for (int32_t row = 0; row < rows->GetNumRows(); row++) {
        rows->SetCurrentRow(row);
        if (rows->GetString(Attr::Level_) != "demo_study") continue;
        matrix44 transform;
        rows->GetMatrix44(Attr::Transform, transform);
        float4 size;
        rows->GetFloat4(Attr::NormalSize, size);
        const Box box{rows->GetString(Attr::Name).AsCharPtr(), rows->GetString(Attr::Q2DGraphics).AsCharPtr(),
                      transform.get_position().x(), transform.get_position().y(), size.x(), size.y()};
        if (box.graphics.empty() || box.w == 0.0f) continue;
        (box.name.rfind("study_mark_", 0) == 0 ? seals : panels).push_back(box);
    }
    rows->Close();
    ASSERT_EQ(seals.size(), 15u);
    constexpr int rim = 8;
    for (const Box& seal : seals) {
        SCOPED_TRACE(seal.name);
        const auto panel = std::find_if(panels.begin(), panels.end(), [&](const Box& p) {
            return p.x <= seal.x && p.y <= seal.y && seal.x + seal.w <= p.x + p.w && seal.y + seal.h <= p.y + p.h;
        });
        ASSERT_NE(panel, panels.end()) << "the seal lies on no door panel";
        const Platform::DecodedImage sealPicture = Texture(seal.graphics);
        const Platform::DecodedImage panelPicture = Texture(panel->graphics);
        const auto pixel = [](const Platform::DecodedImage& image, int x, int y) {
            return &image.bgra[size_t(y * image.bufferWidth + x) * 4];
        };
        int covered = 0;
        for (int y = 0; y < int(seal.h); y++) {
            for (int x = 0; x < int(seal.w); x++) {
                if (pixel(sealPicture, x, y)[3] <= 127) continue;
                const int px = int(seal.x - panel->x) + x, py = int(seal.y - panel->y) + y;
                if (px < rim || py < rim || px >= int(panel->w) - rim || py >= int(panel->h) - rim) continue;
                const uint8_t* bgr = pixel(panelPicture, px, py);
                if (0.11f * bgr[0] + 0.59f * bgr[1] + 0.3f * bgr[2] > 150.0f) covered++;
            }
        }
        EXPECT_EQ(covered, 0) << "the seal covers part of the label of " << panel->graphics;
    }
}

TEST_F(ContentTest, TheListRoomsWinPanelsLeaveTheirListsReadable) {
    // The curio room's and the garden's lists of things to find stay in view, ticked off, when
    // the room's win panel shows.
    OpenContent();
    const char* const rooms[][2] = {{"room_hidden", "hidden_prize"}, {"room_invisible", "invisible_done"}};
    for (const auto& room : rooms) {
        SCOPED_TRACE(room[0]);
        const std::map<std::string, float4> boxes = DecorationBoxes(room[0]);
        ASSERT_TRUE(boxes.count(room[1]));
        const float4 win = boxes.at(room[1]);
        int entries = 0;
        for (const auto& [name, box] : boxes) {
            if (name.rfind("list_", 0) != 0) continue;
            entries++;
            const bool apart = box.x() + box.z() <= win.x() || win.x() + win.z() <= box.x() || box.y() + box.w() <= win.y() ||
                               win.y() + win.w() <= box.y();
            EXPECT_TRUE(apart) << room[1] << " covers " << name;
        }
        EXPECT_GE(entries, 6);
    }
}

TEST_F(ContentTest, TheGardenHasABarOfItsOwnWhereThePartsBarStands) {
    // The garden's game puts the play screen's parts bar away (and the room keeps it away once
    // won): a bar of the garden's own stands in its place, every other room having one there,
    // and holds the garden's list.
    OpenContent();
    float4 parts;
    ASSERT_TRUE(PartsBar(parts));
    const std::map<std::string, float4> boxes = DecorationBoxes("room_invisible");
    ASSERT_TRUE(boxes.count("garden_bar"));
    const float4 bar = boxes.at("garden_bar");
    EXPECT_EQ(bar, parts);
    int entries = 0;
    for (const auto& [name, box] : boxes) {
        if (name.rfind("list_", 0) != 0) continue;
        entries++;
        EXPECT_TRUE(bar.x() <= box.x() && bar.y() <= box.y() && box.x() + box.z() <= bar.x() + bar.z() &&
                    box.y() + box.w() <= bar.y() + bar.w())
            << name << " lies outside the bar";
    }
    EXPECT_EQ(entries, 6);
}

TEST_F(ContentTest, InvisibleItemsTakeAClickAtTheirCentre) {
    // The garden's radar and its hint lead the player to an invisible item's centre: a click
    // there must find it, so the item's click mask (when it has one) is opaque there.
    OpenContent();
    int checked = 0;
    RefPtr<Db::Reader> rows = Read(server_->GetGameDatabase(), "_Instance_HOItem");
    for (int32_t row = 0; row < rows->GetNumRows(); row++) {
        rows->SetCurrentRow(row);
        if (rows->GetString(Attr::Level_) != "room_invisible") continue;
        checked++;
        const std::string mask = rows->GetString(Attr::Q2DInputClickMask).AsCharPtr();
        if (mask.empty()) continue;
        SCOPED_TRACE(rows->GetString(Attr::Name).AsCharPtr());
        float4 size;
        rows->GetFloat4(Attr::NormalSize, size);
        RefPtr<IO::Stream> stream = ioServer_->CreateStream(IO::URI(("textures:" + mask + ".jpg").c_str()));
        stream->SetAccessMode(IO::Stream::ReadAccess);
        ASSERT_TRUE(stream->Open());
        std::vector<uint8_t> bytes(size_t(stream->GetSize()));
        stream->Read(bytes.data(), IO::Stream::Size(bytes.size()));
        stream->Close();
        Platform::DecodedImage image;
        std::string error;
        ASSERT_TRUE(Platform::DecodeImage(bytes.data(), bytes.size(), image, error)) << error;
        const int x = int(size.x() / 2.0f), y = int(size.y() / 2.0f);
        EXPECT_GT(int(image.bgra[size_t(y * image.bufferWidth + x) * 4 + 3]), 127) << mask << " is clear at its centre";
    }
    rows->Close();
    EXPECT_EQ(checked, 3);
}

TEST_F(ContentTest, ConfigurationNamesRealFontsAndTheStartLevel) {
    OpenContent();
    RefPtr<ConfigManager> config = ConfigManager::Create();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(config->Load(String()));
    testing::internal::GetCapturedStdout();
    RefPtr<FontManager> fonts = FontManager::Create();
    const char* const fontKeys[][2] = {
        {"default", "fontname"},   {"default", "fontname_Cinematic"},   {"default", "buttonfont"},
        {"default", "welcome_font"}, {"default", "change_player_font"}, {"switchspot", "text_font"},
        {"inventory", "tooltip_font"},
    };
    // Each configured font, and "default" (the font of texts that name none), has glyphs.
    std::vector<String> names = {"default"};
    for (const auto& key : fontKeys) {
        ASSERT_TRUE(config->HasAttr(key[0], key[1])) << key[1];
        names.push_back(config->GetString(key[0], key[1]));
    }
    for (const String& name : names) {
        SCOPED_TRACE(name.AsCharPtr());
        EXPECT_GT(fonts->MeasureText(0, 0, 1024, 768, 0, "The Hall", name).z(), 0.0f);
    }
    // The start level is a level of the game database.
    ASSERT_TRUE(config->HasAttr("default", "start_level"));
    const String start = config->GetString("default", "start_level");
    RefPtr<Db::Reader> levels = Read(server_->GetGameDatabase(), "_Instance_Levels");
    RefPtr<Db::Table> table = server_->GetGameDatabase()->GetTableByName("_Instance_Levels");
    bool found = false;
    for (int32_t row = 0; row < levels->GetNumRows(); row++) {
        levels->SetCurrentRow(row);
        // A level row is keyed by its Id; a Name column, where there is one, names it too.
        found = found || levels->GetString(Attr::Id) == start ||
                (table->HasColumn(Attr::Name) && levels->GetString(Attr::Name) == start);
    }
    levels->Close();
    EXPECT_TRUE(found) << start.AsCharPtr();
}

}  // namespace

// A UIRenderer that keeps the full record list of its last flush.
class KeptRecords : public CoreUI::UIRenderer {
public:
    Array<CoreUI::UIRenderData> records;

protected:
    void Send(const RefPtr<Messaging::Message>& msg) override {
        if (msg->CheckId(CoreUI::RenderUIElements::Id)) {
            records = static_cast<CoreUI::RenderUIElements*>(msg.Get())->records;
        }
    }
};

TEST_F(ContentTest, MainMenuLayoutGivesTheMenuItsWindowsElementsAndAtlasPictures) {
    RefPtr<KeptRecords> renderer(new KeptRecords);
    RefPtr<CoreUI::UIManager> manager = CoreUI::UIManager::Create();
    manager->Open();
    Array<RefPtr<CoreUI::Window>> windows = manager->LoadLayout("mainmenu.xml", true);
    ASSERT_EQ(windows.Size(), 2);
    EXPECT_EQ(windows[0]->GetTitle(), "menu");
    EXPECT_EQ(windows[1]->GetTitle(), "exit");
    const RefPtr<CoreUI::Canvas>& menu = windows[0]->GetCanvas();
    const RefPtr<CoreUI::Canvas>& exit = windows[1]->GetCanvas();
    // The ids the main menu looks up, with the class each must have.
    struct Wanted {
        const RefPtr<CoreUI::Canvas>* canvas;
        const char* id;
        const Rtti* type;
    };
    const Wanted wanted[] = {
        {&menu, "play", &CoreUI::Button::RTTI},          {&menu, "resume", &CoreUI::Button::RTTI},
        {&menu, "options", &CoreUI::Button::RTTI},       {&menu, "credits", &CoreUI::Button::RTTI},
        {&menu, "exit", &CoreUI::Button::RTTI},          {&menu, "change_profile_button", &CoreUI::Button::RTTI},
        {&menu, "welcome_player", &CoreUI::Text::RTTI},  {&menu, "lantern", &CoreUI::AnimatedLabel::RTTI},
        {&menu, "star_sparkle", &CoreUI::ParticleElement::RTTI}, {&menu, "menu_talker", &CoreUI::VideoElement::RTTI},
        {&menu, "rotate_1", &CoreUI::Label::RTTI},       {&menu, "are_you_sure", &CoreUI::EQuad::RTTI},
        {&menu, "start_yes", &CoreUI::Button::RTTI},     {&menu, "start_no", &CoreUI::Button::RTTI},
        {&exit, "yes", &CoreUI::Button::RTTI},           {&exit, "no", &CoreUI::Button::RTTI},
    };
    for (const Wanted& w : wanted) {
        RefPtr<CoreUI::Element> element = (*w.canvas)->FindChildById(w.id);
        ASSERT_TRUE(element.IsValid()) << w.id;
        EXPECT_TRUE(element->IsA(*w.type)) << w.id;
    }
    windows[1]->Hide();
    manager->Update();
    manager->Render();
    renderer->Flush();
    // Every visible button draws its normal look from the atlas.
    int buttons = 0;
    for (int32_t i = 0; i < menu->GetChildren().Size(); i++) {
        RefPtr<CoreUI::Element> child = menu->GetChildren()[i];
        if (!child->IsA(CoreUI::Button::RTTI) || !child->IsVisible()) continue;
        bool found = false;
        for (int32_t r = 0; r < renderer->records.Size(); r++) {
            const CoreUI::UIRenderData& record = renderer->records[r];
            if (record.id != child->GetRenderId()) continue;
            found = true;
            EXPECT_EQ(record.texture, "ui/mainmenu") << child->GetId().AsCharPtr();
            EXPECT_FLOAT_EQ(record.cornerUV[0].x(), child.Cast<CoreUI::Button>()->GetStateUV(0).x());
        }
        EXPECT_TRUE(found) << child->GetId().AsCharPtr();
        buttons++;
    }
    EXPECT_EQ(buttons, 5);
    EXPECT_TRUE(std::filesystem::exists(std::string(std::getenv("VANTRIS_CONTENT_HOME")) +
                                        "/export_win32/textures/ui/mainmenu.jpg"));
    manager->Close();
}

TEST_F(ContentTest, ScreenLayoutsHoldTheElementsTheirScreensUse) {
    RefPtr<KeptRecords> renderer(new KeptRecords);
    RefPtr<CoreUI::UIManager> manager = CoreUI::UIManager::Create();
    manager->Open();
    const struct {
        const char* file;
        std::vector<const char*> ids;
    } layouts[] = {
        {"options.xml",
         {"music_slide", "sound_slide", "ambient_slide", "music_round", "sound_round", "ambient_round", "music_rect",
          "sound_rect", "ambient_rect", "cursor_rect", "cursor_ok", "fullscreen_rect", "fullscreen_ok", "fullscreen",
          "resolution_error_background", "resolution_error_text_background", "easy_mode_rect", "hard_mode_rect",
          "easy_mode_choose", "hard_mode_choose", "ok", "cancel"}},
        {"escape.xml", {"back", "options", "quit"}},
        {"credits.xml", {"rect", "pressanykey", "line_1", "line_6"}},
        {"choose_player.xml",
         {"nickname_1", "nickname_6", "nickname_1_text", "nickname_6_text", "cursor", "highlight", "new", "delete", "ok",
          "cancel", "frame_are_you_sure", "are_you_sure", "are_you_sure_text", "delete_yes", "delete_no", "cant_delete",
          "cant_delete_text", "cant_delete_ok", "already_background", "already_text"}},
    };
    for (const auto& layout : layouts) {
        Array<RefPtr<CoreUI::Window>> windows = manager->LoadLayout(layout.file, true);
        ASSERT_EQ(windows.Size(), 1) << layout.file;
        EXPECT_EQ(windows[0]->GetTexture(), "ui/overlays") << layout.file;
        for (const char* id : layout.ids) {
            EXPECT_TRUE(windows[0]->GetCanvas()->FindChildById(id).IsValid()) << layout.file << " " << id;
        }
        windows[0]->Detach();
    }
    EXPECT_TRUE(std::filesystem::exists(std::string(std::getenv("VANTRIS_CONTENT_HOME")) +
                                        "/export_win32/textures/ui/overlays.jpg"));
    manager->Close();
}
