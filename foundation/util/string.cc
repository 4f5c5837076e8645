/*
 * String keeps a short text in its fixed local buffer and moves it to a buffer from the string
 * heap once Set, Reserve or an append needs more room. A non-null heapBuffer_ marks the heap case,
 * and strLen_ holds the length without the terminator. Set is the copy path that assignment,
 * SetCharPtr, extraction and tokenizing share, and appends grow the heap buffer by half again.
 * Around that sit searching, glob matching, trimming, path splitting, conversions to and from
 * numbers, vectors and matrices, Latin-1/UTF-8 conversion and tokenizing.
 */
#include "foundation/util/string.h"

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/memory/memory.h"
#include "foundation/util/array.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Format and SetInt, SetFloat and the vector and matrix setters that use it cut any result to 4095
// characters.
constexpr int32_t kFormatBufferSize = 4096;

// The zero test is needed because strchr also finds the set's terminator, so without it a zero
// byte would count as a member of every set.
bool InSet(const char* set, char c) { return c != 0 && std::strchr(set, c) != nullptr; }

} // namespace

String::String(const char* text) : String() { SetCharPtr(text); }

// Frees the heap buffer and drops its size to 0, so the next long text allocates afresh.
void String::Clear() {
    if (heapBuffer_) {
        Memory::Free(Memory::StringDataHeap, heapBuffer_);
        heapBuffer_ = nullptr;
    }
    localBuffer_[0] = 0;
    strLen_ = 0;
    heapBufferSize_ = 0;
}

String& String::operator=(const String& rhs) {
    if (this == &rhs) return *this;
    if (!heapBuffer_ && !rhs.heapBuffer_) {
        // Two local texts: a fixed-size copy of the whole buffer, as copy construction does.
        std::memcpy(localBuffer_, rhs.localBuffer_, LocalStringSize);
        strLen_ = rhs.strLen_;
        return *this;
    }
    Set(rhs.AsCharPtr(), rhs.strLen_);
    return *this;
}

String& String::operator=(const char* text) {
    SetCharPtr(text);
    return *this;
}

// Once a heap buffer is held, the text stays on the heap even when it gets short again; the local
// buffer is used only while no heap buffer exists. `count` is the number of characters, without
// the terminator.
void String::Set(const char* ptr, int32_t count) {
    if (!ptr) {
        Clear();
        return;
    }
    if (!heapBuffer_ && count < LocalStringSize) {
        // memmove: the source may be this string's own text.
        std::memmove(localBuffer_, ptr, count);
        localBuffer_[count] = 0;
    } else {
        // The text plus its terminator no longer fits. With heapBufferSize_ 10, a count of 9
        // reuses the buffer and a count of 10 allocates 11 bytes.
        if (count >= heapBufferSize_) {
            char* buffer = static_cast<char*>(Memory::Alloc(Memory::StringDataHeap, count + 1));
            // The copy is made before the old buffer is freed, so `ptr` may point into this
            // string's own heap text.
            std::memcpy(buffer, ptr, count);
            if (heapBuffer_) Memory::Free(Memory::StringDataHeap, heapBuffer_);
            heapBuffer_ = buffer;
            heapBufferSize_ = count + 1;
        } else {
            std::memmove(heapBuffer_, ptr, count);
        }
        heapBuffer_[count] = 0;
        // The local buffer is left empty while the heap buffer holds the text.
        localBuffer_[0] = 0;
    }
    strLen_ = count;
}

// Allocates exactly strLen_ + 1 bytes and copies that many, terminator included, so strLen_ must
// already be the length of `text`.
void String::CopyToNewHeapBuffer(const char* text) {
    heapBufferSize_ = strLen_ + 1;
    heapBuffer_ = static_cast<char*>(Memory::Alloc(Memory::StringDataHeap, heapBufferSize_));
    std::memcpy(heapBuffer_, text, heapBufferSize_);
}

// A null pointer gives the empty string, not an error.
void String::SetCharPtr(const char* text) {
    if (!text) {
        Clear();
        return;
    }
    Set(text, static_cast<int32_t>(std::strlen(text)));
}

