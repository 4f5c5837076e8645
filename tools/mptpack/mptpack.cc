// mptpack: writes a particle effect file (".mpt") from a text description.
//
//   mptpack <description> <output.mpt>
//
// The description holds one setting per line ("#" starts a comment):
//   effect <name>                  the emitter's name (once, first)
//   duration <ms>                  emission time of one play
//   type                           starts a particle type; the keys below set its fields
//     frames intensive rate max life_min life_max speed_min speed_max direction spread
//     gravity_x gravity_y size_start size_end colour_start colour_end (ARGB, hex)
//     spin frame_rate area_width area_height
//   texture <type> <frame> <name>  the texture "textures:<name>.jpg" of one frame
// The output is written to a temporary file and renamed, so a failed run leaves no file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/particles/magiceffectimage.h"

using Platform::Particles::EffectEntryDesc;
using Platform::Particles::ParticleTypeDesc;

namespace {

struct TextureRef {
    uint32_t type, frame;
    std::string name;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    std::cerr << "mptpack: " << where << ": " << what << "\n";
    std::exit(1);
}

float Number(const std::string& where, const std::string& text) {
    char* end = nullptr;
    float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0') Fail(where, "not a number: '" + text + "'");
    return value;
}

uint32_t Whole(const std::string& where, const std::string& text, int base = 10) {
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str(), &end, base);
    if (text.empty() || *end != '\0' || value > 0xFFFFFFFFul) Fail(where, "not a count: '" + text + "'");
    return uint32_t(value);
}

void SetField(ParticleTypeDesc& t, const std::string& key, const std::string& value,
              const std::string& where) {
    std::map<std::string, float*> floats = {
        {"rate", &t.rate}, {"life_min", &t.lifeMin}, {"life_max", &t.lifeMax},
        {"speed_min", &t.speedMin}, {"speed_max", &t.speedMax}, {"direction", &t.direction},
        {"spread", &t.spread}, {"gravity_x", &t.gravityX}, {"gravity_y", &t.gravityY},
        {"size_start", &t.sizeStart}, {"size_end", &t.sizeEnd}, {"spin", &t.spin},
        {"frame_rate", &t.frameRate}, {"area_width", &t.areaWidth},
        {"area_height", &t.areaHeight}};
    if (auto it = floats.find(key); it != floats.end()) {
        *it->second = Number(where, value);
    } else if (key == "frames") {
        t.frames = Whole(where, value);
    } else if (key == "max") {
        t.maxParticles = Whole(where, value);
    } else if (key == "intensive") {
        t.intensive = Whole(where, value) != 0;
    } else if (key == "colour_start") {
        t.colourStart = Whole(where, value, 16);
    } else if (key == "colour_end") {
        t.colourEnd = Whole(where, value, 16);
    } else {
        Fail(where, "unknown key '" + key + "'");
    }
}

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(char(v >> (8 * i)));
}

void PutString(std::string& out, const std::string& s) {
    out.push_back(char(s.size()));
    out.push_back(char(s.size() >> 8));
    out += s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mptpack <description> <output.mpt>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) Fail(argv[1], "cannot open");

    EffectEntryDesc effect;
    std::vector<TextureRef> textures;
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        std::string where = std::string(argv[1]) + ":" + std::to_string(number);
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string key, value, extra;
        if (!(words >> key)) continue;
        if (key == "type") {
            effect.types.emplace_back();
            continue;
        }
        if (key == "texture") {
            TextureRef ref;
            std::string type, frame;
            if (!(words >> type >> frame >> ref.name)) Fail(where, "texture needs type, frame and name");
            ref.type = Whole(where, type);
            ref.frame = Whole(where, frame);
            textures.push_back(ref);
            continue;
        }
        if (!(words >> value) || (words >> extra)) Fail(where, "expected '<key> <value>'");
        if (key == "effect") {
            effect.name = value;
        } else if (key == "duration") {
            effect.duration = Number(where, value);
        } else if (effect.types.empty()) {
            Fail(where, "'" + key + "' outside a type");
        } else {
            SetField(effect.types.back(), key, value, where);
        }
    }
    if (effect.name.empty() || effect.types.empty()) Fail(argv[1], "needs an effect name and a type");
    for (const TextureRef& ref : textures)
        if (ref.type >= effect.types.size() || ref.frame >= effect.types[ref.type].frames)
            Fail(argv[1], "texture " + ref.name + " names a frame the types do not have");

    // Check the image by reading it back, as the game will.
    std::vector<uint8_t> image = Platform::Particles::WriteEffectImage({effect});
    std::vector<EffectEntryDesc> check;
    std::string error;
    if (!Platform::Particles::ReadEffectImage(image.data(), image.size(), check, error))
        Fail(argv[1], error);

    std::string out;
    Put32(out, 0x4D50544C);  // magic
    Put32(out, 1);           // version
    Put32(out, 0x3E4D5054);  // begin: a value and the writer's name, ignored by readers
    Put32(out, 1);
    PutString(out, "mptpack");
    Put32(out, 0x4D544354);  // texture counts per type
    Put32(out, uint32_t(effect.types.size()));
    for (const ParticleTypeDesc& t : effect.types) Put32(out, t.frames);
    for (const TextureRef& ref : textures) {
        Put32(out, 0x50545452);
        Put32(out, ref.type);
        Put32(out, ref.frame);
        PutString(out, ref.name);
    }
    Put32(out, 0x50544252);  // the emitter image
    Put32(out, uint32_t(image.size()));
    out.append(reinterpret_cast<const char*>(image.data()), image.size());
    Put32(out, 0x3C4D5054);  // end

    std::string temporary = std::string(argv[2]) + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(out.data(), std::streamsize(out.size()));
        if (!file.flush()) Fail(temporary, "cannot write");
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) Fail(argv[2], "cannot rename into place");
    return 0;
}
