// TextsManagerBase: every displayable text of the game by its Guid, with the message-window
// type and the font name that go with it, loaded from the workbook "export:texts.xml" when
// the manager is activated; and the game's localisation name from the static database.
// Scripts and scene properties reach it as the "TextsManager" partner (Script::TextsPartner).
//
// A Guid held by several rows keeps all of them; every lookup answers with the first row
// (in worksheet and row order) that stored a value for it. Rows without a text store no
// text, so GetText may answer from a later row than GetTextFont.
#pragma once

#include "foundation/core/singleton.h"
#include "foundation/util/guid.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/manager.h"
#include "script/partners/textspartner.h"

class TextsManagerBase : public Game::Manager, public Script::TextsPartner {
    VANTRIS_DECLARE_CLASS(TextsManagerBase)
    VANTRIS_DECLARE_SINGLETON(TextsManagerBase)
public:
    /// Table of the static database whose column VariableValue holds the localisation.
    static constexpr const char* SystemVariablesTable = "_System_Variables";

    TextsManagerBase();
    ~TextsManagerBase() override;

    /// Loads the texts table, then the localisation.
    void OnActivate() override;
    /// Drops the texts; window types and fonts stay until the manager goes away.
    void OnDeactivate() override;

    /// Loads "texts.xml".
    virtual void LoadTexts();
    /// Adds the rows of "export:" + fileName to the maps (nothing is cleared first). A
    /// missing file adds nothing, silently; a file that is not a workbook is fatal.
    void LoadTextTable(const String& fileName);
    /// Empties the texts.
    void UnloadTexts();

    /// The value of the last row of "_System_Variables"; keeps the old value when the table
    /// is absent or has no rows.
    void LoadLocalisation() override;
    /// The text of the id, or the not-found text. Valid until the maps change.
    const String& GetText(const Guid& id) const override;
    /// "!TEXT ID NOT FOUND!".
    String GetNotFoundText() const override;
    /// The message-window type of the id; empty when there is none.
    String GetTextWindowType(const Guid& id) const;
    /// The font name of the id; empty when there is none.
    String GetTextFont(const Guid& id) const override;
    /// Upper-cases the first letter (a to z) of the stored localisation, then gives a copy.
    String GetLocalisation() override;

private:
    /// Index of the first pair with the key, or -1.
    static int32_t FindFirst(const SortedMap<Guid, String>& map, const Guid& id);

    String localisation;
    String notFoundText;
    SortedMap<Guid, String> texts;
    SortedMap<Guid, String> windowTypes;
    SortedMap<Guid, String> fonts;
};

VANTRIS_REGISTER_CLASS(TextsManagerBase);