// `size` counts bytes, terminator included. The buffer only ever grows here, and a string still
// held locally moves to the heap: Reserve(256) on a new string allocates 256 bytes.
void String::Reserve(int32_t size) {
    if (heapBufferSize_ < size) Realloc(size);
}

// Copies strLen_ + 1 bytes from the current text, so `size` must be at least strLen_ + 1.
void String::Realloc(int32_t size) {
    char* buffer = static_cast<char*>(Memory::Alloc(Memory::StringDataHeap, size));
    std::memcpy(buffer, AsCharPtr(), strLen_ + 1);
    if (heapBuffer_) Memory::Free(Memory::StringDataHeap, heapBuffer_);
    heapBuffer_ = buffer;
    heapBufferSize_ = size;
    localBuffer_[0] = 0;
}

// The length is recounted with strlen rather than set to `index`, so a zero byte earlier in the
// text wins. `index` must lie inside the current buffer.
void String::TerminateAtIndex(int32_t index) {
    char* text = heapBuffer_ ? heapBuffer_ : localBuffer_;
    text[index] = 0;
    strLen_ = static_cast<int32_t>(std::strlen(text));
}

// Returns true only when the whole text and its terminator fit. With strLen_ 5, size 6 copies
// everything and returns true, while size 5 copies four characters, terminates and returns false.
bool String::CopyToBuffer(char* buffer, int32_t size) const {
    if (size <= 0) return false;
    if (strLen_ < size) {
        std::memcpy(buffer, AsCharPtr(), strLen_ + 1);
        return true;
    }
    std::memcpy(buffer, AsCharPtr(), size - 1);
    buffer[size - 1] = 0;
    return false;
}

// The fast path needs a heap buffer with room for the new length plus its terminator; a local
// string always takes the growing path.
void String::GrowAndAppend(const char* ptr, int32_t count) {
    const int32_t newLength = strLen_ + count;
    if (heapBuffer_ && newLength < heapBufferSize_) {
        AppendRange(ptr, count);
        return;
    }
    // The source may lie inside the buffer that Realloc frees.
    if (ptr >= AsCharPtr() && ptr < AsCharPtr() + strLen_) {
        // The overlapping range is copied into a separate string first, so the recursive call no
        // longer points into the buffer that Realloc frees.
        String copy;
        copy.Set(ptr, count);
        GrowAndAppend(copy.AsCharPtr(), count);
        return;
    }
    // Grows to one and a half times the new length: 20 characters plus 10 appended reallocates 45
    // bytes.
    Realloc(newLength + newLength / 2);
    std::memcpy(heapBuffer_ + strLen_, ptr, count);
    heapBuffer_[newLength] = 0;
    strLen_ = newLength;
}

void String::AppendInt(int32_t value) {
    // Sixteen bytes hold any int32_t, since "-2147483648" is 11 characters plus the terminator.
    char buffer[16];
    const int count = std::snprintf(buffer, sizeof(buffer), "%d", value);
    AppendRange(buffer, count);
}

// Copies lhs and appends rhs, leaving both operands unchanged.
String operator+(const String& lhs, const String& rhs) {
    String result(lhs);
    result.Append(rhs);
    return result;
}

void String::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatArgList(format, args);
    va_end(args);
}

void String::FormatArgList(const char* format, va_list args) {
    char buffer[kFormatBufferSize];
    // vsnprintf cuts at 4095 characters and terminates; on a formatting error the
    // buffer may be unterminated, so the last byte is always set.
    if (std::vsnprintf(buffer, sizeof(buffer), format, args) < 0) buffer[0] = 0;
    buffer[kFormatBufferSize - 1] = 0;
    // SetCharPtr copies the text out of the stack buffer before it goes out of scope.
    SetCharPtr(buffer);
}

// Comparisons go through strcmp: byte order, not locale order, with a text placed before every
// longer text that starts with it.
bool operator==(const String& a, const char* b) { return std::strcmp(a.AsCharPtr(), b) == 0; }
bool operator==(const char* a, const String& b) { return std::strcmp(a, b.AsCharPtr()) == 0; }
bool operator!=(const String& a, const String& b) { return !(a == b); }
bool operator<(const String& a, const String& b) { return std::strcmp(a.AsCharPtr(), b.AsCharPtr()) < 0; }
bool operator>(const String& a, const String& b) { return std::strcmp(a.AsCharPtr(), b.AsCharPtr()) > 0; }
bool operator<=(const String& a, const String& b) { return std::strcmp(a.AsCharPtr(), b.AsCharPtr()) <= 0; }
bool operator>=(const String& a, const String& b) { return std::strcmp(a.AsCharPtr(), b.AsCharPtr()) >= 0; }

