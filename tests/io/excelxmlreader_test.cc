/*
 * Tests ExcelXmlReader, which parses spreadsheet XML workbooks into named tables of text cells,
 * the first row serving as the header. The workbook fixture opens workbook.xml from the test data
 * folder and keeps the warnings printed during Open. Cells flattens a table so whole tables can be
 * compared at once. The tests cover table order and names, header width, ss:Index handling,
 * lookups by header text, empty results outside the tables, close and reopen, file-level failures,
 * prefixed elements, and who owns the stream's open state.
 */
#include "io/excelxmlreader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/console/console.h"
#include "io/filestream.h"
#include "io/memorystream.h"
#include "tests/support/consoleenvironment.h"
#include "tests/support/tempdir.h"

namespace {

using IO::ExcelXmlReader;


// Fixtures live in the io folder under the test data directory.
std::string Fixture(const char* name) { return (TestSupport::DataDir() / "io" / name).string(); }

RefPtr<IO::Stream> FileStreamFor(const std::string& path) {
    RefPtr<IO::FileStream> stream = IO::FileStream::Create();
    stream->SetURI(IO::URI(path.c_str()));
    return stream;
}

// The stream is filled and then closed, so the reader opens it itself. The URI gives messages a
// file name to print.
RefPtr<IO::MemoryStream> MemoryStreamWith(const std::string& text, const char* uri) {
    RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
    stream->SetURI(IO::URI(uri));
    stream->Open();
    stream->Write(text.data(), static_cast<int32_t>(text.size()));
    stream->Close();
    return stream;
}

// The table's cells row by row, for comparing whole tables at once.
std::vector<std::vector<std::string>> Cells(const ExcelXmlReader& reader, int32_t table) {
    std::vector<std::vector<std::string>> rows;
    for (int32_t r = 0; r < reader.GetNumRows(table); ++r) {
        rows.emplace_back();
        for (int32_t c = 0; c < reader.GetNumColumns(table); ++c)
            rows.back().push_back(reader.GetElement(r, c, table).AsCharPtr());
    }
    return rows;
}

class ExcelXmlReaderWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        stream_ = FileStreamFor(Fixture("workbook.xml"));
        reader_ = ExcelXmlReader::Create();
        reader_->SetStream(stream_);
        // The workbook holds cells with bad indexes that warn during Open; the text is saved for
        // IndexBelowOneIsRefusedWithAWarning.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(reader_->Open());
        warnings_ = testing::internal::GetCapturedStderr();
    }

    RefPtr<IO::Stream> stream_;
    RefPtr<ExcelXmlReader> reader_;
    std::string warnings_;
};

TEST_F(ExcelXmlReaderWorkbookTest, NamesAndTablesStayAligned) {
    const char* names[] = {"Texts", "Wide", "Empty", "NoData", "NoRows", "NoTable", "Last"};
    ASSERT_EQ(reader_->GetNumTables(), 7);
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(reader_->GetTableName(i), names[i]);
        // Table indexes follow worksheet order, and name lookup is exact, so "texts" is not found.
        EXPECT_EQ(reader_->FindTableIndex(names[i]), i);
    }
    EXPECT_EQ(reader_->FindTableIndex("texts"), -1);
    // Worksheets without Data in the first row, without rows or without a Table are empty.
    for (const char* name : {"NoData", "NoRows", "NoTable"}) {
        const int32_t t = reader_->FindTableIndex(name);
        EXPECT_EQ(reader_->GetNumRows(t), 0) << name;
        EXPECT_EQ(reader_->GetNumColumns(t), 0) << name;
        EXPECT_EQ(reader_->FindColumnIndex("", t), -1) << name;
    }
    // An empty Data element is still Data: one empty cell.
    EXPECT_EQ(Cells(*reader_, 2), (std::vector<std::vector<std::string>>{{""}}));
    EXPECT_EQ(Cells(*reader_, 6), (std::vector<std::vector<std::string>>{{"only"}}));
}

