/*
 * Reads an XML file of sections, each holding typed attributes, into an in-memory collection of
 * sections and answers typed lookups from it. OnActivate loads the default file and hands two
 * "default" settings to the font server and font manager. Load walks the section nodes and their
 * attribute nodes, adding each value through Add, which creates a section on first use and records
 * its title and type in two parallel arrays. Lookups and Set act on the last of equal attribute
 * titles, and the typed getters fall back to the base class when the attribute is missing or holds
 * another type.
 */
#include "managers/configmanager.h"

#include "foundation/core/debug.h"
#include "io/ioserver.h"
#include "io/uri.h"
#include "io/xmlreader.h"
#include "managers/fontmanager.h"
#include "uirender/fontserver.h"

VANTRIS_IMPLEMENT_CLASS(ConfigManager, "CONF", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(ConfigManager)

ConfigManager::ConfigManager() { VANTRIS_CONSTRUCT_SINGLETON }

ConfigManager::~ConfigManager() { VANTRIS_DESTRUCT_SINGLETON }

// Load's result is not checked: when the file is missing nothing is read and the font settings
// below are only applied if sections already hold them. Each setting is dropped when its server or
// manager does not exist yet.
void ConfigManager::OnActivate() {
    ConfigManagerBase::OnActivate();
    Load(String());
    if (HasSection("default") && HasAttr("default", "auto_slice_text")) {
        if (QuarvelText::FontServer::HasInstance())
            QuarvelText::FontServer::Instance()->SetAutoSlice(GetBool("default", "auto_slice_text"));
    }
    if (HasSection("default") && HasAttr("default", "just_one_font")) {
        const String fontName = GetString("default", "just_one_font");
        if (QuarvelText::FontServer::HasInstance()) QuarvelText::FontServer::Instance()->SetOneFontName(fontName);
        if (FontManager::HasInstance()) FontManager::Instance()->SetSingleFontName(fontName);
    }
}

// Values are always added, never replaced, so loading a file twice keeps both copies of each
// attribute and lookups answer with the later one. Without an IO server or with no file, false is
// returned and isLoaded keeps its previous value.
bool ConfigManager::Load(const String& configPath) {
    String path = configPath;
    // An empty path means "config.xml" in the root path: a root of "/game" gives
    // "/game/config.xml".
    if (path.IsEmpty()) path.Format("%s/%s.xml", GetRootPath().AsCharPtr(), "config");
    Print("Loading config \n");

    const IO::URI uri(path);
    IO::IoServer* ioServer = IO::IoServer::Instance();
    if (!ioServer || !ioServer->FileExists(uri)) return false;

    RefPtr<IO::XmlReader> reader = IO::XmlReader::Create();
    reader->SetStream(ioServer->CreateStream(uri));
    // Text that is not well-formed XML ends the program inside Open.
    if (!reader->Open()) Error("Could not open %s!", path.AsCharPtr());

    reader->SetToNode("/Config");
    // A section with no attrName children never reaches Add, so its title and type are not
    // recorded at all.
    if (reader->SetToFirstChild("section")) do {
        const String title = reader->GetString("title");
        // Only the first occurrence of a section title keeps its type; Add ignores the type when
        // the section already exists.
        const String type = reader->GetOptString("type", String());
        if (reader->SetToFirstChild("attrName")) do {
            const String attr = reader->GetString("title");
            Add(title, attr, ReadValue(*reader), type);
        } while (reader->SetToNextChild("attrName"));
    } while (reader->SetToNextChild("section"));
    reader->Close();

    // Set only once every section has been read.
    isLoaded = true;
    return true;
}

// The attribute's value is read according to the node's own "type" attribute.
Variant ConfigManager::ReadValue(const IO::XmlReader& reader) {
    const String typeName = reader.GetString("type");
    if (typeName == "void") Error("Variant Type Void!");
    if (typeName == "object") Error("Variant Type not supported by userprofile!");
    // Fatal for every other unknown name (names are matched exactly, "Int" is unknown).
    switch (Variant::StringToType(typeName)) {
        case Variant::Int:
            return Variant(reader.GetInt("value"));
        case Variant::Float:
            return Variant(reader.GetFloat("value"));
        case Variant::Bool:
            // Anything but the six words is fatal.
            return Variant(reader.GetString("value").AsBool());
        case Variant::Float4:
            // Three numbers give (x, y, z, 0), missing ones read as 0.
            return Variant(reader.GetString("value").AsFloat4());
        case Variant::String:
            return Variant(reader.GetString("value"));
        default:
            // Matrices, blobs, Guids and arrays are present without a value.
            return Variant();
    }
}

// Nothing is written; the result is always false, so changes made through Set last only while the
// program runs.
bool ConfigManager::Save() { return false; }

bool ConfigManager::IsLoaded() const { return isLoaded; }

bool ConfigManager::HasSection(const String& section) const { return sections.Contains(section); }

bool ConfigManager::HasAttr(const String& section, const String& attr) const {
    const int32_t index = sections.FindIndex(section);
    return index != -1 && sections.ValueAtIndex(index).Contains(attr);
}

// The pointer leads into the stored section; callers here copy the value straight away.
const Variant* ConfigManager::Find(const String& section, const String& attr) const {
    const int32_t sectionIndex = sections.FindIndex(section);
    if (sectionIndex == -1) return nullptr;
    const Section& values = sections.ValueAtIndex(sectionIndex);
    int32_t index = values.FindIndex(attr);
    if (index == -1) return nullptr;
    // Equal titles sit side by side in the order they were added.
    while (index + 1 < values.Size() && values.KeyAtIndex(index + 1) == attr) index++;
    return &values.ValueAtIndex(index);
}

// An existing section takes the attribute even when its title is already there, which creates a
// duplicate. A new section gets its title and type appended together, so both arrays share its
// index.
void ConfigManager::Add(const String& section, const String& attr, const Variant& value, const String& sectionType) {
    const int32_t index = sections.FindIndex(section);
    if (index != -1) {
        sections.ValueAtIndex(index).Add(attr, value);
        return;
    }
    Section values;
    values.Add(attr, value);
    sections.Add(section, values);
    sectionTitles.Append(section);
    sectionTypes.Append(sectionType);
}

// When the section exists but the attribute does not, Add appends it and the given section type is
// ignored.
void ConfigManager::Set(const String& section, const String& attr, const Variant& value, const String& sectionType) {
    const int32_t sectionIndex = sections.FindIndex(section);
    if (sectionIndex != -1) {
        Section& values = sections.ValueAtIndex(sectionIndex);
        int32_t index = values.FindIndex(attr);
        if (index != -1) {
            // The pair a lookup answers with: the last of equal titles.
            while (index + 1 < values.Size() && values.KeyAtIndex(index + 1) == attr) index++;
            values.ValueAtIndex(index) = value;
            return;
        }
    }
    Add(section, attr, value, sectionType);
}

void ConfigManager::SetString(const String& section, const String& attr, const String& value,
                              const String& sectionType) {
    Set(section, attr, Variant(value), sectionType);
}

void ConfigManager::SetInt(const String& section, const String& attr, int32_t value, const String& sectionType) {
    Set(section, attr, Variant(value), sectionType);
}

void ConfigManager::SetFloat(const String& section, const String& attr, float value, const String& sectionType) {
    Set(section, attr, Variant(value), sectionType);
}

void ConfigManager::SetBool(const String& section, const String& attr, bool value, const String& sectionType) {
    Set(section, attr, Variant(value), sectionType);
}

void ConfigManager::SetFloat4(const String& section, const String& attr, const float4& value,
                              const String& sectionType) {
    Set(section, attr, Variant(value), sectionType);
}

// A stored value of another type is not converted: the base class answers instead.
String ConfigManager::GetString(const String& section, const String& attr) const {
    const Variant* value = Find(section, attr);
    if (!value || value->GetType() != Variant::String) return ConfigManagerBase::GetString(section, attr);
    return value->GetString();
}

int32_t ConfigManager::GetInt(const String& section, const String& attr) const {
    const Variant* value = Find(section, attr);
    if (!value || value->GetType() != Variant::Int) return ConfigManagerBase::GetInt(section, attr);
    return value->GetInt();
}

// For example, "volume" stored as an Int makes GetFloat return the base class's value, not the
// number.
float ConfigManager::GetFloat(const String& section, const String& attr) const {
    const Variant* value = Find(section, attr);
    if (!value || value->GetType() != Variant::Float) return ConfigManagerBase::GetFloat(section, attr);
    return value->GetFloat();
}

bool ConfigManager::GetBool(const String& section, const String& attr) const {
    const Variant* value = Find(section, attr);
    if (!value || value->GetType() != Variant::Bool) return ConfigManagerBase::GetBool(section, attr);
    return value->GetBool();
}

float4 ConfigManager::GetFloat4(const String& section, const String& attr) const {
    const Variant* value = Find(section, attr);
    if (!value || value->GetType() != Variant::Float4) return ConfigManagerBase::GetFloat4(section, attr);
    return value->GetFloat4();
}