// Each byte is added and mixed by a shift-add and an xor-shift, and the result gets a final mixing
// round. The empty string hashes to 0, because each final step leaves 0 unchanged.
int32_t String::HashCode() const {
    // Signed bytes and arithmetic shifts on purpose: every stored hash uses this form.
    // The arithmetic runs on unsigned values so wrapping is defined.
    uint32_t h = 0;
    const char* text = AsCharPtr();
    for (int32_t i = 0; i < strLen_; ++i) {
        h += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[i])));
        h += h << 10;
        h ^= static_cast<uint32_t>(static_cast<int32_t>(h) >> 6);
    }
    h += h << 3;
    h ^= static_cast<uint32_t>(static_cast<int32_t>(h) >> 11);
    h += h << 15;
    // Clearing the top bit keeps the result in 0 to 2^31 - 1, so it is never negative.
    return static_cast<int32_t>(h & 0x7fffffffu);
}

// Tries memcmp at each start until the rest of the text is shorter than `other`. Finding "ab" in
// "abcab" from 1 fails at 1 and 2 and returns 3. An empty `other` is found at `start` when start <
// strLen_. `start` must be non-negative.
int32_t String::FindStringIndex(const String& other, int32_t start) const {
    const char* text = AsCharPtr();
    const int32_t otherLength = other.strLen_;
    for (int32_t i = start; i < strLen_ && strLen_ - i >= otherLength; ++i) {
        if (std::memcmp(text + i, other.AsCharPtr(), otherLength) == 0) return i;
    }
    return -1;
}

// Searching for 0 finds the terminator and returns strLen_. `start` must not pass the end of the
// text.
int32_t String::FindCharIndex(char c, int32_t start) const {
    if (strLen_ == 0) return -1;
    const char* found = std::strchr(AsCharPtr() + start, c);
    return found ? static_cast<int32_t>(found - AsCharPtr()) : -1;
}

bool String::ContainsCharFromSet(const char* set) const { return std::strpbrk(AsCharPtr(), set) != nullptr; }

// strspn counts the leading characters in the set, and that count equals the length only when
// every character is in the set; the empty string passes.
bool String::ContainsOnly(const char* set) const {
    return std::strspn(AsCharPtr(), set) == static_cast<size_t>(strLen_);
}

// No bounds check: start + count must stay within the text.
String String::ExtractRange(int32_t start, int32_t count) const {
    String result;
    result.Set(AsCharPtr() + start, count);
    return result;
}

String String::ExtractToEnd(int32_t start) const { return ExtractRange(start, strLen_ - start); }

namespace {

// Glob matching over the whole string: '*' matches any run, '?' one character, '[...]' a set of
// characters and ranges, and '\\' makes the next pattern character literal. Matching is
// case-sensitive, and '*' recursion tries every remaining suffix.
bool Match(const char* s, const char* p) {
    for (;; ++s, ++p) {
        if (*p == 0) return *s == 0;
        // Only '*' can match at the end of the string, so "a*" matches "a".
        if (*s == 0 && *p != '*') return false;
        switch (*p) {
            case '*':
                ++p;
                if (*p == 0) return true;
                for (;; ++s) {
                    if (Match(s, p)) return true;
                    if (*s == 0) return false;
                }
            case '?':
                break;
            // The set compares signed chars, so bytes from 0x80 up sort below ASCII in ranges.
            case '[': {
                const signed char c = static_cast<signed char>(*s);
                ++p;
                for (;;) {
                    if (*p == ']' || *p == 0) return false;
                    if (*p == c) break;
                    if (p[1] == '-') {
                        if (p[2] == 0) return false;
                        const signed char lo = static_cast<signed char>(p[0]);
                        const signed char hi = static_cast<signed char>(p[2]);
                        // A range matches in either direction: "[z-a]" matches 'm' just as "[a-z]"
                        // does.
                        if ((c >= lo && c <= hi) || (c >= hi && c <= lo)) break;
                        p += 3;
                    } else {
                        ++p;
                    }
                }
                // Skip the rest of the set; an unclosed set ends the pattern.
                while (*p != ']') {
                    // A set with no closing bracket matches only if the character it tested is the
                    // last one in the string.
                    if (*p == 0) return *(s + 1) == 0;
                    ++p;
                }
                break;
            }
            // A trailing backslash or a mismatched escaped character fails the match.
            case '\\':
                ++p;
                if (*p == 0 || *p != *s) return false;
                break;
            default:
                if (*p != *s) return false;
                break;
        }
    }
}

} // namespace

