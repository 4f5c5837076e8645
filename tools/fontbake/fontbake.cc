// fontbake: bakes a TrueType font into a bitmap font the game reads: a ".fnt" text file
// with one "Char" line per glyph (rectangle on the page, offset, advance) and its page as
// an uncompressed 32-bit ".dds" (white, coverage in alpha).
//
//   fontbake <font.ttf> <pixel size> <output folder> <name>
//
// Writes <name>.fnt and <name>.dds. Glyphs: printable ASCII (except the double quote,
// which the ".fnt" line format cannot hold) and Latin-1 from 0xA1. Every glyph cell is one
// line high with the glyph on a common baseline, because the game draws a glyph's top at
// the line's top. The output depends only on the font file and the arguments.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Glyph {
    uint32_t code;
    int x = 0, y = 0, width = 0;
    int offset = 0, advance = 0;
    std::vector<uint8_t> coverage;  // width x line height
};

[[noreturn]] void Fail(const std::string& what) {
    std::cerr << "fontbake: " << what << "\n";
    std::exit(1);
}

std::string Utf8(uint32_t code) {
    std::string out;
    if (code < 0x80) {
        out.push_back(char(code));
    } else {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
    return out;
}

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(char(v >> (8 * i)));
}

// An uncompressed A8R8G8B8 DDS file of the page.
std::string Dds(int width, int height, const std::vector<uint8_t>& alpha) {
    std::string out = "DDS ";
    Put32(out, 124);                          // header size
    Put32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    Put32(out, uint32_t(height));
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(width * 4));          // pitch
    Put32(out, 0);                            // depth
    Put32(out, 0);                            // mip levels
    for (int i = 0; i < 11; i++) Put32(out, 0);
    Put32(out, 32);                           // pixel format size
    Put32(out, 0x1 | 0x40);                   // alpha pixels, RGB
    Put32(out, 0);                            // FourCC
    Put32(out, 32);                           // bits per pixel
    Put32(out, 0x00FF0000);
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, 0xFF000000);
    Put32(out, 0x1000);                       // caps: texture
    for (int i = 0; i < 4; i++) Put32(out, 0);
    for (uint8_t a : alpha) {
        out.push_back(char(0xFF));
        out.push_back(char(0xFF));
        out.push_back(char(0xFF));
        out.push_back(char(a));
    }
    return out;
}

void WriteFile(const std::string& path, const std::string& data) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(data.data(), std::streamsize(data.size()));
        if (!file.flush()) Fail("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) Fail("cannot rename " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: fontbake <font.ttf> <pixel size> <output folder> <name>\n";
        return 2;
    }
    int pixels = std::atoi(argv[2]);
    if (pixels < 4 || pixels > 256) Fail("pixel size must be 4 to 256");
    std::string base = std::string(argv[3]) + "/" + argv[4];

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) Fail("cannot start FreeType");
    if (FT_New_Face(library, argv[1], 0, &face) != 0) Fail(std::string("cannot open ") + argv[1]);
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) Fail("cannot set the size");
    int ascent = int(face->size->metrics.ascender >> 6);
    int lineHeight = ascent - int(face->size->metrics.descender >> 6);

    std::vector<uint32_t> codes;
    for (uint32_t c = 0x20; c < 0x7F; c++)
        if (c != '"') codes.push_back(c);
    for (uint32_t c = 0xA1; c <= 0xFF; c++) codes.push_back(c);

    std::vector<Glyph> glyphs;
    for (uint32_t code : codes) {
        FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        Glyph g;
        g.code = code;
        g.width = int(bitmap.width);
        g.offset = slot->bitmap_left;
        g.advance = int(slot->advance.x >> 6) - slot->bitmap_left - g.width;
        g.coverage.assign(size_t(g.width) * lineHeight, 0);
        int top = ascent - slot->bitmap_top;  // the glyph's first row inside the line cell
        for (int row = 0; row < int(bitmap.rows); row++) {
            int y = top + row;
            if (y < 0 || y >= lineHeight) continue;
            for (int x = 0; x < g.width; x++)
                g.coverage[size_t(y) * g.width + x] = bitmap.buffer[row * bitmap.pitch + x];
        }
        glyphs.push_back(std::move(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Shelf packing into the smallest square power-of-two page that holds every glyph,
    // one pixel apart so filtering never bleeds a neighbour in.
    int page = 64;
    for (;; page *= 2) {
        if (page > 4096) Fail("glyphs do not fit a 4096 page");
        int x = 1, y = 1;
        bool fits = true;
        for (Glyph& g : glyphs) {
            if (x + g.width + 1 > page) {
                x = 1;
                y += lineHeight + 1;
            }
            if (y + lineHeight + 1 > page) {
                fits = false;
                break;
            }
            g.x = x;
            g.y = y;
            x += g.width + 1;
        }
        if (fits) break;
    }

    std::vector<uint8_t> alpha(size_t(page) * page, 0);
    std::string fnt = std::string("Bitmap=") + argv[4] + ".dds\nwidth=" + std::to_string(page) +
                      "\nheight=" + std::to_string(page) + "\n";
    for (const Glyph& g : glyphs) {
        for (int row = 0; row < lineHeight; row++)
            for (int x = 0; x < g.width; x++)
                alpha[size_t(g.y + row) * page + g.x + x] = g.coverage[size_t(row) * g.width + x];
        fnt += "Char=\"" + Utf8(g.code) + "\";" + std::to_string(g.x) + "," + std::to_string(g.y) +
               "," + std::to_string(g.width) + "," + std::to_string(lineHeight) + "," +
               std::to_string(g.offset) + "," + std::to_string(g.advance) + "\n";
    }
    WriteFile(base + ".dds", Dds(page, page, alpha));
    WriteFile(base + ".fnt", fnt);
    return 0;
}
