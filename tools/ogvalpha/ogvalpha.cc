// ogvalpha: adds an alpha stream to a Theora video, as the game's video player reads it.
//
//   ogvalpha [--any-mask-size] <in.ogv> <alpha pattern> <out.ogv>
//
// The alpha pattern is a printf pattern of the masks' paths with one %d for the frame
// number from 1 (e.g. frames/alpha_%04d.png); each mask is an 8-bit greyscale PNG of the
// video's frame size. The output holds the Theora stream and a second logical stream:
// a 24-byte header packet (bytes 0 and 1 are 0 and 1, then "VCAA", version 1, width and
// height), then per frame a "VCAA" tag packet and the mask's PNG bytes. Each frame's video
// packet and its two alpha packets share a page, so a player reads them together.
// --any-mask-size stores masks of another size as they are (files that test a player).
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

[[noreturn]] void Fail(const std::string& what) {
    std::cerr << "ogvalpha: " << what << "\n";
    std::exit(1);
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot open " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

uint32_t BigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Checks that `png` is an 8-bit greyscale PNG of the given size (any size when `width` is 0).
void CheckMask(const Bytes& png, const std::string& path, uint32_t width, uint32_t height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0 ||
        std::memcmp(png.data() + 12, "IHDR", 4) != 0)
        Fail(path + " is not a PNG file");
    if (width != 0 && (BigEndian32(&png[16]) != width || BigEndian32(&png[20]) != height))
        Fail(path + " is not of the video's frame size");
    if (png[24] != 8 || png[25] != 0) Fail(path + " is not an 8-bit greyscale PNG");
}

void WritePages(ogg_stream_state& stream, std::string& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    }
}

void PutPacket(ogg_stream_state& stream, const Bytes& data, ogg_int64_t granule, bool bos,
               bool eos, ogg_int64_t number) {
    ogg_packet packet{};
    packet.packet = const_cast<unsigned char*>(data.data());
    packet.bytes = long(data.size());
    packet.b_o_s = bos ? 1 : 0;
    packet.e_o_s = eos ? 1 : 0;
    packet.granulepos = granule;
    packet.packetno = number;
    ogg_stream_packetin(&stream, &packet);
}

}  // namespace

int main(int argc, char** argv) {
    const bool anyMaskSize = argc > 1 && std::strcmp(argv[1], "--any-mask-size") == 0;
    if (anyMaskSize) {
        argv++;
        argc--;
    }
    if (argc != 4) {
        std::cerr << "usage: ogvalpha [--any-mask-size] <in.ogv> <alpha pattern> <out.ogv>\n";
        return 2;
    }
    Bytes input = ReadFile(argv[1]);

    // Collect the Theora stream's packets: three headers, then one per frame.
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(input.size()));
    std::memcpy(buffer, input.data(), input.size());
    ogg_sync_wrote(&sync, long(input.size()));

    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_info_init(&info);
    th_comment_init(&comment);
    ogg_stream_state theora;
    bool found = false;
    int serial = 0;
    std::vector<Bytes> headers, frames;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (!found && ogg_page_bos(&page)) {
            ogg_stream_state trial;
            ogg_stream_init(&trial, ogg_page_serialno(&page));
            ogg_stream_pagein(&trial, &page);
            ogg_packet packet;
            if (ogg_stream_packetpeek(&trial, &packet) == 1 &&
                th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
                theora = trial;
                found = true;
                serial = ogg_page_serialno(&page);
                continue;
            }
            ogg_stream_clear(&trial);
            continue;
        }
        if (!found || ogg_page_serialno(&page) != serial) continue;
        ogg_stream_pagein(&theora, &page);
    }
    if (!found) Fail(std::string(argv[1]) + " holds no Theora stream");
    ogg_packet packet;
    while (ogg_stream_packetout(&theora, &packet) == 1) {
        Bytes data(packet.packet, packet.packet + packet.bytes);
        if (headers.size() < 3) {
            if (headers.size() > 0 && th_decode_headerin(&info, &comment, &setup, &packet) < 0)
                Fail("damaged Theora header in " + std::string(argv[1]));
            headers.push_back(std::move(data));
        } else {
            frames.push_back(std::move(data));
        }
    }
    if (headers.size() < 3 || frames.empty()) Fail(std::string(argv[1]) + " has no frames");
    uint32_t width = info.pic_width, height = info.pic_height;
    int shift = info.keyframe_granule_shift;
    th_setup_free(setup);
    th_comment_clear(&comment);
    ogg_stream_clear(&theora);
    ogg_sync_clear(&sync);

    // Write: both beginning-of-stream pages, the other Theora headers, then the frames.
    ogg_stream_state video, alpha;
    ogg_stream_init(&video, serial);
    ogg_stream_init(&alpha, serial + 1);
    std::string out;
    PutPacket(video, headers[0], 0, true, false, 0);
    WritePages(video, out, true);
    Bytes alphaHeader(24, 0);
    alphaHeader[1] = 1;
    std::memcpy(&alphaHeader[2], "VCAA", 4);
    alphaHeader[6] = 1;  // version
    for (int i = 0; i < 4; i++) {
        alphaHeader[8 + i] = uint8_t(width >> (8 * i));
        alphaHeader[12 + i] = uint8_t(height >> (8 * i));
    }
    PutPacket(alpha, alphaHeader, 0, true, false, 0);
    WritePages(alpha, out, true);
    PutPacket(video, headers[1], 0, false, false, 1);
    PutPacket(video, headers[2], 0, false, false, 2);
    WritePages(video, out, true);

    ogg_int64_t lastKey = 0;
    const Bytes tag = {'V', 'C', 'A', 'A'};
    for (size_t i = 0; i < frames.size(); i++) {
        bool last = i + 1 == frames.size();
        ogg_int64_t number = ogg_int64_t(i) + 1;  // frame numbers in granules count from 1
        bool keyframe = !frames[i].empty() && (frames[i][0] & 0x40) == 0;
        if (keyframe) lastKey = number;
        ogg_int64_t granule = (lastKey << shift) | (number - lastKey);
        PutPacket(video, frames[i], granule, false, last, ogg_int64_t(i) + 3);
        WritePages(video, out, true);

        char path[4096];
        std::snprintf(path, sizeof path, argv[2], int(i + 1));
        Bytes png = ReadFile(path);
        CheckMask(png, path, anyMaskSize ? 0 : width, height);
        PutPacket(alpha, tag, ogg_int64_t(i), false, false, 2 * ogg_int64_t(i) + 1);
        PutPacket(alpha, png, ogg_int64_t(i), false, last, 2 * ogg_int64_t(i) + 2);
        WritePages(alpha, out, true);
    }
    ogg_stream_clear(&video);
    ogg_stream_clear(&alpha);

    std::string temporary = std::string(argv[3]) + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(out.data(), std::streamsize(out.size()));
        if (!file.flush()) Fail("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), argv[3]) != 0) Fail(std::string("cannot rename ") + argv[3]);
    return 0;
}
