/*
 * Converts text between UTF-8 and UTF-16 char16_t units. UTF8ToWide decodes code points one at a
 * time with DecodeUTF8 and writes one unit or a surrogate pair into the caller's buffer until the
 * terminator itself has been converted. WideToUTF8 encodes into a 1024-byte stack buffer and
 * copies the result into a String. Both report failure through Error and return 0 or an empty
 * String.
 */
#include "foundation/util/win32stringconverter.h"

namespace {

// Decodes one strict UTF-8 sequence at `src` (no overlong forms, no surrogates,
// nothing above U+10FFFF). Returns its length, or 0 when it is invalid.
int32_t DecodeUTF8(const unsigned char* src, char32_t& codePoint) {
    const unsigned char b = src[0];
    if (b < 0x80) {
        codePoint = b;
        return 1;
    }
    int32_t length;
    char32_t minimum;
    // The lead byte's high bits pick the length and keep its payload bits; C3 A9 gives length 2
    // and payload 0x03, then 0x03 << 6 | 0x29 = 0xE9.
    if ((b & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
        codePoint = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
        codePoint = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
        codePoint = b & 0x07;
    } else {
        return 0;
    }
    for (int32_t i = 1; i < length; ++i) {
        // A terminator fails this test too, so a cut sequence never reads past it.
        if ((src[i] & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (src[i] & 0x3F);
    }
    // The minimum rejects overlong forms: C1 81 decodes to 0x41, which is below 0x80.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

} // namespace

int32_t Win32StringConverter::UTF8ToWide(const char* src, char16_t* dst, int32_t dstMaxBytes) {
    // One unit is held back for the terminator written after the loop: 8 bytes give capacity 3,
    // enough for "ab" plus its converted terminator, and dst[3] takes the final 0.
    const int32_t capacity = dstMaxBytes / 2 - 1;
    const auto* text = reinterpret_cast<const unsigned char*>(src);
    int32_t written = 0;
    bool ok = capacity > 0;
    while (ok) {
        char32_t codePoint = 0;
        const int32_t length = DecodeUTF8(text, codePoint);
        if (length == 0) {
            ok = false;
            break;
        }
        const int32_t units = codePoint >= 0x10000 ? 2 : 1;
        // Checked before writing, so a surrogate pair is never split at the buffer's end.
        if (written + units > capacity) {
            ok = false;
            break;
        }
        if (units == 2) {
            // For U+1F600, v = 0xF600, which gives 0xD83D and then 0xDE00.
            const char32_t v = codePoint - 0x10000;
            dst[written++] = static_cast<char16_t>(0xD800 + (v >> 10));
            dst[written++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            dst[written++] = static_cast<char16_t>(codePoint);
        }
        // The source terminator counts among the returned units.
        if (codePoint == 0) break;
        text += length;
    }
    if (!ok) {
        Error("Win32StringConverter::UTF8ToWide() failed to convert string '%s' to wide char!", src);
        return 0;
    }
    dst[written] = 0;
    return written;
}

int32_t Win32StringConverter::UTF8ToWide(const String& src, char16_t* dst, int32_t dstMaxBytes) {
    return UTF8ToWide(src.AsCharPtr(), dst, dstMaxBytes);
}

String Win32StringConverter::WideToUTF8(const char16_t* src) {
    constexpr int32_t kBufferSize = 1024;
    char buffer[kBufferSize];
    int32_t written = 0;
    for (const char16_t* p = src; *p; ++p) {
        char32_t codePoint = *p;
        // When the high surrogate is the last unit, p[1] is the terminator, which fails the range
        // test. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
            codePoint = 0xFFFD;
        }
        char bytes[4];
        int32_t length;
        // U+00E9 takes the two-byte branch and becomes 0xC3 0xA9.
        if (codePoint < 0x80) {
            bytes[0] = static_cast<char>(codePoint);
            length = 1;
        } else if (codePoint < 0x800) {
            bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
            bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
            length = 2;
        } else if (codePoint < 0x10000) {
            bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
            bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
            length = 3;
        } else {
            bytes[0] = static_cast<char>(0xF0 | (codePoint >> 18));
            bytes[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            bytes[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
            length = 4;
        }
        // The terminator needs the last byte of the buffer.
        if (written + length > kBufferSize - 1) {
            Error("Win32StringConverter::WideToUTF8(): failed to convert string!");
            return String();
        }
        for (int32_t i = 0; i < length; ++i) buffer[written++] = bytes[i];
    }
    String result;
    result.Set(buffer, written);
    return result;
}
