// QmdlWriter: builds the bytes of a "qmdl" model file (little-endian; magic "QMDL",
// version 1, tagged records, node end "<QMD"). Used by the model tool of the content
// build and by the scene tests that need model files, including damaged ones.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace Qmdl {

class Writer {
public:
    /// Four characters, first one most significant, stored little-endian.
    static uint32_t Tag(const char* four) {
        return (uint32_t(uint8_t(four[0])) << 24) | (uint32_t(uint8_t(four[1])) << 16) |
               (uint32_t(uint8_t(four[2])) << 8) | uint32_t(uint8_t(four[3]));
    }

    Writer& U16(uint16_t v) { return Raw(&v, 2); }
    Writer& U32(uint32_t v) { return Raw(&v, 4); }
    Writer& F32(float v) { return Raw(&v, 4); }
    Writer& Text(const std::string& text) {
        U16(uint16_t(text.size()));
        bytes_ += text;
        return *this;
    }
    Writer& TagOnly(const char* four) { return U32(Tag(four)); }

    Writer& Header() { return U32(Tag("QMDL")).U32(1); }
    Writer& NodeBegin(const std::string& name) { return TagOnly(">QMD").U32(0).Text(name); }
    Writer& NodeEnd() { return TagOnly("<QMD"); }
    Writer& Box(const float centre[4], const float extent[4]) {
        TagOnly("LBOX");
        for (int i = 0; i < 4; i++) F32(centre[i]);
        for (int i = 0; i < 4; i++) F32(extent[i]);
        return *this;
    }
    Writer& Colour(float r, float g, float b, float a) { return TagOnly("WCLR").F32(r).F32(g).F32(b).F32(a); }
    /// The four corners (x, y, z each; w written as 1).
    Writer& Points(const float xyz[4][3], uint16_t count = 4) {
        TagOnly("WPTS").U16(count);
        for (int i = 0; i < 4; i++) F32(xyz[i][0]).F32(xyz[i][1]).F32(xyz[i][2]).F32(1.0f);
        return *this;
    }
    Writer& Uvs(const float uv[4][2], uint16_t count = 4) {
        TagOnly("WUVS").U16(count);
        for (int i = 0; i < 4; i++) F32(uv[i][0]).F32(uv[i][1]);
        return *this;
    }
    Writer& Texture(const std::string& name) { return TagOnly("STNM").Text(name); }
    Writer& Position(float x, float y) { return TagOnly("POSI").F32(x).F32(y); }
    Writer& SkippedPair(const std::string& a, const std::string& b) { return TagOnly("SSTA").Text(a).Text(b); }

    /// The usual model: a w by h quad at the origin showing the texture rectangle
    /// (u0, v0) to (u1, v1), corners in the order top-left, top-right, bottom-right,
    /// bottom-left.
    Writer& Quad(const std::string& name, float w, float h, const std::string& texture, float u0 = 0.0f,
                 float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
        const float points[4][3] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
        const float uvs[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        Header().NodeBegin(name).Colour(1, 1, 1, 1).Points(points).Uvs(uvs);
        if (!texture.empty()) Texture(texture);
        return NodeEnd();
    }

    const std::string& Bytes() const { return bytes_; }

private:
    Writer& Raw(const void* p, size_t n) {
        // Little-endian hosts only (checked by the tool's build).
        bytes_.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string bytes_;
};

}  // namespace Qmdl
