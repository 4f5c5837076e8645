// A small content home for tests of the world life cycle, made with the sqlite3 tool: the
// static database with one category "Item", the game database with the levels menu_final,
// credits, A (items a1, a2) and B (item b1), and a blueprints file.
#pragma once

#include <filesystem>
#include <string>

#include "tests/db/dbfixture.h"
#include "tests/support/files.h"

namespace WorldContent {

/// The "_Categories" table that starts every static database, without rows.
inline const std::string CategoriesTableSql =
    "CREATE TABLE _Categories (CategoryName TEXT, IsVirtualCategory INTEGER, IsSpecialCategory INTEGER,"
    " CategoryTemplateTable TEXT, CategoryInstanceTable TEXT);";

/// The script tables, which the script system reads when it starts (empty here).
inline const std::string ScriptTablesSql =
    "CREATE TABLE _Scripts_Conditions (ConditionBlockGUID BLOB, ConditionGUID BLOB PRIMARY KEY, ConditionType TEXT,"
    " ConditionContent TEXT);"
    "CREATE TABLE _Scripts_Statements (StatementBlockGUID BLOB, StatementGUID BLOB PRIMARY KEY, StatementType TEXT,"
    " StatementContent TEXT);";

inline const std::string StaticSql =
    CategoriesTableSql + "INSERT INTO _Categories VALUES ('Item', 0, 0, '', '_Instance_Item');" + ScriptTablesSql;

inline const char* const GameSql =
    "CREATE TABLE _Instance_Levels (Id TEXT PRIMARY KEY, _Layers TEXT);"
    "INSERT INTO _Instance_Levels VALUES ('menu_final', ''), ('credits', ''), ('A', ''), ('B', '');"
    "CREATE TABLE _Instance_Item (Guid BLOB PRIMARY KEY, _Level TEXT, Id TEXT, Name TEXT);"
    "INSERT INTO _Instance_Item VALUES (randomblob(16), 'menu_final', 'menu', 'Menu'),"
    " (randomblob(16), 'A', 'a1', 'Apple'), (randomblob(16), 'A', 'a2', 'Acorn'),"
    " (randomblob(16), 'B', 'b1', 'Bell');";

/// Entities of "Item" get the properties listed (class names), none by default.
inline std::string Blueprints(const std::string& itemProperties = std::string()) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BluePrints>\n  <Entity type=\"Item\" cppclass=\"Entity\">\n";
    if (!itemProperties.empty()) xml += "    <Property type=\"" + itemProperties + "\"/>\n";
    return xml + "  </Entity>\n</BluePrints>\n";
}

/// Writes the content under `home` in the layout the standard assigns expect.
inline void Make(const std::string& home, const std::string& blueprints = Blueprints()) {
    std::filesystem::create_directories(home + "/export/db");
    DbTest::Sqlite(home + "/export/db/static.db4", StaticSql);
    DbTest::Sqlite(home + "/export/db/game.db4", GameSql);
    TestSupport::WriteBytes(home + "/export_win32/system/blueprints.xml", blueprints);
    // The shader list and effects of the demo content: a game that opens its display
    // loads them at set-up.
    const std::filesystem::path shaders = TestSupport::DataDir() / "../../content/render/shaders";
    std::filesystem::create_directories(home + "/export_win32/system/shaders");
    for (const auto& entry : std::filesystem::directory_iterator(shaders))
        std::filesystem::copy_file(entry.path(), home + "/export_win32/system/shaders/" + entry.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace WorldContent