// The whole string must match, not just a part of it.
bool String::MatchPattern(const String& string, const String& pattern) {
    return Match(string.AsCharPtr(), pattern.AsCharPtr());
}

void String::TrimLeft(const char* set) {
    if (strLen_ == 0) return;
    const char* text = AsCharPtr();
    int32_t skip = 0;
    while (skip < strLen_ && InSet(set, text[skip])) ++skip;
    // Set copies from inside this string's own text; its memmove handles the overlap in both
    // buffers.
    if (skip > 0) Set(text + skip, strLen_ - skip);
}

// Cuts in place through TerminateAtIndex, with no copy.
void String::TrimRight(const char* set) {
    if (strLen_ == 0) return;
    const char* text = AsCharPtr();
    int32_t end = strLen_;
    while (end > 0 && InSet(set, text[end - 1])) --end;
    if (end < strLen_) TerminateAtIndex(end);
}

void String::Trim(const char* set) {
    TrimLeft(set);
    TrimRight(set);
}

// Matches are found left to right without overlap, and the scan resumes after each match, so
// replacement text is never searched again. "aaa" with "aa" replaced by "b" gives "ba".
void String::SubstituteString(const String& oldText, const String& newText) {
    // An empty search text occurs everywhere and would never let the scan advance.
    if (oldText.IsEmpty()) return;
    String result;
    const char* text = AsCharPtr();
    int32_t pos = 0;
    for (int32_t found; (found = FindStringIndex(oldText, pos)) != -1; pos = found + oldText.strLen_) {
        result.AppendRange(text + pos, found - pos);
        result.Append(newText);
    }
    result.AppendRange(text + pos, strLen_ - pos);
    *this = result;
}

// Works in place, and the length does not change.
void String::ReplaceChars(const char* set, char replacement) {
    char* text = heapBuffer_ ? heapBuffer_ : localBuffer_;
    for (int32_t i = 0; i < strLen_; ++i) {
        if (InSet(set, text[i])) text[i] = replacement;
    }
}

// Cuts at the first character from the set; the text is unchanged when none occurs.
void String::CutAtCharFromSet(const char* set) {
    const char* found = std::strpbrk(AsCharPtr(), set);
    if (found) TerminateAtIndex(static_cast<int32_t>(found - AsCharPtr()));
}

// The unsigned char cast keeps bytes from 0x80 up valid for tolower, and the result follows the
// current C locale.
void String::ToLower() {
    char* text = heapBuffer_ ? heapBuffer_ : localBuffer_;
    for (int32_t i = 0; i < strLen_; ++i) text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
}

void String::ToUpper() {
    char* text = heapBuffer_ ? heapBuffer_ : localBuffer_;
    for (int32_t i = 0; i < strLen_; ++i) text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
}

