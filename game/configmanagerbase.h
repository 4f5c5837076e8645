// ConfigManagerBase: the typed configuration interface (sections of named attributes) that
// the configuration manager implements. The base answers every question with a fixed
// value, so code written against it runs without a configuration file.
// Not a registered class: its type record is that of Game::Manager.
#pragma once

#include "foundation/math/float4.h"
#include "foundation/util/string.h"
#include "game/manager.h"

class ConfigManagerBase : public Game::Manager {
public:
    ConfigManagerBase();
    ~ConfigManagerBase() override;

    /// Loads the named configuration; the base loads nothing.
    virtual bool Load(const String& configName);
    virtual bool Save();
    virtual bool IsLoaded() const;
    virtual bool HasAttr(const String& section, const String& attr) const;
    virtual bool HasSection(const String& section) const;
    // The section type is free text kept with a section that a setter creates.
    virtual void SetString(const String& section, const String& attr, const String& value,
                           const String& sectionType);
    virtual void SetInt(const String& section, const String& attr, int32_t value, const String& sectionType);
    virtual void SetFloat(const String& section, const String& attr, float value, const String& sectionType);
    virtual void SetBool(const String& section, const String& attr, bool value, const String& sectionType);
    virtual void SetFloat4(const String& section, const String& attr, const float4& value,
                           const String& sectionType);
    virtual String GetString(const String& section, const String& attr) const;
    virtual int32_t GetInt(const String& section, const String& attr) const;
    virtual float GetFloat(const String& section, const String& attr) const;
    virtual bool GetBool(const String& section, const String& attr) const;
    virtual float4 GetFloat4(const String& section, const String& attr) const;

    /// Folder of the configuration files.
    String GetRootPath() const;

protected:
    bool isLoaded;
};
