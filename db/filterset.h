// Db::FilterSet: the WHERE clause of a dataset's query, built by the caller as a small
// tree of tokens (comparisons of an attribute with a value, AND, OR, NOT, blocks). The
// tree renders to SQL with one "?" per comparison; the compared values are bound in the
// same order. Db::Sqlite3FilterSet renders and binds for SQLite. Not thread-safe.
#pragma once

#include <cstdint>

#include "db/attr/attribute.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"

namespace Db {

class Command;

class FilterSet : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(FilterSet)

    enum TokenType : int32_t {
        Equal = 0,
        NotEqual = 1,
        Greater = 2,
        Less = 3,
        GreaterEqual = 4,
        LessEqual = 5,
        And = 6,
        Or = 7,
        Not = 8,
        Block = 9,
        Root = 10,
    };

    /// One token of the tree; counted by the child lists that hold it (plain integer
    /// count: the tree belongs to one thread). Lives on the Object Heap.
    class Token {
    public:
        Token(Token* parent, int32_t type, const Attr::Attribute& attr);
        ~Token();
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        static void* operator new(size_t size);
        static void operator delete(void* block);

        void AddRef() { refCount_++; }
        void Release();
        /// Appends a new child token and returns it.
        Token* AddChild(int32_t type, const Attr::Attribute& attr);
        /// Releases every child.
        void ClearChildren();

        Token* GetParent() const { return parent_; }
        int32_t GetType() const { return type_; }
        const Attr::Attribute& GetAttr() const { return attr_; }
        int32_t GetNumChildren() const { return children_.Size(); }
        const Token* GetChild(int32_t index) const { return children_[index]; }

    private:
        int32_t refCount_;
        Token* parent_;
        int32_t type_;
        Attr::Attribute attr_;
        Array<Token*> children_;
    };

    FilterSet();
    ~FilterSet() override;

    /// The WHERE text without the keyword WHERE.
    virtual ::String AsSqlWhere() const;
    /// Binds the compared values, in order of addition, to parameters firstParam, ...
    virtual void BindValuesToCommand(const RefPtr<Command>& command, int32_t firstParam) const;

    /// Removes every token and value; the root becomes current.
    void Clear();
    void AddEqualCheck(const Attr::Attribute& attr) { AddCheck(Equal, attr); }
    void AddGreaterCheck(const Attr::Attribute& attr) { AddCheck(Greater, attr); }
    void AddLessCheck(const Attr::Attribute& attr) { AddCheck(Less, attr); }
    void AddGreaterEqualCheck(const Attr::Attribute& attr) { AddCheck(GreaterEqual, attr); }
    void AddLessEqualCheck(const Attr::Attribute& attr) { AddCheck(LessEqual, attr); }
    void AddAnd() { AddConnective(And); }
    void AddOr() { AddConnective(Or); }
    void AddNot() { AddConnective(Not); }
    /// Opens a parenthesised block; the next tokens go into it.
    void BeginBlock();
    /// Closes the current block. Without an open block it does nothing.
    void EndBlock();

    /// Whether the tree has at least one token.
    bool HasTokens() const { return root_.GetNumChildren() > 0; }
    const Token& GetRoot() const { return root_; }
    const Array<Attr::Attribute>& GetValues() const { return values_; }
    bool IsChanged() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }

private:
    void AddCheck(int32_t type, const Attr::Attribute& attr);
    void AddConnective(int32_t type);

    Token root_;
    Token* current_;
    Array<Attr::Attribute> values_;
    bool changed_;
};

}  // namespace Db
