#include "io/excelxmlreader.h"

#include <climits>
#include <cstring>

#include "foundation/core/debug.h"
#include "io/xmlreader.h"

VANTRIS_IMPLEMENT_CLASS(IO::ExcelXmlReader, "EXRD", IO::StreamReader);

namespace IO {

namespace {

/// SpreadsheetML elements come with or without the "ss:" prefix: Excel writes them in
/// the default namespace, LibreOffice Calc writes some as "ss:Worksheet".
bool IsSpreadsheetElement(const String& nodeName, const char* localName) {
    const char* name = nodeName.AsCharPtr();
    if (std::strncmp(name, "ss:", 3) == 0) name += 3;
    return std::strcmp(name, localName) == 0;
}

/// To the first child element of that SpreadsheetML name; false and no move when none.
bool ToFirstChild(XmlReader& xml, const char* localName) {
    if (!xml.SetToFirstChild()) return false;
    do {
        if (IsSpreadsheetElement(xml.GetCurrentNodeName(), localName)) return true;
    } while (xml.SetToNextChild());
    return false;  // SetToNextChild went back to the parent
}

/// To the next sibling of that SpreadsheetML name; when none, back to the parent and false.
bool ToNextChild(XmlReader& xml, const char* localName) {
    while (xml.SetToNextChild()) {
        if (IsSpreadsheetElement(xml.GetCurrentNodeName(), localName)) return true;
    }
    return false;
}

}  // namespace

void ExcelXmlReader::SheetTable::SetSize(int32_t columns, int32_t rows) {
    cells = Array<String>();
    numColumns = 0;
    numRows = 0;
    if (columns <= 0 || rows <= 0) return;
    const int32_t count = columns * rows;
    cells = Array<String>(count, 0);
    const String empty;
    for (int32_t i = 0; i < count; ++i) cells.Append(empty);
    numColumns = columns;
    numRows = rows;
}

ExcelXmlReader::ExcelXmlReader() {}

ExcelXmlReader::~ExcelXmlReader() {
    if (IsOpen()) Close();
}

bool ExcelXmlReader::Open() {
    if (IsOpen()) Close();
    if (!StreamReader::Open()) return false;
    if (!ParseExcelXmlStream()) {
        Close();
        return false;
    }
    return true;
}

void ExcelXmlReader::Close() {
    tableNames_ = Array<String>();
    tables_ = Array<SheetTable>();
    StreamReader::Close();
}

bool ExcelXmlReader::ParseExcelXmlStream() {
    RefPtr<XmlReader> xml = XmlReader::Create();
    xml->SetStream(stream_);
    if (!xml->Open()) {
        Error("ExcelXmlReader::ParseExcelXmlStream(): failed to load '%s'!",
              stream_->GetURI().AsString().AsCharPtr());
    }
    const bool result = ReadWorkbook(*xml);
    // The XML reader found the stream open, so it leaves it open for this reader.
    xml->Close();
    return result;
}

bool ExcelXmlReader::ReadWorkbook(XmlReader& xml) {
    if (xml.HasNode("/Workbook")) {
        xml.SetToNode("/Workbook");
    } else if (xml.HasNode("/ss:Workbook")) {
        xml.SetToNode("/ss:Workbook");
    } else {
        Error("ExcelXmlReader: '%s' is not an Excel XML file!", stream_->GetURI().AsString().AsCharPtr());
    }

    int32_t numSheets = 0;
    if (ToFirstChild(xml, "Worksheet")) {
        do {
            ++numSheets;
        } while (ToNextChild(xml, "Worksheet"));
    }
    if (numSheets == 0) {
        // Nothing to read is not success: a caller would go on with no texts at all.
        Warning("ExcelXmlReader: '%s' holds no worksheet!\n", stream_->GetURI().AsString().AsCharPtr());
        return false;
    }
    tableNames_ = Array<String>(numSheets, 0);
    tables_ = Array<SheetTable>(numSheets, 0);

    if (ToFirstChild(xml, "Worksheet")) {
        do {
            tableNames_.Append(xml.GetString("ss:Name"));
            tables_.Append(SheetTable());
            // A worksheet without a Table keeps an empty table, so names and tables align.
            if (ToFirstChild(xml, "Table")) {
                ReadTable(xml, tables_.Back(), tableNames_.Back());
                xml.SetToParent();
            }
        } while (ToNextChild(xml, "Worksheet"));
    }
    return true;
}

void ExcelXmlReader::ReadTable(XmlReader& xml, SheetTable& table, const String& sheetName) {
    // Sizing pass. Columns: the leading Cells of the first Row that hold Data. Rows: the
    // leading Rows whose first Cell holds Data. Each loop ends with the cursor one level up.
    int32_t numColumns = 0;
    int32_t numRows = 0;
    if (ToFirstChild(xml, "Row")) {
        if (ToFirstChild(xml, "Cell")) {
            do {
                if (!ToFirstChild(xml, "Data")) {
                    xml.SetToParent();
                    break;
                }
                xml.SetToParent();
                ++numColumns;
            } while (ToNextChild(xml, "Cell"));
        }
        do {
            bool hasData = false;
            if (ToFirstChild(xml, "Cell")) {
                if (ToFirstChild(xml, "Data")) {
                    hasData = true;
                    xml.SetToParent();
                }
                xml.SetToParent();
            }
            if (!hasData) {
                xml.SetToParent();
                break;
            }
            ++numRows;
        } while (ToNextChild(xml, "Row"));
    }
    if (int64_t(numColumns) * numRows > INT32_MAX) {
        Warning("ExcelXmlReader: '%s': worksheet '%s' of %d columns and %d rows is too large, read as empty!\n",
                stream_->GetURI().AsString().AsCharPtr(), sheetName.AsCharPtr(), numColumns, numRows);
        return;
    }
    table.SetSize(numColumns, numRows);
    if (table.numColumns == 0) return;

    // Filling pass over the first numRows Rows. "ss:Index" on a Cell moves the column
    // (counted from 1); on a Row it is not honoured.
    ToFirstChild(xml, "Row");
    for (int32_t row = 0; row < numRows; ++row) {
        int32_t column = 0;
        if (ToFirstChild(xml, "Cell")) {
            do {
                if (xml.HasAttr("ss:Index")) {
                    const int32_t index = xml.GetInt("ss:Index");
                    if (index < 1) {
                        // Would land before the row's first cell: refuse the cell.
                        Warning("ExcelXmlReader: '%s': cell with ss:Index %d in row %d of worksheet '%s' "
                                "skipped!\n",
                                stream_->GetURI().AsString().AsCharPtr(), index, row + 1, sheetName.AsCharPtr());
                        continue;
                    }
                    column = index - 1;
                }
                if (column >= numColumns) {
                    xml.SetToParent();
                    break;
                }
                if (ToFirstChild(xml, "Data")) {
                    if (xml.HasContent()) table.Cell(column, row) = xml.GetContent();
                    xml.SetToParent();
                }
                ++column;
            } while (ToNextChild(xml, "Cell"));
        }
        if (row + 1 < numRows) ToNextChild(xml, "Row");
    }
    xml.SetToParent();
}

int32_t ExcelXmlReader::FindTableIndex(const String& name) const {
    for (int32_t i = 0; i < tableNames_.Size(); ++i) {
        if (tableNames_[i] == name) return i;
    }
    return -1;
}

bool ExcelXmlReader::IsValidTableIndex(int32_t tableIndex) const {
    return tableIndex >= 0 && tableIndex < tables_.Size();
}

const String& ExcelXmlReader::GetTableName(int32_t tableIndex) const {
    static const String none;
    return IsValidTableIndex(tableIndex) ? tableNames_[tableIndex] : none;
}

int32_t ExcelXmlReader::GetNumRows(int32_t tableIndex) const {
    return IsValidTableIndex(tableIndex) ? tables_[tableIndex].numRows : 0;
}

int32_t ExcelXmlReader::GetNumColumns(int32_t tableIndex) const {
    return IsValidTableIndex(tableIndex) ? tables_[tableIndex].numColumns : 0;
}

int32_t ExcelXmlReader::FindColumnIndex(const String& columnName, int32_t tableIndex) const {
    if (!IsValidTableIndex(tableIndex)) return -1;
    const SheetTable& table = tables_[tableIndex];
    if (table.numRows == 0) return -1;
    for (int32_t column = 0; column < table.numColumns; ++column) {
        if (table.Cell(column, 0) == columnName) return column;
    }
    return -1;
}

String ExcelXmlReader::GetElement(int32_t row, int32_t column, int32_t tableIndex) const {
    if (!IsValidTableIndex(tableIndex)) return String();
    const SheetTable& table = tables_[tableIndex];
    if (row < 0 || row >= table.numRows || column < 0 || column >= table.numColumns) return String();
    return table.Cell(column, row);
}

String ExcelXmlReader::GetElementByColumnName(int32_t row, const String& columnName, int32_t tableIndex) const {
    return GetElement(row, FindColumnIndex(columnName, tableIndex), tableIndex);
}

}  // namespace IO
