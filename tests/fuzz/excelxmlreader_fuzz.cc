// Fuzz target: a spreadsheet workbook (SpreadsheetML) as a content author saves it. Opens
// it and reads every cell. Text that is not XML, or XML that is not a workbook, is
// refused by the reader's design (a fatal error report).
#include <cstdint>

#include "io/excelxmlreader.h"
#include "io/memorystream.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup(FuzzSupport::FatalErrors::RefuseTheInput);
    RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
    stream->SetURI(IO::URI("file:///fuzz/book.xml"));
    stream->SetAccessMode(IO::Stream::ReadWriteAccess);
    stream->Open();
    stream->Write(data, IO::Stream::Size(size));
    stream->Seek(0, IO::Stream::Begin);
    RefPtr<IO::ExcelXmlReader> reader = IO::ExcelXmlReader::Create();
    reader->SetStream(stream.Get());
    try {
        if (reader->Open()) {
            for (int32_t table = -1; table <= reader->GetNumTables(); table++) {
                reader->GetTableName(table);
                const int32_t rows = reader->GetNumRows(table);
                const int32_t columns = reader->GetNumColumns(table);
                for (int32_t row = 0; row < rows; row++) {
                    for (int32_t column = 0; column < columns; column++) reader->GetElement(row, column, table);
                }
                for (int32_t column = 0; column < columns; column++) {
                    const String header = reader->GetElement(0, column, table);
                    reader->FindColumnIndex(header, table);
                    reader->GetElementByColumnName(rows - 1, header, table);
                }
                reader->FindTableIndex(reader->GetTableName(table));
            }
            reader->Close();
        }
    } catch (const FuzzSupport::RefusedInput&) {
        if (reader->IsOpen()) reader->Close();
    }
    stream->Close();
    return 0;
}
