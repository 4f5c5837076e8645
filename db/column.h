// Db::Column: one column of a database table object or a table writer: the attribute
// whose name is the SQL column name and whose value type decides the SQL type, the
// column's kind (plain, primary key, indexed) and whether the column exists in the file.
#pragma once

#include <cstdint>

#include "db/attr/attrid.h"

namespace Db {

class Column {
public:
    enum Kind : int32_t {
        Default = 0,
        Primary = 1,
        Indexed = 2,
    };

    /// A null column (needed by the containers).
    Column() : kind_(Default), committed_(false) {}
    /// Not committed: the column is not yet known to exist in the database file.
    Column(const Attr::AttrId& id, int32_t kind = Default) : id_(id), kind_(kind), committed_(false) {}

    const Attr::AttrId& GetAttrId() const { return id_; }
    int32_t GetKind() const { return kind_; }
    void SetKind(int32_t kind) { kind_ = kind; }
    bool IsCommitted() const { return committed_; }
    void SetCommitted(bool committed) { committed_ = committed; }
    /// The SQL column name: the attribute's name.
    const ::String& GetName() const { return id_.GetName(); }

private:
    Attr::AttrId id_;
    int32_t kind_;
    bool committed_;
};

}  // namespace Db
