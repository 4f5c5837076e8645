/*
 * The calling thread's sorted list of interned text pointers: Find binary-searches it by text, and
 * Add inserts a pointer in text order without copying the text.
 */
#include "foundation/util/interntable.h"

VANTRIS_IMPLEMENT_SINGLETON(InternTable)

InternTable::InternTable() { VANTRIS_CONSTRUCT_SINGLETON }

InternTable::~InternTable() { VANTRIS_DESTRUCT_SINGLETON }

const char* InternTable::Find(const char* text) const {
    int32_t index = strings_.BinarySearchIndex(InternTextRef{text});
    return index < 0 ? nullptr : strings_[index].text;
}

void InternTable::Add(const char* interned) { strings_.InsertSorted(InternTextRef{interned}); }
