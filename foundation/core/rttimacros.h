// Boilerplate of every registered class: static type record, allocation through the record
// on the Object Heap, Create, CreateInstance, RegisterClass and GetTypeRecord.
//
// Usage (the type is always spelled with its full namespace: it is the registered name):
//   // thing.h                                     // thing.cc
//   namespace Game {                               VANTRIS_IMPLEMENT_CLASS(Game::Thing, "GTHI",
//   class Thing : public Core::RefCounted {                                Core::RefCounted);
//       VANTRIS_DECLARE_CLASS(Thing)    // access is public after it
//   };  }
//   VANTRIS_REGISTER_CLASS(Game::Thing);  // only for classes created by name from data
//
// Variants: VANTRIS_IMPLEMENT_ABSTRACT_CLASS (no creation function; needed when the class is
// abstract or has no default constructor) and VANTRIS_IMPLEMENT_ELEMENT_CLASS (interface
// element classes: RegisterClass enters them into ElementFactory instead of Factory).
// Objects: `RefPtr<Game::Thing> t = Game::Thing::Create();` or `new Game::Thing`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "foundation/core/elementfactory.h"
#include "foundation/core/factory.h"
#include "foundation/core/fourcc.h"
#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/core/rtti.h"

/// Inside the class body of every registered class. Leaves the access public.
#define VANTRIS_DECLARE_CLASS(type)                                              \
public:                                                                          \
    static Rtti RTTI;                                                            \
    static void* operator new(size_t size);                                      \
    static void* operator new(size_t, void* where) noexcept { return where; }    \
    static void operator delete(void* block);                                    \
    static void operator delete(void*, void*) noexcept {}                        \
    static type* Create();                                                       \
    static Core::RefCounted* CreateInstance();                                   \
    static bool RegisterClass();                                                 \
    Rtti* GetTypeRecord() const override;                                        \
                                                                                 \
public:

// Shared part of the implementation macros; `creator` is &type::CreateInstance or null.
#define VANTRIS_IMPLEMENT_CLASS_COMMON(type, fourcc, parentRecord, creator, registrar) \
    Rtti type::RTTI(#type, FourCC(fourcc), creator, parentRecord, uint32_t(sizeof(type))); \
    void* type::operator new(size_t size) { return type::RTTI.AllocObject(size); }     \
    void type::operator delete(void* block) { type::RTTI.FreeObject(block); }         \
    Core::RefCounted* type::CreateInstance() { return type::Create(); }               \
    bool type::RegisterClass() { return registrar(&type::RTTI, #type, FourCC(fourcc)); } \
    Rtti* type::GetTypeRecord() const { return &type::RTTI; }

#define VANTRIS_IMPLEMENT_CONCRETE_CREATE(type)                         \
    type* type::Create() {                                              \
        void* block = type::RTTI.AllocObject(sizeof(type));             \
        return block ? ::new (block) type : nullptr;                    \
    }

/// In the class's source file, at file scope: name (from the spelling of `type`), FourCC
/// literal and registered parent class.
#define VANTRIS_IMPLEMENT_CLASS(type, fourcc, parent)                                      \
    VANTRIS_IMPLEMENT_CLASS_COMMON(type, fourcc, &parent::RTTI, &type::CreateInstance,     \
                                   Core::RegisterWithFactory)                              \
    VANTRIS_IMPLEMENT_CONCRETE_CREATE(type)

/// A class that the registry cannot create: no creation function, Create returns null.
#define VANTRIS_IMPLEMENT_ABSTRACT_CLASS(type, fourcc, parent)                          \
    VANTRIS_IMPLEMENT_CLASS_COMMON(type, fourcc, &parent::RTTI, nullptr,                \
                                   Core::RegisterWithFactory)                           \
    type* type::Create() { return nullptr; }

/// An interface element class: its record registers with Factory, RegisterClass with
/// ElementFactory under the class name.
#define VANTRIS_IMPLEMENT_ELEMENT_CLASS(type, fourcc, parent)                              \
    VANTRIS_IMPLEMENT_CLASS_COMMON(type, fourcc, &parent::RTTI, &type::CreateInstance,     \
                                   Core::RegisterWithElementFactory)                       \
    VANTRIS_IMPLEMENT_CONCRETE_CREATE(type)

#define VANTRIS_RTTI_CONCAT_INNER(a, b) a##b
#define VANTRIS_RTTI_CONCAT(a, b) VANTRIS_RTTI_CONCAT_INNER(a, b)

/// In the class's header, after the class: every file that includes the header registers
/// the class during its static initialisation, so the registry knows it by name whatever
/// order the static initialisers run in.
#define VANTRIS_REGISTER_CLASS(type)                                              \
    [[maybe_unused]] static const bool VANTRIS_RTTI_CONCAT(vantrisClassRegistered_, \
                                                           __COUNTER__) = type::RegisterClass()
