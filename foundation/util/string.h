// String: the engine's one text type, a value holding a zero-terminated 8-bit text.
// Texts of up to 19 characters live inside the object; longer ones on the String Data
// Heap. Also the text <-> value conversions, tokenizers, glob matching, path helpers
// and the 31-bit hash that HashTable uses.
#pragma once

#include "foundation/core/debug.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

template <class T>
class Array;
class float2;
class float4;
class matrix44;

class String {
public:
    /// Capacity of the local buffer, terminator included.
    static constexpr int32_t LocalStringSize = 20;

    String();
    String(const char* text);
    String(const String& rhs);
    /// Takes over the other's text (its heap buffer, if any); the other is left empty.
    String(String&& rhs) noexcept;
    ~String();

    String& operator=(const String& rhs);
    /// Takes over the other's text; this string's own buffer is freed, the other left empty.
    String& operator=(String&& rhs) noexcept;
    String& operator=(const char* text);

    /// Assigns `count` bytes; a null pointer clears the string and frees its heap buffer.
    void Set(const char* ptr, int32_t count);
    /// Assigns a zero-terminated text; null clears the string.
    void SetCharPtr(const char* text);
    const char* AsCharPtr() const { return heapBuffer_ ? heapBuffer_ : localBuffer_; }
    int32_t Length() const { return strLen_; }
    bool IsEmpty() const { return strLen_ == 0; }
    /// Bytes of the heap buffer, 0 while the text is local.
    int32_t HeapBufferSize() const { return heapBufferSize_; }
    /// Makes room for `size` bytes on the heap when the heap buffer is smaller.
    void Reserve(int32_t size);
    /// Moves the text into a new heap buffer of `size` bytes (size > length).
    void Realloc(int32_t size);
    void TerminateAtIndex(int32_t index);
    /// Copies the text into `buffer`, always terminated; true when all of it fitted.
    bool CopyToBuffer(char* buffer, int32_t size) const;

    /// Appends `count` bytes; growth gives 50% slack on the heap.
    void AppendRange(const char* ptr, int32_t count);
    void Append(const char* text) { AppendRange(text, static_cast<int32_t>(std::strlen(text))); }
    void Append(const String& text) { AppendRange(text.AsCharPtr(), text.strLen_); }
    void AppendInt(int32_t value);
    friend String operator+(const String& lhs, const String& rhs);
    /// printf into a 4096-byte stack buffer; output beyond 4095 characters is cut.
    void Format(const char* format, ...) VANTRIS_PRINTF(2, 3);
    void FormatArgList(const char* format, va_list args);
    /// The elements joined by `separator`.
    static String Concatenate(const Array<String>& strings, const String& separator);

    /// Inline: the lengths first, the text only when they agree.
    friend bool operator==(const String& a, const String& b) {
        return a.strLen_ == b.strLen_ && std::memcmp(a.AsCharPtr(), b.AsCharPtr(), size_t(a.strLen_)) == 0;
    }
    friend bool operator==(const String& a, const char* b);
    friend bool operator==(const char* a, const String& b);
    friend bool operator!=(const String& a, const String& b);
    friend bool operator<(const String& a, const String& b);
    friend bool operator>(const String& a, const String& b);
    friend bool operator<=(const String& a, const String& b);
    friend bool operator>=(const String& a, const String& b);
    /// 31-bit hash of the text, never negative.
    int32_t HashCode() const;

    /// First position >= start where `other` occurs, or -1.
    int32_t FindStringIndex(const String& other, int32_t start = 0) const;
    /// First position >= start of the character, or -1; the character 0 gives the length.
    int32_t FindCharIndex(char c, int32_t start = 0) const;
    bool ContainsCharFromSet(const char* set) const;
    bool ContainsOnly(const char* set) const;
    String ExtractRange(int32_t start, int32_t count) const;
    String ExtractToEnd(int32_t start) const;
    /// Glob match: '*', '?', '[set]' with ranges, '\' escapes; case-sensitive.
    static bool MatchPattern(const String& string, const String& pattern);

    void TrimLeft(const char* set);
    void TrimRight(const char* set);
    void Trim(const char* set);
    /// Replaces every occurrence of `oldText` left to right; no rescanning. An empty
    /// `oldText` changes nothing.
    void SubstituteString(const String& oldText, const String& newText);
    void ReplaceChars(const char* set, char replacement);
    void CutAtCharFromSet(const char* set);
    void ToLower();
    void ToUpper();
    void FirstCharToUpper();
    void ConvertBackslashes();
    /// Cuts the text at its last '.', wherever it lies.
    void StripFileExtension();

    /// Maximal runs of non-separators, in order; `tokens` is cleared first.
    int32_t Tokenize(const char* separators, Array<String>& tokens) const;
    Array<String> Tokenize(const char* separators) const;
    /// As Tokenize, but a token that starts with `fence` runs to the next fence.
    int32_t TokenizeFenced(const char* separators, char fence, Array<String>& tokens) const;
    Array<String> Tokenize(const char* separators, char fence) const;

