// IO::ExcelXmlReader: reads a SpreadsheetML workbook (Workbook / Worksheet / Table / Row /
// Cell / Data) into one plain table of cell texts per worksheet. The game's text tables
// are such workbooks: row 0 names the columns, later rows are records.
#pragma once

#include <cstdint>

#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "io/streamreader.h"

namespace IO {

class XmlReader;

class ExcelXmlReader : public StreamReader {
    VANTRIS_DECLARE_CLASS(ExcelXmlReader)

    ExcelXmlReader();
    /// Closes the reader when it is still open.
    ~ExcelXmlReader() override;

    /// Opens the stream (unless open already) and reads every worksheet. SpreadsheetML
    /// elements may carry the "ss:" prefix or not; cell texts are kept as written. A
    /// stream that is not XML or not a workbook is fatal; one that cannot be opened, or a
    /// workbook without a worksheet, returns false.
    bool Open() override;
    /// Drops the tables; closes the stream only when this reader opened it.
    void Close() override;

    // Every lookup takes a table index; one outside the tables (such as the -1 of
    // FindTableIndex for a missing sheet) reads as an empty table without a name.
    int32_t GetNumTables() const { return tableNames_.Size(); }
    const String& GetTableName(int32_t tableIndex) const;
    /// Position of the worksheet of that name, -1 when there is none.
    int32_t FindTableIndex(const String& name) const;
    int32_t GetNumRows(int32_t tableIndex) const;
    int32_t GetNumColumns(int32_t tableIndex) const;
    /// The first column whose header cell (row 0) equals the name exactly, or -1.
    int32_t FindColumnIndex(const String& columnName, int32_t tableIndex) const;
    bool HasColumn(const String& columnName, int32_t tableIndex) const {
        return FindColumnIndex(columnName, tableIndex) != -1;
    }
    /// The cell text; empty for a cell outside the table.
    String GetElement(int32_t row, int32_t column, int32_t tableIndex) const;
    /// The cell in the column whose header is `columnName`; empty when there is none.
    String GetElementByColumnName(int32_t row, const String& columnName, int32_t tableIndex) const;

private:
    /// One worksheet's cells: column count x row count texts, row by row.
    struct SheetTable {
        int32_t numColumns = 0;
        int32_t numRows = 0;
        Array<String> cells;

        /// Discards the cells; with both sizes positive, makes columns x rows empty texts
        /// in one allocation.
        void SetSize(int32_t columns, int32_t rows);
        const String& Cell(int32_t column, int32_t row) const { return cells[column + row * numColumns]; }
        String& Cell(int32_t column, int32_t row) { return cells[column + row * numColumns]; }
    };

    bool IsValidTableIndex(int32_t tableIndex) const;
    /// Reads the workbook through an XML reader on this reader's (open) stream.
    bool ParseExcelXmlStream();
    /// Reads the workbook from the XML reader, which is on the document.
    bool ReadWorkbook(XmlReader& xml);
    /// Sizes and fills one table; the XML reader is on the worksheet's Table element.
    void ReadTable(XmlReader& xml, SheetTable& table, const String& sheetName);

    Array<String> tableNames_;
    Array<SheetTable> tables_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::ExcelXmlReader);
