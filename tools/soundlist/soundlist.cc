// soundlist: measures Ogg Vorbis tracks and writes the sound list, one "name size" line per
// track (the size of its decoded 16-bit PCM data in bytes), in name order.
// Usage: soundlist <output file> <name>=<track.ogg>...
#include <cstdio>
#include <string>

#include "foundation/core/debug.h"
#include "io/ioserver.h"
#include "render/coreaudio/soundlist.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: soundlist <output file> <name>=<track.ogg>...\n");
        return 2;
    }
    SystemSetup();
    int result = 0;
    {
        RefPtr<IO::IoServer> ioServer = IO::IoServer::Create();
        Array<Audio::SoundList::Track> tracks;
        for (int i = 2; i < argc; i++) {
            const std::string arg = argv[i];
            const size_t eq = arg.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "soundlist: '%s' is not <name>=<file>\n", arg.c_str());
                return 2;
            }
            tracks.Append(Audio::SoundList::Track{arg.substr(0, eq).c_str(), ("file:///" + arg.substr(eq + 1)).c_str()});
        }
        const std::string out = std::string("file:///") + argv[1];
        if (!Audio::SoundList::Write(IO::URI(out.c_str()), tracks)) {
            std::fprintf(stderr, "soundlist: cannot write %s\n", argv[1]);
            result = 1;
        }
    }
    SystemExit(result);
}
