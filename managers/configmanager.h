// ConfigManager: the game's tunable settings (fonts, colours, sound and particle names,
// screen size, mini-game parameters, the start level), read once at activation from
// "root:export/config.xml" into named sections of named, typed values. Callers ask HasAttr
// first and keep their own default when a value is absent; without the file every caller
// runs on its defaults. At activation it hands the single-font settings of section
// "default" to the font server and to the font manager.
#pragma once

#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/variant.h"
#include "game/configmanagerbase.h"

namespace IO {
class XmlReader;
}

class ConfigManager : public ConfigManagerBase {
    VANTRIS_DECLARE_CLASS(ConfigManager)
    VANTRIS_DECLARE_SINGLETON(ConfigManager)
public:
    ConfigManager();
    ~ConfigManager() override;

    /// Loads the default file, then passes "auto_slice_text" and "just_one_font" of
    /// section "default" on to the font server and the font manager.
    void OnActivate() override;

    /// Adds the sections of the file to the tables (nothing is cleared first). An empty
    /// path means "root:export/config.xml". False, silently, when the file does not exist;
    /// a file that cannot be read or holds an unknown type name ends the program.
    bool Load(const String& path) override;
    /// Nothing writes the tables back to a file: always false.
    bool Save() override;
    bool IsLoaded() const override;
    bool HasAttr(const String& section, const String& attr) const override;
    bool HasSection(const String& section) const override;
    void SetString(const String& section, const String& attr, const String& value,
                   const String& sectionType) override;
    void SetInt(const String& section, const String& attr, int32_t value, const String& sectionType) override;
    void SetFloat(const String& section, const String& attr, float value, const String& sectionType) override;
    void SetBool(const String& section, const String& attr, bool value, const String& sectionType) override;
    void SetFloat4(const String& section, const String& attr, const float4& value,
                   const String& sectionType) override;
    // The stored value. An absent entry, or one of another type, answers as the base
    // class does ("TODO", 0, 0.0, true, zeros): getters never convert.
    String GetString(const String& section, const String& attr) const override;
    int32_t GetInt(const String& section, const String& attr) const override;
    float GetFloat(const String& section, const String& attr) const override;
    bool GetBool(const String& section, const String& attr) const override;
    float4 GetFloat4(const String& section, const String& attr) const override;

    /// Section titles in the order the sections were created, with their "type" texts.
    const Array<String>& GetSectionTitles() const { return sectionTitles; }
    const Array<String>& GetSectionTypes() const { return sectionTypes; }

    /// The value of the attribute, or null. Of equal titles in one section the one added
    /// last answers, so a later line of the file overrides an earlier one. One look-up
    /// for callers that would ask HasAttr and then a getter.
    const Variant* Find(const String& section, const String& attr) const;

private:
    using Section = SortedMap<String, Variant>;

    /// Replaces the attribute's value, or adds it (creating the section when needed).
    void Set(const String& section, const String& attr, const Variant& value, const String& sectionType);
    /// Adds the pair to the section, creating the section when it does not exist yet.
    void Add(const String& section, const String& attr, const Variant& value, const String& sectionType);
    /// The value of one "attrName" element at the reader's cursor.
    static Variant ReadValue(const IO::XmlReader& reader);

    // isLoaded (inherited) becomes true with the first successful Load.
    SortedMap<String, Section> sections;
    Array<String> sectionTitles;
    Array<String> sectionTypes;
};

VANTRIS_REGISTER_CLASS(ConfigManager);
