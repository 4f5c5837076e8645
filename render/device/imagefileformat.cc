/*
 * Converts image file format codes to and from short names and image media types, through two
 * tables indexed by the code.
 */
#include "render/device/imagefileformat.h"

#include "foundation/core/debug.h"

namespace CoreGraphics {

namespace {
const char* const kNames[] = {"bmp", "jpg", "png", "dds"};
// Kept in the same order as kNames and the enum; only JPG differs, named jpg but with the media
// subtype jpeg.
const char* const kSubTypes[] = {"bmp", "jpeg", "png", "dds"};
}  // namespace

ImageFileFormat::Code ImageFileFormat::FromString(const String& text) {
    for (int i = 0; i < 4; i++)
        if (text == kNames[i]) return Code(i);
    return InvalidImageFileFormat;
}

String ImageFileFormat::ToString(Code code) {
    if (code >= BMP && code <= DDS) return kNames[code];
    Error("ImageFileFormat::ToString(): invalid image file format code!");
}

ImageFileFormat::Code ImageFileFormat::FromMediaType(const IO::MediaType& mediaType) {
    // A media type whose main type is not image is rejected before any subtype is compared, so
    // image/png gives PNG but text/png gives InvalidImageFileFormat.
    if (mediaType.GetType() != "image") return InvalidImageFileFormat;
    for (int i = 0; i < 4; i++)
        if (mediaType.GetSubType() == kSubTypes[i]) return Code(i);
    return InvalidImageFileFormat;
}

IO::MediaType ImageFileFormat::ToMediaType(Code code) {
    if (code >= BMP && code <= DDS) return IO::MediaType("image", kSubTypes[code]);
    Error("ImageFileFormat::ToMediaType(): invalid image file format code!");
}

}  // namespace CoreGraphics
