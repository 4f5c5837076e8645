// qmdl: the model writer of the content build. Reads a plain text description of one 2D
// model and writes its "qmdl" file:
//
//   qmdl <description.txt> <model.qmdl>
//
// Description, one setting per line ("#" starts a comment):
//   size <w> <h>                 the quad: corners (0,0) (w,0) (w,h) (0,h), z 0
//   points <x y z> x4            the four corners instead, in drawing order
//   texture <name>               texture name (without extension), none by default
//   uv <u0> <v0> <u1> <v1>       texture rectangle of the quad, 0 0 1 1 by default
//   colour <r> <g> <b> <a>       1 1 1 1 by default
//   position <x> <y>             the POSI record, left out by default
//   name <text>                  node name, the file's stem by default
// Unknown keys and malformed numbers are errors naming the line; nothing is written then.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/qmdl/qmdlwriter.h"

namespace {

struct Model {
    std::string name;
    float points[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    bool hasPoints = false;
    std::string texture;
    float uv[4] = {0, 0, 1, 1};
    float colour[4] = {1, 1, 1, 1};
    bool hasPosition = false;
    float position[2] = {0, 0};
};

bool ReadFloats(std::istringstream& in, float* out, int count) {
    for (int i = 0; i < count; i++) {
        if (!(in >> out[i])) return false;
    }
    std::string rest;
    return !(in >> rest);
}

bool Parse(const std::string& path, Model& model) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "qmdl: cannot read '%s'\n", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        number++;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string key;
        if (!(in >> key)) continue;
        bool ok = true;
        if (key == "size") {
            float wh[2];
            ok = ReadFloats(in, wh, 2) && wh[0] >= 0 && wh[1] >= 0;
            const float p[4][3] = {{0, 0, 0}, {wh[0], 0, 0}, {wh[0], wh[1], 0}, {0, wh[1], 0}};
            std::memcpy(model.points, p, sizeof p);
            model.hasPoints = ok;
        } else if (key == "points") {
            ok = ReadFloats(in, &model.points[0][0], 12);
            model.hasPoints = ok;
        } else if (key == "texture") {
            ok = static_cast<bool>(in >> model.texture);
        } else if (key == "uv") {
            ok = ReadFloats(in, model.uv, 4);
        } else if (key == "colour") {
            ok = ReadFloats(in, model.colour, 4);
        } else if (key == "position") {
            ok = ReadFloats(in, model.position, 2);
            model.hasPosition = ok;
        } else if (key == "name") {
            ok = static_cast<bool>(in >> model.name);
        } else {
            std::fprintf(stderr, "qmdl: %s:%d: unknown setting '%s'\n", path.c_str(), number, key.c_str());
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "qmdl: %s:%d: malformed '%s' line\n", path.c_str(), number, key.c_str());
            return false;
        }
    }
    if (!model.hasPoints) {
        std::fprintf(stderr, "qmdl: %s: no 'size' or 'points' line\n", path.c_str());
        return false;
    }
    if (model.texture.size() > 65535 || model.name.size() > 65535) {
        std::fprintf(stderr, "qmdl: %s: a text is longer than 65535 bytes\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    static_assert(sizeof(float) == 4, "qmdl floats are 32-bit");
    const uint16_t probe = 1;
    if (*reinterpret_cast<const uint8_t*>(&probe) != 1) {
        std::fprintf(stderr, "qmdl: this tool writes little-endian files on little-endian hosts only\n");
        return 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: qmdl <description.txt> <model.qmdl>\n");
        return 2;
    }
    Model model;
    model.name = std::filesystem::path(argv[1]).stem().string();
    if (!Parse(argv[1], model)) return 1;

    const float uvs[4][2] = {{model.uv[0], model.uv[1]},
                             {model.uv[2], model.uv[1]},
                             {model.uv[2], model.uv[3]},
                             {model.uv[0], model.uv[3]}};
    Qmdl::Writer writer;
    writer.Header().NodeBegin(model.name).Colour(model.colour[0], model.colour[1], model.colour[2], model.colour[3]);
    writer.Points(model.points).Uvs(uvs);
    if (!model.texture.empty()) writer.Texture(model.texture);
    if (model.hasPosition) writer.Position(model.position[0], model.position[1]);
    writer.NodeEnd();

    // Written beside the target and moved into place, so a failed run leaves no half file.
    const std::string target = argv[2];
    const std::string partial = target + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(writer.Bytes().data(), std::streamsize(writer.Bytes().size()));
        if (!out) {
            std::fprintf(stderr, "qmdl: cannot write '%s'\n", partial.c_str());
            return 1;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, target, error);
    if (error) {
        std::fprintf(stderr, "qmdl: cannot move '%s' to '%s': %s\n", partial.c_str(), target.c_str(),
                     error.message().c_str());
        return 1;
    }
    return 0;
}