    int32_t AsInt() const;
    float AsFloat() const;
    /// "yes", "on", "true" / "no", "off", "false", any case; any other text is fatal.
    bool AsBool() const;
    bool IsValidBool() const;
    float2 AsFloat2() const;
    float4 AsFloat4() const;
    matrix44 AsMatrix44() const;

    static String FromInt(int32_t value);
    static String FromFloat(float value);
    static String FromFloat2(const float2& value);
    void SetInt(int32_t value);
    void SetFloat(float value);
    void SetBool(bool value);
    void SetFloat2(const float2& value);
    void SetFloat4(const float4& value);
    void SetMatrix44(const matrix44& value);

    /// The last '/', else the last '\', else the last ':'; null when there is none.
    const char* FindLastSeparator() const;
    String ExtractFileName() const;
    String ExtractDirName() const;
    String ExtractLastDirName() const;
    String GetFileExtension() const;

    /// In place: each UTF-8 sequence becomes one byte ('?' above 255).
    void UTF8ToLatin1();
    /// In place: each byte above 127 becomes its two-byte UTF-8 sequence.
    void Latin1ToUTF8();

    static bool IsDigit(char c);
    static bool IsAlpha(char c);
    static bool IsAlNum(char c);
    static bool IsLower(char c);
    static bool IsUpper(char c);
    /// -1, 0 or 1 by unsigned byte order.
    static int32_t StrCmp(const char* a, const char* b);
    static int32_t StrLen(const char* text);
    static const char* StrChr(const char* text, int c);
    static const char* StrRChr(const char* text, int c);
    static const char* StrPBrk(const char* text, const char* set);

private:
    /// Frees the heap buffer and empties the string.
    void Clear();
    /// Copy construction of a long text: a heap buffer of exactly length + 1 bytes.
    void CopyToNewHeapBuffer(const char* text);
    /// AppendRange when the text needs a (larger) heap buffer first.
    void GrowAndAppend(const char* ptr, int32_t count);

    char* heapBuffer_;
    char localBuffer_[LocalStringSize];
    int32_t strLen_;
    int32_t heapBufferSize_;
};

/// Found by ordinary look-up too, as when it was defined out of the class.
bool operator==(const String& a, const String& b);

// Copies, appends and destruction are inline so that the common cases (a local text,
// an append that fits) cost no call into the library.

inline String::String() : heapBuffer_(nullptr), localBuffer_{}, strLen_(0), heapBufferSize_(0) {}

inline String::String(const String& rhs) : heapBuffer_(nullptr), strLen_(rhs.strLen_), heapBufferSize_(0) {
    if (!rhs.heapBuffer_) {
        // A fixed-size copy of the whole local buffer is cheaper than measuring it.
        std::memcpy(localBuffer_, rhs.localBuffer_, LocalStringSize);
    } else {
        std::memset(localBuffer_, 0, LocalStringSize);
        if (strLen_ < LocalStringSize) {
            std::memcpy(localBuffer_, rhs.heapBuffer_, static_cast<size_t>(strLen_) + 1);
        } else {
            CopyToNewHeapBuffer(rhs.heapBuffer_);
        }
    }
}

inline String::~String() {
    if (heapBuffer_) Clear();
}

inline String::String(String&& rhs) noexcept
    : heapBuffer_(rhs.heapBuffer_), strLen_(rhs.strLen_), heapBufferSize_(rhs.heapBufferSize_) {
    std::memcpy(localBuffer_, rhs.localBuffer_, LocalStringSize);
    rhs.heapBuffer_ = nullptr;
    rhs.localBuffer_[0] = 0;
    rhs.strLen_ = 0;
    rhs.heapBufferSize_ = 0;
}

inline String& String::operator=(String&& rhs) noexcept {
    if (this == &rhs) return *this;
    if (heapBuffer_) Clear();
    heapBuffer_ = rhs.heapBuffer_;
    std::memcpy(localBuffer_, rhs.localBuffer_, LocalStringSize);
    strLen_ = rhs.strLen_;
    heapBufferSize_ = rhs.heapBufferSize_;
    rhs.heapBuffer_ = nullptr;
    rhs.localBuffer_[0] = 0;
    rhs.strLen_ = 0;
    rhs.heapBufferSize_ = 0;
    return *this;
}

inline void String::AppendRange(const char* ptr, int32_t count) {
    if (count <= 0) return;
    const int32_t newLength = strLen_ + count;
    char* text = heapBuffer_;
    if (text ? newLength >= heapBufferSize_ : newLength >= LocalStringSize) {
        GrowAndAppend(ptr, count);
        return;
    }
    if (!text) text = localBuffer_;
    const int32_t oldLength = strLen_;
    strLen_ = newLength;
    // A source inside this text ends before the terminator, so the ranges never overlap.
    std::memcpy(text + oldLength, ptr, static_cast<size_t>(count));
    text[newLength] = 0;
}
