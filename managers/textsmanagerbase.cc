/*
 * Loads every displayable text, with its window type and font, from a workbook into three
 * Guid-keyed sorted maps, and reads the localisation name from the static database. OnActivate
 * runs LoadTexts, which goes through LoadTextTable, and then LoadLocalisation; OnDeactivate clears
 * only the texts map. Every lookup goes through FindFirst, which walks back from whatever index
 * the map finds to the earliest pair with that key. So a duplicated id answers with its first
 * stored row. GetText falls back to a fixed not-found string, and the window-type and font lookups
 * fall back to an empty string.
 */
#include "managers/textsmanagerbase.h"

#include "db/attr/attributes.h"
#include "db/database.h"
#include "db/dbserver.h"
#include "db/reader.h"
#include "foundation/core/debug.h"
#include "io/excelxmlreader.h"
#include "io/ioserver.h"
#include "io/uri.h"

VANTRIS_IMPLEMENT_CLASS(TextsManagerBase, "TMA1", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(TextsManagerBase)

namespace {

// Walks the string to its terminating zero and counts each byte equal to c; LoadTextTable uses the
// count to keep only ids with four hyphens, as in the 8-4-4-4-12 UUID text form.
int32_t CountChar(const String& text, char c) {
    int32_t count = 0;
    for (const char* p = text.AsCharPtr(); *p; p++) {
        if (*p == c) count++;
    }
    return count;
}

}  // namespace

// GetText hands out a reference to notFoundText, so this string must live as long as the manager
// does.
TextsManagerBase::TextsManagerBase() : notFoundText("!TEXT ID NOT FOUND!") { VANTRIS_CONSTRUCT_SINGLETON }

TextsManagerBase::~TextsManagerBase() { VANTRIS_DESTRUCT_SINGLETON }

void TextsManagerBase::OnActivate() {
    // The base manager activates first; the texts then load before the localisation, and neither
    // load reports a missing source.
    Game::Manager::OnActivate();
    LoadTexts();
    LoadLocalisation();
}

void TextsManagerBase::OnDeactivate() {
    UnloadTexts();
    Game::Manager::OnDeactivate();
}

void TextsManagerBase::LoadTexts() { LoadTextTable("texts.xml"); }

void TextsManagerBase::LoadTextTable(const String& fileName) {
    // For example, "texts.xml" becomes "export:texts.xml".
    const String location = String("export:") + fileName;
    const IO::URI uri(location);
    IO::IoServer* ioServer = IO::IoServer::Instance();
    // Without an IO server or the file, nothing is added and no warning is given; the maps keep
    // whatever earlier loads put there.
    if (!ioServer || !ioServer->FileExists(uri)) return;

    RefPtr<IO::Stream> stream = ioServer->CreateStream(uri);
    if (!stream) return;
    RefPtr<IO::ExcelXmlReader> reader = IO::ExcelXmlReader::Create();
    reader->SetStream(stream);
    // Not XML or not a workbook ends the program inside Open; a stream that cannot be
    // opened, or a workbook without worksheets, gives false.
    if (!reader->Open()) return;

    const char* file = location.AsCharPtr();
    // Every worksheet is read the same way, so ids from all sheets land in the same maps, in sheet
    // order.
    for (int32_t table = 0; table < reader->GetNumTables(); table++) {
        // A sheet without rows holds no texts; one whose header lacks a required column
        // would give rows that cannot be keyed or shown.
        if (reader->GetNumRows(table) == 0) continue;
        // FindColumnIndex answers -1 for a column the header row lacks, and the test below relies
        // on that.
        const int32_t idColumn = reader->FindColumnIndex("id", table);
        const int32_t textColumn = reader->FindColumnIndex("text", table);
        if (idColumn == -1 || textColumn == -1) {
            Warning("TextsManager: worksheet '%s' of '%s' has no \"%s\" column, skipped!\n",
                    reader->GetTableName(table).AsCharPtr(), file, idColumn == -1 ? "id" : "text");
            continue;
        }
        const int32_t windowTypeColumn = reader->FindColumnIndex("WindowType", table);
        const int32_t fontColumn = reader->FindColumnIndex("font", table);

        // Row 0 is the header, so data starts at 1; the warnings print row + 1, so index 1 is
        // reported as row 2.
        for (int32_t row = 1; row < reader->GetNumRows(table); row++) {
            const String id = reader->GetElement(row, idColumn, table);
            // Blank ids, and any id without exactly four hyphens, are skipped without a warning;
            // only the rest reach the UUID parse.
            if (id.IsEmpty() || CountChar(id, '-') != 4) continue;
            const Guid guid = Guid::FromString(id);
            // FromString gives nil for malformed text; only the nil UUID's own text may.
            if (!guid.IsValid() && id != Guid().AsString()) {
                Warning("TextsManager: '%s', worksheet '%s', row %d: id '%s' is not a valid UUID, row skipped!\n",
                        file, reader->GetTableName(table).AsCharPtr(), row + 1, id.AsCharPtr());
                continue;
            }
            // An absent column reads as an empty text.
            windowTypes.Add(guid, reader->GetElement(row, windowTypeColumn, table));
            fonts.Add(guid, reader->GetElement(row, fontColumn, table));
            const String text = reader->GetElement(row, textColumn, table);
            // An empty text is not stored, so GetText for that id answers from a later row that
            // has text, or with notFoundText.
            if (!text.IsEmpty()) texts.Add(guid, text);
        }
    }
    reader->Close();
}

void TextsManagerBase::UnloadTexts() { texts.Clear(); }

void TextsManagerBase::LoadLocalisation() {
    Db::DbServer* dbServer = Db::DbServer::Instance();
    // Without a static database or the table, the localisation keeps its earlier value.
    if (!dbServer || !dbServer->HasStaticDatabase()) return;
    const RefPtr<Db::Database>& database = dbServer->GetStaticDatabase();
    if (!database->HasTable(SystemVariablesTable)) return;
    RefPtr<Db::Reader> reader = Db::Reader::Create();
    reader->SetDatabase(database);
    reader->SetTableName(SystemVariablesTable);
    if (!reader->Open()) return;
    for (int32_t row = 0; row < reader->GetNumRows(); row++) {
        // The row must be selected before GetString reads from it; each row overwrites the value
        // the previous row left.
        reader->SetCurrentRow(row);
        localisation = reader->GetString(Attr::VariableValue);
    }
    reader->Close();
}

int32_t TextsManagerBase::FindFirst(const SortedMap<Guid, String>& map, const Guid& id) {
    // FindIndex may land on any of several equal keys, or give -1, which the loop leaves alone;
    // for keys A, B, B, B and a hit at 3, the loop walks back to 1.
    int32_t index = map.FindIndex(id);
    // Equal keys sit in the order they were added.
    while (index > 0 && map.KeyAtIndex(index - 1) == id) index--;
    return index;
}

const String& TextsManagerBase::GetText(const Guid& id) const {
    const int32_t index = FindFirst(texts, id);
    return index == -1 ? notFoundText : texts.ValueAtIndex(index);
}

String TextsManagerBase::GetNotFoundText() const { return notFoundText; }

String TextsManagerBase::GetTextWindowType(const Guid& id) const {
    const int32_t index = FindFirst(windowTypes, id);
    // The window-type and font lookups both return a copy, which is empty for an unknown id.
    return index == -1 ? String() : windowTypes.ValueAtIndex(index);
}

String TextsManagerBase::GetTextFont(const Guid& id) const {
    const int32_t index = FindFirst(fonts, id);
    return index == -1 ? String() : fonts.ValueAtIndex(index);
}

String TextsManagerBase::GetLocalisation() {
    // Only a to z: a UTF-8 name's leading byte stays as it is, whatever the C locale.
    if (!localisation.IsEmpty() && localisation.AsCharPtr()[0] >= 'a' && localisation.AsCharPtr()[0] <= 'z') {
        // For example, "english" becomes "English"; the stored value itself changes, so later
        // calls find it already upper-cased.
        localisation.FirstCharToUpper();
    }
    return localisation;
}
