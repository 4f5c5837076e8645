/*
 * Keeps one element registry, created on first use, whose name table sits behind a private struct
 * so the header needs no hash table. Instance creates it, Register and RegisterWithElementFactory
 * fill it once per name, FindRtti and Create read it, and Destroy empties and frees it so the next
 * Instance starts from an empty table.
 */
#include "foundation/core/elementfactory.h"

#include "foundation/core/debug.h"
#include "foundation/util/hashtable.h"

namespace {
ElementFactory* instance = nullptr;
constexpr int32_t NameBuckets = 64;
}  // namespace

struct ElementFactory::Table {
    HashTable<String, Rtti*> names{NameBuckets};
};

ElementFactory::ElementFactory() : table_(new Table) {}

ElementFactory::~ElementFactory() { delete table_; }

ElementFactory* ElementFactory::Instance() {
    if (instance == nullptr) {
        instance = new ElementFactory;
    }
    return instance;
}

bool ElementFactory::HasInstance() { return instance != nullptr; }

void ElementFactory::Destroy() {
    if (instance != nullptr) {
        instance->table_->names.Clear();
    }
    delete instance;
    instance = nullptr;
}

void ElementFactory::Register(Rtti* rtti, const String& className) {
    // A name that is already present is ignored, so the first record registered under a name keeps
    // it.
    if (!ClassExists(className)) {
        table_->names.Add(className, rtti);
    }
}

bool ElementFactory::ClassExists(const String& className) const { return table_->names.Contains(className); }

Rtti* ElementFactory::FindRtti(const String& className) const {
    // The ClassExists test means the table is only indexed with a name it holds.
    return ClassExists(className) ? table_->names[className] : nullptr;
}

RefPtr<Core::RefCounted> ElementFactory::Create(const String& className) const {
    Rtti* rtti = FindRtti(className);
    if (rtti == nullptr) {
        // An unknown name gives an empty pointer instead of a fatal error, unlike Factory::Create.
        return RefPtr<Core::RefCounted>();
    }
    // Wrapping the new object in a RefPtr takes its first reference, so its count goes from 0 to
    // 1.
    return RefPtr<Core::RefCounted>(rtti->Create());
}

namespace Core {
bool RegisterWithElementFactory(Rtti* rtti, const char* className, FourCC /*code*/) {
    SystemSetup();
    const String name(className);
    ElementFactory* factory = ElementFactory::Instance();
    if (!factory->ClassExists(name)) {
        factory->Register(rtti, name);
    }
    return true;
}
}  // namespace Core