void String::FirstCharToUpper() {
    if (strLen_ == 0) return;
    char* text = heapBuffer_ ? heapBuffer_ : localBuffer_;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

void String::ConvertBackslashes() {
    // Every URI and path goes through here, nearly always without a backslash: a memchr
    // scan, not a set test per character.
    char* text = heapBuffer_ ? heapBuffer_ : localBuffer_;
    char* const end = text + strLen_;
    // Each search resumes one past the last backslash it replaced.
    for (char* at = text; (at = static_cast<char*>(std::memchr(at, '\\', size_t(end - at)))) != nullptr; ++at) {
        *at = '/';
    }
}

// The last dot anywhere in the text counts, even one inside a directory name: "a.b/c" becomes "a".
void String::StripFileExtension() {
    const char* dot = std::strrchr(AsCharPtr(), '.');
    if (dot) TerminateAtIndex(static_cast<int32_t>(dot - AsCharPtr()));
}

// atoi skips leading whitespace, stops at the first non-digit and gives 0 for text that is not a
// number.
int32_t String::AsInt() const { return std::atoi(AsCharPtr()); }

// strtof, not atof narrowed: a number beyond float's range becomes infinity, where narrowing
// a double would be undefined.
float String::AsFloat() const { return std::strtof(AsCharPtr(), nullptr); }

namespace {
const char* const kTrueWords[] = {"yes", "on", "true"};
const char* const kFalseWords[] = {"no", "off", "false"};

// strcasecmp makes the match case-insensitive, so "YES" and "Off" are both accepted.
bool IsOneOf(const char* text, const char* const (&words)[3]) {
    for (const char* word : words) {
        if (strcasecmp(text, word) == 0) return true;
    }
    return false;
}
} // namespace

// Only the six words above convert; any other text, the empty one included, reaches Error.
bool String::AsBool() const {
    if (IsOneOf(AsCharPtr(), kFalseWords)) return false;
    if (IsOneOf(AsCharPtr(), kTrueWords)) return true;
    Error("Invalid string value for bool!");
}

// Checks the same word lists as AsBool, so a caller can test a text before converting it.
bool String::IsValidBool() const { return IsOneOf(AsCharPtr(), kFalseWords) || IsOneOf(AsCharPtr(), kTrueWords); }

String String::FromInt(int32_t value) {
    String result;
    result.SetInt(value);
    return result;
}

String String::FromFloat(float value) {
    String result;
    result.SetFloat(value);
    return result;
}

void String::SetInt(int32_t value) { Format("%d", value); }

// Six decimals: 1.5 becomes "1.500000".
void String::SetFloat(float value) { Format("%.6f", value); }

// Writes words that AsBool and IsValidBool read back.
void String::SetBool(bool value) { SetCharPtr(value ? "true" : "false"); }

// The separators are tried by kind, not position: '/' first, then '\\', then ':'. In "a/b\\c" the
// '/' is returned even though the backslash comes later.
const char* String::FindLastSeparator() const {
    const char* text = AsCharPtr();
    const char* separator = std::strrchr(text, '/');
    if (!separator) separator = std::strrchr(text, '\\');
    if (!separator) separator = std::strrchr(text, ':');
    return separator;
}

// A trailing separator gives the empty string; a text without a separator is returned whole.
String String::ExtractFileName() const {
    const char* separator = FindLastSeparator();
    return String(separator ? separator + 1 : AsCharPtr());
}

// Keeps the text up to and including the last separator, after dropping one trailing separator.
// "a/b/" becomes "a/b" and then "a/", while "file" comes back unchanged.
String String::ExtractDirName() const {
    String copy(*this);
    const char* separator = copy.FindLastSeparator();
    if (separator && separator[1] == 0) {
        copy.TerminateAtIndex(static_cast<int32_t>(separator - copy.AsCharPtr()));
        separator = copy.FindLastSeparator();
    }
    if (separator) copy.TerminateAtIndex(static_cast<int32_t>(separator - copy.AsCharPtr()) + 1);
    return copy;
}

// "a/b/c.txt" is cut to "a/b" and gives "b". "b/c" gives the empty string, because no separator
// comes before "b".
String String::ExtractLastDirName() const {
    String copy(*this);
    const char* separator = copy.FindLastSeparator();
    if (separator && separator[1] == 0) {
        copy.TerminateAtIndex(static_cast<int32_t>(separator - copy.AsCharPtr()));
        separator = copy.FindLastSeparator();
    }
    if (!separator) return String();
    copy.TerminateAtIndex(static_cast<int32_t>(separator - copy.AsCharPtr()));
    separator = copy.FindLastSeparator();
    return separator ? String(separator + 1) : String();
}

// Returns the text after the last dot, without the dot; a dot in a directory name counts as well.
String String::GetFileExtension() const {
    const char* dot = std::strrchr(AsCharPtr(), '.');
    return dot ? String(dot + 1) : String();
}

// Converts in place, since the output is never longer than the input. Two-byte sequences are
// decoded, and C3 A9 becomes 0xE9. Longer sequences become one '?', and other bytes are copied as
// they are.
void String::UTF8ToLatin1() {
    auto* text = reinterpret_cast<unsigned char*>(heapBuffer_ ? heapBuffer_ : localBuffer_);
    const unsigned char* end = text + strLen_;
    const unsigned char* src = text;
    unsigned char* dst = text;
    while (src < end) {
        const unsigned char b = *src;
        int32_t sequence = 1;
        if (b < 0x80) {
            *dst++ = b;
        } else if ((b & 0xE0) == 0xC0) {
            sequence = 2;
            // A two-byte value above 0xFF, such as C4 80 (0x100), turns into '?'. A lead byte cut
            // off by the end takes 0 for its missing low bits.
            const unsigned value = ((b & 0x1Fu) << 6) | (src + 1 < end ? (src[1] & 0x3Fu) : 0u);
            *dst++ = value <= 0xFF ? static_cast<unsigned char>(value) : '?';
        } else if ((b & 0xF0) == 0xE0 || (b & 0xF8) == 0xF0 || (b & 0xFC) == 0xF8 || (b & 0xFE) == 0xFC) {
            sequence = (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : (b & 0xFC) == 0xF8 ? 5 : 6;
            *dst++ = '?';
        } else {
            *dst++ = b;
        }
        // A sequence cut short by the end of the text does not read past it.
        src += sequence <= end - src ? sequence : end - src;
    }
    *dst = 0;
    strLen_ = static_cast<int32_t>(dst - text);
}

void String::Latin1ToUTF8() {
    // Each byte becomes at most two bytes, so 2n + 1 scratch bytes always fit; 0xE9 becomes C3 A9.
    auto* buffer = static_cast<unsigned char*>(Memory::Alloc(Memory::ScratchHeap, 2 * static_cast<size_t>(strLen_) + 1));
    const auto* text = reinterpret_cast<const unsigned char*>(AsCharPtr());
    unsigned char* dst = buffer;
    for (int32_t i = 0; i < strLen_; ++i) {
        const unsigned char b = text[i];
        if (b < 0x80) {
            *dst++ = b;
        } else {
            *dst++ = static_cast<unsigned char>(0xC0 | (b >> 6));
            *dst++ = static_cast<unsigned char>(0x80 | (b & 0x3F));
        }
    }
    Set(reinterpret_cast<const char*>(buffer), static_cast<int32_t>(dst - buffer));
    Memory::Free(Memory::ScratchHeap, buffer);
}

bool String::IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool String::IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool String::IsAlNum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool String::IsLower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool String::IsUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }

// strcmp's result is reduced to -1, 0 or 1.
int32_t String::StrCmp(const char* a, const char* b) {
    const int result = std::strcmp(a, b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
int32_t String::StrLen(const char* text) { return static_cast<int32_t>(std::strlen(text)); }
const char* String::StrChr(const char* text, int c) { return std::strchr(text, c); }
const char* String::StrRChr(const char* text, int c) { return std::strrchr(text, c); }
const char* String::StrPBrk(const char* text, const char* set) { return std::strpbrk(text, set); }

namespace {

// Reads up to `count` numbers from the tokens of `text` split on ", \t"; a missing
// token counts 0. strtof stops at the separator that ends a token.
void ParseFloats(const char* text, float* values, int32_t count) {
    static const char kSeparators[] = ", \t";
    for (int32_t i = 0; i < count; ++i) {
        // Leading separators are skipped: "1, 2" read as four numbers gives 1, 2, 0, 0. A token
        // that is not a number reads as 0 and is skipped whole by strcspn.
        text += std::strspn(text, kSeparators);
        if (*text == 0) {
            values[i] = 0.0f;
            continue;
        }
        values[i] = std::strtof(text, nullptr);
        text += std::strcspn(text, kSeparators);
    }
}

} // namespace

float2 String::AsFloat2() const {
    float v[2];
    ParseFloats(AsCharPtr(), v, 2);
    return float2(v[0], v[1]);
}

float4 String::AsFloat4() const {
    float v[4];
    ParseFloats(AsCharPtr(), v, 4);
    return float4(v[0], v[1], v[2], v[3]);
}

matrix44 String::AsMatrix44() const {
    float v[16];
    ParseFloats(AsCharPtr(), v, 16);
    // Each run of four numbers becomes one float4 in the order written, the same order in which
    // SetMatrix44 writes m(r, c) row by row.
    return matrix44(float4(v[0], v[1], v[2], v[3]), float4(v[4], v[5], v[6], v[7]), float4(v[8], v[9], v[10], v[11]),
                    float4(v[12], v[13], v[14], v[15]));
}

String String::FromFloat2(const float2& value) {
    String result;
    result.SetFloat2(value);
    return result;
}

// Commas without spaces; ParseFloats accepts both this form and the ", " form used for matrices.
void String::SetFloat2(const float2& value) { Format("%.6f,%.6f", value.x(), value.y()); }

void String::SetFloat4(const float4& value) {
    Format("%.6f,%.6f,%.6f,%.6f", value.x(), value.y(), value.z(), value.w());
}

void String::SetMatrix44(const matrix44& m) {
    Format("%.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f",
           m(0, 0), m(0, 1), m(0, 2), m(0, 3), m(1, 0), m(1, 1), m(1, 2), m(1, 3), m(2, 0), m(2, 1), m(2, 2), m(2, 3),
           m(3, 0), m(3, 1), m(3, 2), m(3, 3));
}

// The separator goes only between elements. The 256-byte reserve moves the result to the heap at
// once, so short joins do not reallocate.
String String::Concatenate(const Array<String>& strings, const String& separator) {
    String result;
    result.Reserve(256);
    for (int32_t i = 0; i < strings.Size(); ++i) {
        if (i > 0) result.Append(separator);
        result.Append(strings[i]);
    }
    return result;
}

// "a,,b," split on "," gives two tokens, "a" and "b".
int32_t String::Tokenize(const char* separators, Array<String>& tokens) const {
    // strtok's rules (runs of separators and separators at either end give no empty
    // tokens) without its hidden state, so the text needs no copy.
    tokens.Clear();
    const char* p = AsCharPtr();
    String token;
    for (;;) {
        p += std::strspn(p, separators);
        if (*p == 0) break;
        const size_t length = std::strcspn(p, separators);
        token.Set(p, static_cast<int32_t>(length));
        tokens.Append(token);
        p += length;
    }
    return tokens.Size();
}

Array<String> String::Tokenize(const char* separators) const {
    Array<String> tokens;
    Tokenize(separators, tokens);
    return tokens;
}

// Text between two fence characters forms one token with its separators kept and the fences
// dropped. `a "b c" d`, split on spaces with '"' as the fence, gives a, b c and d. Unlike plain
// tokens, `""` gives an empty token.
int32_t String::TokenizeFenced(const char* separators, char fence, Array<String>& tokens) const {
    tokens.Clear();
    const char* p = AsCharPtr();
    String token;
    for (;;) {
        p += std::strspn(p, separators);
        if (*p == 0) break;
        if (*p == fence) {
            const char* close = std::strchr(p + 1, fence);
            if (close) {
                token.Set(p + 1, static_cast<int32_t>(close - p - 1));
                tokens.Append(token);
                // The next token may start right after the closing fence: `"a"b` gives "a" and
                // "b".
                p = close + 1;
                continue;
            }
            // No closing fence: the opening one is dropped and the rest reads as usual
            // (a fence that ends the text leaves one empty token).
            ++p;
        }
        const size_t length = std::strcspn(p, separators);
        token.Set(p, static_cast<int32_t>(length));
        tokens.Append(token);
        p += length;
        // Steps over one separator, and the strspn at the top of the loop skips any run that
        // follows.
        if (*p != 0) ++p;
    }
    return tokens.Size();
}

Array<String> String::Tokenize(const char* separators, char fence) const {
    Array<String> tokens;
    TokenizeFenced(separators, fence, tokens);
    return tokens;
}