TEST_F(ExcelXmlReaderWorkbookTest, SizingAndCellIndexes) {
    // Header of three: the fourth cell of a later row is ignored. The Row ss:Index is not
    // honoured, an ss:Index past the width skips the rest of its row, and the row whose
    // first Cell has no Data ends the table.
    const std::vector<std::vector<std::string>> texts = {
        {"id", "text", "Text"},
        {"intro", "Welcome & good luck", "upper"},
        {"2", "", "third"},
        {"row index ignored", "", ""},
        {"bad index", "second", ""},
    };
    EXPECT_EQ(Cells(*reader_, 0), texts);

    // ss:Index 5 in a table of ten fills column 4, the next Cell column 5.
    const std::vector<std::vector<std::string>> wide = {
        {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10"},
        {"first", "", "", "", "at five", "at six", "", "", "", "last"},
    };
    EXPECT_EQ(Cells(*reader_, 1), wide);
}

TEST_F(ExcelXmlReaderWorkbookTest, IndexBelowOneIsRefusedWithAWarning) {
    // Both refused cells are named; neither lands anywhere in the row (checked above).
    EXPECT_NE(warnings_.find("cell with ss:Index 0 in row 5 of worksheet 'Texts' skipped"), std::string::npos)
        << warnings_;
    EXPECT_NE(warnings_.find("cell with ss:Index -5 in row 5 of worksheet 'Texts' skipped"), std::string::npos)
        << warnings_;
    EXPECT_NE(warnings_.find("workbook.xml"), std::string::npos) << warnings_;
}

TEST_F(ExcelXmlReaderWorkbookTest, ColumnsByHeaderText) {
    EXPECT_EQ(reader_->FindColumnIndex("text", 0), 1);
    EXPECT_EQ(reader_->FindColumnIndex("Text", 0), 2) << "case counts";
    EXPECT_EQ(reader_->FindColumnIndex("tex", 0), -1) << "whole text only";
    EXPECT_TRUE(reader_->HasColumn("id", 0));
    EXPECT_FALSE(reader_->HasColumn("ID", 0));
    EXPECT_EQ(reader_->GetElementByColumnName(1, "text", 0), "Welcome & good luck");
    EXPECT_EQ(reader_->GetElementByColumnName(2, "Text", 0), "third");
    // Outside the table: empty text, no crash.
    EXPECT_EQ(reader_->GetElementByColumnName(1, "nope", 0), "");
    // Row 5 lies past the five rows of "Texts", which are numbered 0 to 4.
    EXPECT_EQ(reader_->GetElement(5, 0, 0), "");
    EXPECT_EQ(reader_->GetElement(-1, 0, 0), "");
    EXPECT_EQ(reader_->GetElement(0, 0, 99), "");
}

TEST_F(ExcelXmlReaderWorkbookTest, CloseEmptiesAndReopenReadsAgain) {
    reader_->Close();
    // Close closes the stream the reader opened and empties every table.
    EXPECT_FALSE(stream_->IsOpen());
    EXPECT_EQ(reader_->GetNumTables(), 0);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(reader_->Open());
    // The reopen's warnings are read only to end the capture.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(reader_->GetNumTables(), 7);
    EXPECT_EQ(reader_->GetElement(1, 0, 0), "intro");
}

TEST(ExcelXmlReaderTest, EmptyWorksheetFile) {
    RefPtr<ExcelXmlReader> reader = ExcelXmlReader::Create();
    RefPtr<IO::Stream> stream = FileStreamFor(Fixture("empty_worksheet.xml"));
    reader->SetStream(stream);
    ASSERT_TRUE(reader->Open());
    ASSERT_EQ(reader->GetNumTables(), 1);
    EXPECT_EQ(reader->GetTableName(0), "Sheet1");
    EXPECT_EQ(reader->GetNumRows(0), 0);
    EXPECT_EQ(reader->GetNumColumns(0), 0);
    reader = nullptr;  // the destructor closes
    EXPECT_FALSE(stream->IsOpen());
}

TEST(ExcelXmlReaderTest, FailuresOfTheFile) {
    // Cannot be opened: false, no message.
    TestSupport::TempDir dir;
    RefPtr<ExcelXmlReader> reader = ExcelXmlReader::Create();
    reader->SetStream(FileStreamFor(dir.File("missing.xml")));
    // A missing file makes Open return false without a message.
    EXPECT_FALSE(reader->Open());

    // Not XML: the XML reader's fatal error comes first.
    reader->SetStream(FileStreamFor(Fixture("malformed.xml")));
    // Each death test runs Open in a child process; the parent's reader is reused with the next
    // stream.
    EXPECT_DEATH(reader->Open(), "XmlReader::Open\\(\\): failed to open stream as XML '.*malformed\\.xml'");
    // XML, but no Workbook root.
    reader->SetStream(FileStreamFor(Fixture("layout.xml")));
    EXPECT_DEATH(reader->Open(), "ExcelXmlReader: '.*layout\\.xml' is not an Excel XML file!");
    // A worksheet without a name.
    reader->SetStream(MemoryStreamWith("<Workbook><Worksheet><Table/></Worksheet></Workbook>", "/data/t.xml"));
    EXPECT_DEATH(reader->Open(), "XmlReader: attribute 'ss:Name' doesn't exist on node 'Worksheet'!");
}

// Saved by LibreOffice Calc as "Microsoft Excel 2003 XML" (from calc_dialogue.fods):
// "ss:Worksheet" elements, multi-line cells, a trailing blank, runs of blanks.
TEST(ExcelXmlReaderTest, LibreOfficeWorkbookKeepsCellTextsAsWritten) {
    RefPtr<ExcelXmlReader> reader = ExcelXmlReader::Create();
    reader->SetStream(FileStreamFor(Fixture("calc_dialogue.xml")));
    ASSERT_TRUE(reader->Open());
    ASSERT_EQ(reader->GetNumTables(), 2);
    EXPECT_EQ(reader->GetTableName(0), "Dialogue");
    EXPECT_EQ(reader->GetTableName(1), "Empty");
    const std::vector<std::vector<std::string>> dialogue = {
        {"id", "text"},
        {"greeting", "Hello, traveller.\nMind the  gap."},
        {"pause", "Wait... "},
        {"poem", "Roses & <thorns>\n\n  indented line"},
        {"42", "Gr\xc3\xbc\xc3\x9f" "e"},
    };
    EXPECT_EQ(Cells(*reader, 0), dialogue);
    EXPECT_EQ(reader->GetElementByColumnName(2, "text", reader->FindTableIndex("Dialogue")), "Wait... ");
    EXPECT_EQ(reader->GetNumRows(1), 0);
}

// The ss: prefix is accepted on any element, alone or mixed with bare names. A worksheet under
// another prefix is not recognised, so that workbook counts as having none. That case makes Open
// return false with a message rather than abort.
TEST(ExcelXmlReaderTest, PrefixedElementsAndWorkbooksWithoutWorksheets) {
    const struct {
        const char* name;
        const char* text;
        bool opens;
    } cases[] = {
        {"all prefixed",
         "<ss:Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><ss:Worksheet ss:Name=\"S\">"
         "<ss:Table><ss:Row><ss:Cell><ss:Data>h</ss:Data></ss:Cell></ss:Row><ss:Row><ss:Cell ss:Index=\"1\">"
         "<ss:Data> v </ss:Data></ss:Cell></ss:Row></ss:Table></ss:Worksheet></ss:Workbook>",
         true},
        {"mixed", "<Workbook><ss:Worksheet ss:Name=\"S\"><Table><ss:Row><Cell><ss:Data>h</ss:Data></Cell></ss:Row>"
                  "<Row><ss:Cell><Data> v </Data></ss:Cell></Row></Table></ss:Worksheet></Workbook>",
         true},
        {"no worksheet", "<Workbook><Styles/></Workbook>", false},
        {"other prefix only", "<Workbook><x:Worksheet ss:Name=\"S\"/></Workbook>", false},
    };
    for (const auto& c : cases) {
        RefPtr<ExcelXmlReader> reader = ExcelXmlReader::Create();
        reader->SetStream(MemoryStreamWith(c.text, "/data/book.xml"));
        testing::internal::CaptureStderr();
        EXPECT_EQ(reader->Open(), c.opens) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.opens) {
            EXPECT_EQ(reader->GetTableName(0), "S") << c.name;
            // Data keeps its surrounding spaces, and ss:Index 1 is the first column.
            EXPECT_EQ(reader->GetElementByColumnName(1, "h", 0), " v ") << c.name;
        } else {
            EXPECT_NE(err.find("ExcelXmlReader: '"), std::string::npos) << c.name;
            EXPECT_NE(err.find("book.xml' holds no worksheet"), std::string::npos) << c.name << err;
            EXPECT_FALSE(reader->IsOpen()) << c.name;
            EXPECT_EQ(reader->GetNumTables(), 0) << c.name;
        }
    }
}

