// textsheet: writes a SpreadsheetML workbook (the XML spreadsheet format the game's text
// tables use) of one worksheet from a tab-separated text table.
//
//   textsheet <table.tsv> <output.xml> [worksheet name]
//
// Lines starting with "#" and empty lines are skipped. The first remaining line names the
// columns; every further line is one row, its cells separated by tabs. A row may have
// fewer cells than the header (the rest are empty) but not more. Every header cell and
// every row's first cell must be set: the game reads a worksheet's rows only up to the
// first row whose first cell is empty. Cells are UTF-8 text; control characters other than
// the tab are refused. Empty cells are left out and the next cell carries its position
// ("ss:Index"), as spreadsheet programs write them. The same input always gives the same
// bytes. The output is written to a temporary file and renamed, so a failed run leaves no
// file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::cerr << "textsheet: " << where << ": " << what << "\n";
    std::exit(1);
}

/// Whether the text is well-formed UTF-8 (no overlong forms, surrogates or values past
/// U+10FFFF) without control characters.
bool IsCleanUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) return false;
            i++;
            continue;
        }
        int length;
        unsigned value;
        if ((c & 0xe0) == 0xc0) {
            length = 2;
            value = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3;
            value = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4;
            value = c & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (int k = 1; k < length; k++) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            value = value << 6 | (next & 0x3f);
        }
        static const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return false;
        i += length;
    }
    return true;
}

std::string Escape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

Row SplitTabs(const std::string& line) {
    Row cells;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

void WriteRow(std::ostream& out, const Row& row) {
    out << "   <Row>\n";
    bool skipped = false;
    for (size_t column = 0; column < row.size(); column++) {
        if (row[column].empty()) {
            skipped = true;
            continue;
        }
        out << "    <Cell";
        if (skipped) out << " ss:Index=\"" << column + 1 << "\"";
        out << "><Data ss:Type=\"String\">" << Escape(row[column]) << "</Data></Cell>\n";
        skipped = false;
    }
    out << "   </Row>\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: textsheet <table.tsv> <output.xml> [worksheet name]\n";
        return 2;
    }
    const std::string source = argv[1];
    const std::string output = argv[2];
    const std::string sheetName = argc == 4 ? argv[3] : "Texts";
    if (sheetName.empty() || !IsCleanUtf8(sheetName)) Fail(source, "bad worksheet name");

    std::ifstream in(source, std::ios::binary);
    if (!in) Fail(source, "cannot be read");
    std::vector<Row> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string where = source + ":" + std::to_string(number);
        Row cells = SplitTabs(line);
        for (const std::string& cell : cells) {
            if (!IsCleanUtf8(cell)) Fail(where, "a cell is not UTF-8 text without control characters");
        }
        if (rows.empty()) {
            for (const std::string& name : cells) {
                if (name.empty()) Fail(where, "a column without a name");
            }
        } else {
            // Trailing empty cells (tabs at the end of the line) change nothing.
            while (cells.size() > rows[0].size() && cells.back().empty()) cells.pop_back();
            if (cells.size() > rows[0].size()) Fail(where, "more cells than the header has columns");
            if (cells[0].empty()) Fail(where, "the first cell is empty (it would end the table)");
        }
        rows.push_back(cells);
    }
    if (in.bad()) Fail(source, "read error");
    if (rows.empty()) Fail(source, "no header line");

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<?mso-application progid=\"Excel.Sheet\"?>\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
           " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
           " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
           " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
        << " <Worksheet ss:Name=\"" << Escape(sheetName) << "\">\n"
        << "  <Table ss:ExpandedColumnCount=\"" << rows[0].size() << "\" ss:ExpandedRowCount=\"" << rows.size()
        << "\" x:FullColumns=\"1\" x:FullRows=\"1\">\n";
    for (const Row& row : rows) WriteRow(xml, row);
    xml << "  </Table>\n </Worksheet>\n</Workbook>\n";

    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << xml.str();
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            Fail(output, "cannot be written");
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::remove(temporary.c_str());
        Fail(output, "cannot be written");
    }
    return 0;
}
