/*
 * Stub configuration store whose methods return fixed answers: Load and Save report failure, the
 * section and attribute queries report absence, the setters discard their values and the getters
 * return constants. isLoaded starts false and no method here changes it, so IsLoaded stays false
 * unless a subclass sets the protected flag.
 */
#include "game/configmanagerbase.h"

ConfigManagerBase::ConfigManagerBase() : isLoaded(false) {}

ConfigManagerBase::~ConfigManagerBase() {}

// Returns false without touching isLoaded.
bool ConfigManagerBase::Load(const String&) { return false; }

bool ConfigManagerBase::Save() { return false; }

bool ConfigManagerBase::IsLoaded() const { return isLoaded; }

bool ConfigManagerBase::HasAttr(const String&, const String&) const { return false; }

bool ConfigManagerBase::HasSection(const String&) const { return false; }

void ConfigManagerBase::SetString(const String&, const String&, const String&, const String&) {}

void ConfigManagerBase::SetInt(const String&, const String&, int32_t, const String&) {}

void ConfigManagerBase::SetFloat(const String&, const String&, float, const String&) {}

void ConfigManagerBase::SetBool(const String&, const String&, bool, const String&) {}

void ConfigManagerBase::SetFloat4(const String&, const String&, const float4&, const String&) {}

// Placeholder text, so a missing override shows up on screen rather than as an empty label.
String ConfigManagerBase::GetString(const String&, const String&) const { return String("TODO"); }

int32_t ConfigManagerBase::GetInt(const String&, const String&) const { return 0; }

float ConfigManagerBase::GetFloat(const String&, const String&) const { return 0.0f; }

// Unlike the other getters, which return zero, this one answers true.
bool ConfigManagerBase::GetBool(const String&, const String&) const { return true; }

float4 ConfigManagerBase::GetFloat4(const String&, const String&) const { return float4(0.0f, 0.0f, 0.0f, 0.0f); }

// Not virtual, so every subclass reports this same folder.
String ConfigManagerBase::GetRootPath() const { return String("root:export"); }
