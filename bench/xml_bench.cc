// XML reading: IO::XmlReader against TinyXML alone on a generated 5 MB layout, and
// IO::ExcelXmlReader against TinyXML alone reading the same 10,000-row workbook.
// The files are generated once into a temporary folder at start and removed at exit.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/excelxmlreader.h"
#include "io/filestream.h"
#include "io/xmlreader.h"
#include "tests/support/tempdir.h"

namespace {

// Builds two XML files once and times four readers over them: the engine's XmlReader and TinyXML
// each walk every element of a nested layout, and the engine's ExcelXmlReader and TinyXML each
// read a SpreadsheetML workbook of text rows. Files writes both documents into a temporary folder
// on first use and removes that folder when the static in TheFiles is destroyed at exit. Each
// iteration opens and parses the file anew, so parsing falls inside the timed region. The walks
// fold element counts and text lengths into one number, which DoNotOptimize keeps alive.
constexpr size_t kLayoutBytes = 5 * 1024 * 1024;
// Data rows only: the header row makes the table kSheetRows + 1 rows long, which BM_Sheet_TinyXml
// checks.
constexpr int kSheetRows = 10000;

// Writes a layout of nested windows with typed attributes and texts until it reaches
// about kLayoutBytes, and a SpreadsheetML workbook of kSheetRows rows under a header.
class Files {
public:
    // The paths must be set before the two Write calls, because each of them opens its path.
    Files() {
        dir_ = TestSupport::RunTempFolder();
        layout_ = (dir_ / "layout.xml").string();
        workbook_ = (dir_ / "texts.xml").string();
        WriteLayout();
        WriteWorkbook();
    }
    // The error_code overload of remove_all does not throw, so a removal that fails at exit is
    // ignored instead of throwing from a destructor.
    ~Files() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& Layout() const { return layout_; }
    const std::string& Workbook() const { return workbook_; }

private:
    // The size is checked only between windows, so the file passes kLayoutBytes by up to one
    // window (eight buttons with labels) plus the closing tag. Lines end in \r\n, and several
    // attribute values are comma-separated number lists.
    void WriteLayout() {
        std::ofstream out(layout_, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Layout name=\"bench\">\r\n";
        for (int w = 0; static_cast<size_t>(out.tellp()) < kLayoutBytes; ++w) {
            // w % 1024 makes the first position value cycle from 0 to 1023.
            out << "  <Window id=\"window" << w << "\" visible=\"true\" position=\"" << w % 1024
                << ", 64\" color=\"1.0, 0.5, 0.25, 1.0\">\r\n";
            for (int c = 0; c < 8; ++c) {
                out << "    <Button id=\"button" << c << "\" enabled=\"yes\" offset=\"" << c * 12
                    << "\" scale=\"1.25\">\r\n"
                    << "      <Label font=\"default\">Caption of button " << c << " in window " << w
                    << "</Label>\r\n"
                    << "    </Button>\r\n";
            }
            out << "  </Window>\r\n";
        }
        out << "</Layout>\r\n";
    }

    // Every third data row (r = 0, 3, 6, ...) gets a fourth cell placed with ss:Index="4". That
    // gives 3,334 of the 10,000 rows a comment, and the other rows end after three cells.
    void WriteWorkbook() {
        std::ofstream out(workbook_, std::ios::binary);
        out << "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""
               " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
               " <Worksheet ss:Name=\"Texts\">\n  <Table>\n"
               "   <Row><Cell><Data ss:Type=\"String\">id</Data></Cell>"
               "<Cell><Data ss:Type=\"String\">en</Data></Cell>"
               "<Cell><Data ss:Type=\"String\">de</Data></Cell>"
               "<Cell><Data ss:Type=\"String\">comment</Data></Cell></Row>\n";
        for (int r = 0; r < kSheetRows; ++r) {
            out << "   <Row><Cell><Data ss:Type=\"String\">text_" << r << "</Data></Cell>"
                << "<Cell><Data ss:Type=\"String\">English text number " << r << "</Data></Cell>"
                << "<Cell><Data ss:Type=\"String\">Deutscher Text Nummer " << r << "</Data></Cell>";
            if (r % 3 == 0) out << "<Cell ss:Index=\"4\"><Data ss:Type=\"String\">note " << r << "</Data></Cell>";
            out << "</Row>\n";
        }
        out << "  </Table>\n </Worksheet>\n</Workbook>\n";
    }

    std::filesystem::path dir_;
    std::string layout_;
    std::string workbook_;
};

// This is a function-local static: the files are generated on the first call, by whichever
// benchmark runs first, and ~Files removes them at program exit.
const Files& TheFiles() {
    static const Files files;
    return files;
}

// Only the URI is set here; the stream is not opened.
RefPtr<IO::Stream> FileStreamFor(const std::string& path) {
    RefPtr<IO::FileStream> stream = IO::FileStream::Create();
    stream->SetURI(IO::URI(path.c_str()));
    return stream;
}

// Visits every element below the cursor, reading the "id" attribute and the text.
void WalkReader(IO::XmlReader& reader, int64_t& count) {
    if (reader.SetToFirstChild()) {
        do {
            ++count;
            if (reader.HasAttr("id")) count += reader.GetString("id").Length();
            if (reader.HasContent()) count += reader.GetContent().Length();
            WalkReader(reader, count);
        } while (reader.SetToNextChild());
    }
}

// The same walk on TinyXML's own elements.
void WalkTiny(const TiXmlElement* parent, int64_t& count) {
    // Text is counted only when an element's first child is a text node, which matches the content
    // WalkReader reads.
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        ++count;
        if (const char* id = e->Attribute("id")) count += static_cast<int64_t>(std::string(id).size());
        const TiXmlNode* first = e->FirstChild();
        if (first && first->ToText()) count += static_cast<int64_t>(std::string(first->Value()).size());
        WalkTiny(e, count);
    }
}

void BM_Layout_XmlReader(benchmark::State& state) {
    const std::string& path = TheFiles().Layout();
    for (auto _ : state) {
        // The reader and its stream are created inside the loop, so creation and Open are timed
        // along with the walk.
        RefPtr<IO::XmlReader> reader = IO::XmlReader::Create();
        reader->SetStream(FileStreamFor(path));
        if (!reader->Open()) state.SkipWithError("open failed");
        int64_t count = 0;
        WalkReader(*reader, count);
        reader->Close();
        benchmark::DoNotOptimize(count);
    }
    // Throughput uses the file's real size, which is slightly over kLayoutBytes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_Layout_XmlReader)->Unit(benchmark::kMillisecond);

void BM_Layout_TinyXml(benchmark::State& state) {
    const std::string& path = TheFiles().Layout();
    for (auto _ : state) {
        TiXmlDocument document;
        if (!document.LoadFile(path.c_str())) state.SkipWithError("load failed");
        int64_t count = 0;
        // The root element is Layout, and the walk starts from its children.
        WalkTiny(document.RootElement(), count);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_Layout_TinyXml)->Unit(benchmark::kMillisecond);

void BM_Sheet_ExcelXmlReader(benchmark::State& state) {
    const std::string& path = TheFiles().Workbook();
    for (auto _ : state) {
        RefPtr<IO::ExcelXmlReader> reader = IO::ExcelXmlReader::Create();
        reader->SetStream(FileStreamFor(path));
        if (!reader->Open()) state.SkipWithError("open failed");
        // These are the same indices the TinyXML benchmark reads at its end, table[kSheetRows][1].
        benchmark::DoNotOptimize(reader->GetElement(kSheetRows, 1, 0).Length());
        reader->Close();
    }
    // A row counter is reported instead of bytes processed.
    state.counters["rows"] = kSheetRows;
}
BENCHMARK(BM_Sheet_ExcelXmlReader)->Unit(benchmark::kMillisecond);

// TinyXML alone reading the same workbook into a table of cell texts, as the engine's
// reader does: every Row of the first Worksheet's Table, every Cell's Data text at its
// column (ss:Index moves to a column, counted from 1).
void BM_Sheet_TinyXml(benchmark::State& state) {
    const std::string& path = TheFiles().Workbook();
    for (auto _ : state) {
        TiXmlDocument document;
        if (!document.LoadFile(path.c_str())) state.SkipWithError("load failed");
        std::vector<std::vector<std::string>> table;
        // The root element is Workbook. TinyXML does no namespace handling, so further down
        // "ss:Index" is matched by its literal prefixed name.
        const TiXmlElement* worksheet = document.RootElement()->FirstChildElement("Worksheet");
        const TiXmlElement* sheet = worksheet ? worksheet->FirstChildElement("Table") : nullptr;
        for (const TiXmlElement* row = sheet ? sheet->FirstChildElement("Row") : nullptr; row;
             row = row->NextSiblingElement("Row")) {
            std::vector<std::string>& cells = table.emplace_back();
            for (const TiXmlElement* cell = row->FirstChildElement("Cell"); cell;
                 cell = cell->NextSiblingElement("Cell")) {
                // A cell lands in the column after the last one filled unless ss:Index moves it.
                // Example: row 3 fills columns 0 to 2, and its ss:Index="4" cell goes to column 3.
                size_t column = cells.size();
                int index = 0;
                if (cell->QueryIntAttribute("ss:Index", &index) == TIXML_SUCCESS && index >= 1) column = size_t(index - 1);
                // Any column that was skipped is filled with an empty string.
                if (cells.size() <= column) cells.resize(column + 1);
                const TiXmlElement* data = cell->FirstChildElement("Data");
                if (data && data->GetText()) cells[column] = data->GetText();
            }
        }
        // The expected count is 10,001 rows: the header plus kSheetRows.
        if (table.size() != kSheetRows + 1) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(table[kSheetRows][1].size());
    }
    state.counters["rows"] = kSheetRows;
}
BENCHMARK(BM_Sheet_TinyXml)->Unit(benchmark::kMillisecond);

}  // namespace
