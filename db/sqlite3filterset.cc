/*
 * Turns the filter set's token tree into the text of an SQL WHERE clause and binds the compared
 * values to a compiled command. RecurseBuildWhere walks the tree depth first and emits one quoted
 * column name, operator and "?" for each comparison token. BindValuesToCommand then binds
 * GetValues() in array order, starting at a parameter index the caller chooses. The text and the
 * bindings therefore only line up when the values array lists the comparisons in the order the
 * walk reaches them.
 */
#include "db/sqlite3filterset.h"

#include "db/command.h"
#include "db/sqlite3database.h"
#include "foundation/core/debug.h"

namespace Db {

VANTRIS_IMPLEMENT_CLASS(Db::Sqlite3FilterSet, "SQFS", Db::FilterSet);

::String Sqlite3FilterSet::AsSqlWhere() const {
    ::String sql;
    sql.Reserve(4096);
    // Starts from the root token; the result is empty when the root has no children.
    RecurseBuildWhere(GetRoot(), sql);
    return sql;
}

void Sqlite3FilterSet::RecurseBuildWhere(const Token& token, ::String& sql) {
    static const char* const operators[] = {"==", "!=", ">", "<", ">=", "<="};
    const int32_t type = token.GetType();
    switch (type) {
        case Root:
            // The root adds no text of its own: its children are appended one after another, so
            // any connective between them must come from an And or Or token in the tree.
            for (int32_t i = 0; i < token.GetNumChildren(); i++) RecurseBuildWhere(*token.GetChild(i), sql);
            break;
        // Example: a block holding Equal on attribute a, then Or, then Less on b gives " ( " +
        // quoted a + "==?" + " OR " + quoted b + "<?" + " ) ".
        case Block:
            sql.Append(" ( ");
            for (int32_t i = 0; i < token.GetNumChildren(); i++) RecurseBuildWhere(*token.GetChild(i), sql);
            sql.Append(" ) ");
            break;
        case And:
            sql.Append(" AND ");
            break;
        case Or:
            sql.Append(" OR ");
            break;
        case Not:
            sql.Append(" NOT ");
            break;
        case Equal:
        case NotEqual:
        case Greater:
        case Less:
        case GreaterEqual:
        case LessEqual:
            // The value is never written into the text; each comparison leaves one placeholder for
            // BindValuesToCommand to fill.
            sql.Append(Sqlite3Database::QuoteIdentifier(token.GetAttr().GetAttrId().GetName()));
            sql.Append(operators[type]);
            sql.Append("?");
            break;
        default:
            Error("Filter::RecurseBuildWhere(): invalid token type!");
    }
}

void Sqlite3FilterSet::BindValuesToCommand(const RefPtr<Command>& command, int32_t firstParam) const {
    const Array<Attr::Attribute>& values = GetValues();
    for (int32_t i = 0; i < values.Size(); i++) {
        const Attr::Attribute& attr = values[i];
        // Example: with firstParam 2, values 0, 1 and 2 go to parameters 2, 3 and 4.
        const int32_t param = firstParam + i;
        const Attr::ValueType type = attr.GetAttrId().GetValueType();
        // Values held in the Variant by pointer must be of the definition's type; reading
        // one through another type's getter would read a wrong payload.
        if (type >= Attr::StringType && type <= Attr::GuidType && attr.GetValueType() != type) {
            // Raised before the switch below reads the value through the definition's getter.
            Error("Sqlite3FilterSet::BindValuesToCommand(): value of '%s' is not of the attribute's type!",
                  attr.GetAttrId().GetName().AsCharPtr());
        }
        // By the definition's type: the stored value is meant to be of that type.
        switch (type) {
            case Attr::VoidType:
                Error("Sqlite3FilterSet::BindValuesToCommand() void type");
            case Attr::IntType:
                command->BindInt(param, attr.GetInt());
                break;
            case Attr::FloatType:
                command->BindFloat(param, attr.GetFloat());
                break;
            case Attr::BoolType:
                command->BindBool(param, attr.GetBool());
                break;
            case Attr::Float4Type:
                command->BindFloat4(param, attr.GetFloat4());
                break;
            case Attr::StringType:
                command->BindString(param, attr.GetString());
                break;
            case Attr::Matrix44Type:
                command->BindMatrix44(param, attr.GetMatrix44());
                break;
            case Attr::BlobType:
                command->BindBlob(param, attr.GetBlob());
                break;
            case Attr::GuidType:
                command->BindGuid(param, attr.GetGuid());
                break;
            // Types without a case get no bind call.
            default:
                break;
        }
    }
}

}  // namespace Db
