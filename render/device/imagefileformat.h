// Image file format codes of screenshots, with their file-name texts and media types.
#pragma once

#include "foundation/util/string.h"
#include "io/mediatype.h"

namespace CoreGraphics {

class ImageFileFormat {
public:
    enum Code { BMP = 0, JPG = 1, PNG = 2, DDS = 3, InvalidImageFileFormat = 4 };
    /// "bmp", "jpg", "png", "dds" exactly; anything else is InvalidImageFileFormat.
    static Code FromString(const String& text);
    static String ToString(Code code);
    static Code FromMediaType(const IO::MediaType& mediaType);
    static IO::MediaType ToMediaType(Code code);
};

}  // namespace CoreGraphics
