/*
 * Builds a query's WHERE condition as a tree of tokens. `current_` is the token that new checks,
 * connectives and blocks are appended to: BeginBlock moves it down into a new Block token, and
 * EndBlock moves it back to that block's parent. Each check's attribute is also appended to
 * `values_` in the order it was added. Every edit sets `changed_`.
 */
#include "db/filterset.h"

#include "foundation/core/debug.h"
#include "foundation/memory/memory.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::FilterSet, "DBFS", Core::RefCounted);

FilterSet::Token::Token(Token* parent, int32_t type, const Attr::Attribute& attr)
    : refCount_(0), parent_(parent), type_(type), attr_(attr), children_(0, 8) {}

FilterSet::Token::~Token() { ClearChildren(); }

void* FilterSet::Token::operator new(size_t size) { return Memory::Alloc(Memory::ObjectHeap, size); }

void FilterSet::Token::operator delete(void* block) { Memory::Free(Memory::ObjectHeap, block); }

// Each child is counted once, by its parent's list, so releasing it deletes it, and its destructor
// then frees its own subtree.
void FilterSet::Token::Release() {
    if (--refCount_ == 0) {
        delete this;
    }
}

FilterSet::Token* FilterSet::Token::AddChild(int32_t type, const Attr::Attribute& attr) {
    Token* child = new Token(this, type, attr);
    child->AddRef();
    children_.Append(child);
    return child;
}

void FilterSet::Token::ClearChildren() {
    for (int32_t i = 0; i < children_.Size(); i++) {
        children_[i]->Release();
    }
    children_.Clear();
}

// The root is a member, not heap-allocated and never counted, so Release never deletes it.
FilterSet::FilterSet() : root_(nullptr, Root, Attr::Attribute()), current_(&root_), changed_(false) {}

FilterSet::~FilterSet() { root_.ClearChildren(); }

::String FilterSet::AsSqlWhere() const {
    Error("Db::FilterSet::AsSqlWhere() called!");
}

void FilterSet::BindValuesToCommand(const RefPtr<Command>&, int32_t) const {
    Error("Db::FilterSet::BindValuesToCommand() called!");
}

void FilterSet::Clear() {
    root_.ClearChildren();
    values_.Clear();
    // Reset because `current_` may have pointed into a block that was just freed.
    current_ = &root_;
    changed_ = true;
}

void FilterSet::AddCheck(int32_t type, const Attr::Attribute& attr) {
    current_->AddChild(type, attr);
    values_.Append(attr);
    changed_ = true;
}

void FilterSet::AddConnective(int32_t type) {
    current_->AddChild(type, Attr::Attribute());
    changed_ = true;
}

void FilterSet::BeginBlock() {
    // Example: BeginBlock, AddEqualCheck, EndBlock gives the root a Block child holding one Equal
    // token, and leaves the root current again.
    current_ = current_->AddChild(Block, Attr::Attribute());
    changed_ = true;
}

void FilterSet::EndBlock() {
    // An unpaired EndBlock at the root would leave no token to receive the next edit.
    if (current_->GetParent() != nullptr) {
        current_ = current_->GetParent();
    }
    changed_ = true;
}

}  // namespace Db
