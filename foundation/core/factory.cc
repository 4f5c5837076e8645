/*
 * Holds the process-wide class registry behind a private Tables struct: a 512-bucket hash of names
 * and a sorted map of FourCC codes, both pointing at the same records. Register enters a record
 * into both tables together, so a name and its code stay paired, and the lookups and Create read
 * either table. A duplicate key at registration or an unknown key at Create goes through Fail to
 * SystemError, which does not return.
 */
#include "foundation/core/factory.h"

#include "foundation/core/debug.h"
#include "foundation/core/refcounted.h"
#include "foundation/util/hashtable.h"
#include "foundation/util/sortedmap.h"

namespace {
// Constant-initialised, so it is valid (null) before any static constructor runs.
Factory* factoryInstance = nullptr;
constexpr int32_t FactoryNameBuckets = 512;

// Lets callers build the message as a String; because SystemError does not return, nothing after a
// Fail call runs.
[[noreturn]] void Fail(const String& text) {
    SystemError(text.AsCharPtr());
}
}  // namespace

struct Factory::Tables {
    HashTable<String, Rtti*> names{FactoryNameBuckets};
    SortedMap<FourCC, Rtti*> codes;
};

Factory::Factory() : tables_(new Tables) {}

Factory::~Factory() { delete tables_; }

Factory* Factory::Instance() {
    if (factoryInstance == nullptr) {
        factoryInstance = new Factory;
    }
    return factoryInstance;
}

bool Factory::HasInstance() { return factoryInstance != nullptr; }

// Unlike ElementFactory::Destroy, the tables are not cleared first; the destructor frees them
// along with the instance.
void Factory::Destroy() {
    delete factoryInstance;
    factoryInstance = nullptr;
}

void Factory::Register(Rtti* rtti, const String& className, FourCC code) {
    if (ClassExists(className)) {
        String text;
        text.Format("Class name '%s' has already been registered!", className.AsCharPtr());
        Fail(text);
    }
    // Both checks run before either Add, so a rejected registration changes neither table; a
    // second class with the code "REFC" fails here even under a new name.
    if (ClassExists(code)) {
        char chars[5];
        code.ToChars(chars);
        String text;
        text.Format("Class fourcc '%s' (name: %s) has already been registered!", chars, className.AsCharPtr());
        Fail(text);
    }
    tables_->names.Add(className, rtti);
    tables_->codes.Add(code, rtti);
}

bool Factory::ClassExists(const String& className) const { return tables_->names.Contains(className); }

bool Factory::ClassExists(FourCC code) const { return tables_->codes.Contains(code); }

Rtti* Factory::FindRtti(const String& className) const {
    return ClassExists(className) ? tables_->names[className] : nullptr;
}

Rtti* Factory::FindRtti(FourCC code) const { return ClassExists(code) ? tables_->codes[code] : nullptr; }

Core::RefCounted* Factory::Create(const String& className) const {
    if (!ClassExists(className)) {
        String text;
        text.Format("Factory::Create('%s'): unknown class name!", className.AsCharPtr());
        Fail(text);
    }
    // Reached only for a known name, because Fail does not return; an abstract class's record
    // makes Rtti::Create report a fatal error.
    return tables_->names[className]->Create();
}

Core::RefCounted* Factory::Create(FourCC code) const {
    if (!ClassExists(code)) {
        char chars[5];
        code.ToChars(chars);
        String text;
        text.Format("Factory::Create('%s'): unknown class FourCC code!", chars);
        Fail(text);
    }
    return tables_->codes[code]->Create();
}

namespace Core {
bool RegisterWithFactory(Rtti* rtti, const char* className, FourCC code) {
    SystemSetup();
    const String name(className);
    Factory* factory = Factory::Instance();
    // The record's constructor may already have registered the name and code; skipping a known
    // name keeps Register's duplicate checks from turning that into a fatal error.
    if (!factory->ClassExists(name)) {
        factory->Register(rtti, name, code);
    }
    return true;
}
}  // namespace Core