TEST_F(ExcelXmlReaderWorkbookTest, LookupsOutsideTheTablesReadAsEmpty) {
    // -1 is what FindTableIndex gives for a missing sheet.
    for (int32_t table : {reader_->FindTableIndex("missing"), reader_->GetNumTables(), 1000}) {
        EXPECT_EQ(reader_->GetNumRows(table), 0) << table;
        EXPECT_EQ(reader_->GetNumColumns(table), 0) << table;
        EXPECT_EQ(reader_->GetTableName(table), "") << table;
        EXPECT_EQ(reader_->FindColumnIndex("id", table), -1) << table;
        EXPECT_FALSE(reader_->HasColumn("id", table)) << table;
        EXPECT_EQ(reader_->GetElementByColumnName(1, "id", table), "") << table;
    }
}

TEST(ExcelXmlReaderTest, StreamOpenedByTheCallerStaysOpen) {
    RefPtr<IO::MemoryStream> stream = MemoryStreamWith(
        "<Workbook><Worksheet ss:Name=\"S\"><Table><Row><Cell><Data>h</Data></Cell></Row>"
        "<Row><Cell><Data>v</Data></Cell></Row></Table></Worksheet></Workbook>",
        "/data/s.xml");
    ASSERT_TRUE(stream->Open());
    RefPtr<ExcelXmlReader> reader = ExcelXmlReader::Create();
    reader->SetStream(stream);
    ASSERT_TRUE(reader->Open());
    EXPECT_EQ(reader->GetElementByColumnName(1, "h", 0), "v");
    reader->Close();
    // The caller opened the stream, so the reader's Close leaves it open and the caller closes it.
    EXPECT_TRUE(stream->IsOpen());
    stream->Close();
}

}  // namespace
