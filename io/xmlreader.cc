#include "io/xmlreader.h"

#include <tinyxml.h>

#include <cstring>

#include "foundation/core/debug.h"
#include "foundation/memory/memory.h"

VANTRIS_IMPLEMENT_CLASS(IO::XmlReader, "XMLR", IO::StreamReader);

namespace IO {

namespace {

// Element text is data (spreadsheet cells hold multi-line dialogue with trailing blanks):
// TinyXML is told once, before any parse, to keep white space as written.
const bool whiteSpaceKept = [] {
    TiXmlBase::SetCondenseWhiteSpace(false);
    return true;
}();

/// CR LF and a lone CR become LF, in place; returns the new length.
int32_t NormaliseLineEnds(char* text, int32_t length) {
    char* end = text + length;
    char* cr = static_cast<char*>(std::memchr(text, '\r', length));
    if (!cr) return length;
    char* out = cr;
    for (const char* in = cr; in < end; ++in) {
        if (*in == '\r') {
            *out++ = '\n';
            if (in + 1 < end && in[1] == '\n') ++in;
        } else {
            *out++ = *in;
        }
    }
    return static_cast<int32_t>(out - text);
}

/// Spare zero bytes after the text handed to the parser: more than the longest UTF-8
/// sequence, so a sequence cut off by the end of the text still ends on a zero.
constexpr size_t kZeroPadding = 8;

/// Whether the text is well-formed UTF-8 (no stray or missing continuation bytes, no
/// overlong forms, surrogates or values beyond U+10FFFF).
bool IsValidUtf8(const char* text, int32_t length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + length;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int32_t count;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            count = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            count = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            count = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end - p <= count) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int32_t i = 2; i <= count; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        }
        p += count + 1;
    }
    return true;
}

/// Moves past the first occurrence of `terminator`, or to the end of the text.
const char* SkipPast(const char* p, const char* terminator) {
    const char* found = std::strstr(p, terminator);
    return found ? found + std::strlen(terminator) : p + std::strlen(p);
}

/// Whether elements in the zero-terminated text nest deeper than `limit`. Comments, CDATA,
/// processing instructions, declarations and quoted attribute values are stepped over.
bool NestedDeeperThan(const char* text, int32_t limit) {
    int32_t depth = 0;
    const char* p = text;
    while ((p = std::strchr(p, '<')) != nullptr) {
        if (std::strncmp(p, "<!--", 4) == 0) {
            p = SkipPast(p + 4, "-->");
        } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
            p = SkipPast(p + 9, "]]>");
        } else if (p[1] == '?') {
            p = SkipPast(p + 2, "?>");
        } else if (p[1] == '!') {
            p = SkipPast(p + 2, ">");
        } else if (p[1] == '/') {
            if (depth > 0) --depth;
            p = SkipPast(p + 2, ">");
        } else {
            // A start tag: up to its '>' outside quotes; "/>" closes it at once.
            char quote = 0;
            const char* q = p + 1;
            for (; *q; ++q) {
                if (quote) {
                    if (*q == quote) quote = 0;
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '>') {
                    break;
                }
            }
            if (*q == 0) return false;
            if (q[-1] != '/' && ++depth > limit) return true;
            p = q + 1;
        }
    }
    return false;
}

/// Next "/"-separated component of a path, empty ones skipped (as String tokenizing
/// does). Returns false at the end; otherwise [begin, begin + length) is the component.
bool NextComponent(const char*& cursor, const char*& begin, size_t& length) {
    cursor += std::strspn(cursor, "/");
    if (*cursor == 0) return false;
    begin = cursor;
    length = std::strcspn(cursor, "/");
    cursor += length;
    return true;
}

}  // namespace

XmlReader::XmlReader() : document_(nullptr), curNode_(nullptr), failureFatal_(true) {}

XmlReader::~XmlReader() {
    if (IsOpen()) Close();
}

String XmlReader::StreamName() const {
    return stream_.IsValid() ? stream_->GetURI().AsString() : String();
}

bool XmlReader::Open() {
    if (IsOpen()) Close();
    if (!StreamReader::Open()) return false;
    failure_ = String();

    const Stream::Size size = stream_->GetSize();
    if (size < 0) return ParseFailed("Failed to open file");
    // The whole stream in one read. Zero bytes follow the text: the parser takes the
    // length of a UTF-8 sequence from its first byte and steps over that many bytes even
    // when the text ends inside the sequence.
    char* buffer = static_cast<char*>(Memory::Alloc(Memory::ScratchHeap, size_t(size) + kZeroPadding));
    if (stream_->CanSeek()) stream_->Seek(0, Stream::Begin);
    const Stream::Size bytesRead = size > 0 ? stream_->Read(buffer, size) : 0;
    if (bytesRead != size) {
        Memory::Free(Memory::ScratchHeap, buffer);
        return ParseFailed("Failed to open file");
    }
    const int32_t length = NormaliseLineEnds(buffer, size);
    std::memset(buffer + length, 0, size_t(size - length) + kZeroPadding);
    if (NestedDeeperThan(buffer, kMaxNestingDepth)) {
        Memory::Free(Memory::ScratchHeap, buffer);
        String description;
        description.Format("elements nested deeper than %d levels", int(kMaxNestingDepth));
        return ParseFailed(description);
    }

    document_ = new TiXmlDocument;
    // Text that is not valid UTF-8 is parsed byte by byte, so that every byte reads back
    // as it was written; valid text keeps the encoding its declaration names.
    const bool validUtf8 = IsValidUtf8(buffer, length);
    // TinyXML steps over a UTF-8 signature only when it detects the encoding itself.
    const char* text = buffer;
    if (!validUtf8 && std::strncmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
    // An empty text fails here as TinyXML's empty-document error.
    document_->Parse(text, nullptr, validUtf8 ? TIXML_DEFAULT_ENCODING : TIXML_ENCODING_LEGACY);
    Memory::Free(Memory::ScratchHeap, buffer);
    if (document_->Error()) return ParseFailed(document_->ErrorDesc());
    curNode_ = document_->RootElement();
    // Only a declaration or comments: nothing for the cursor, so it counts as empty.
    if (!curNode_) return ParseFailed("Error document empty.");
    return true;
}

bool XmlReader::ParseFailed(const String& description) {
    delete document_;
    document_ = nullptr;
    curNode_ = nullptr;
    if (stream_->GetURI().IsEmpty()) {
        if (failureFatal_) {
            Error("XmlReader::Open(): failed to open stream as XML!\nTinyXML error: %s", description.AsCharPtr());
        }
        failure_.Format("XmlReader::Open(): failed to open stream as XML!\nTinyXML error: %s",
                        description.AsCharPtr());
    } else {
        if (failureFatal_) {
            Error("XmlReader::Open(): failed to open stream as XML '%s'\nTinyXML error: %s!",
                  StreamName().AsCharPtr(), description.AsCharPtr());
        }
        failure_.Format("XmlReader::Open(): failed to open stream as XML '%s'\nTinyXML error: %s!",
                        StreamName().AsCharPtr(), description.AsCharPtr());
    }
    StreamReader::Close();
    return false;
}

void XmlReader::Close() {
    delete document_;
    document_ = nullptr;
    curNode_ = nullptr;
    StreamReader::Close();
}

TiXmlNode* XmlReader::FindNode(const String& path) const {
    if (!document_) return nullptr;
    const char* cursor = path.AsCharPtr();
    TiXmlNode* node = (*cursor == '/') ? static_cast<TiXmlNode*>(document_) : curNode_;
    const char* begin = nullptr;
    size_t length = 0;
    String name;
    while (NextComponent(cursor, begin, length)) {
        if (length == 1 && begin[0] == '.') continue;
        if (length == 2 && begin[0] == '.' && begin[1] == '.') {
            TiXmlNode* parent = node->Parent();
            if (!parent || parent == document_) {
                Error("XmlStream::FindNode(%s): path points above root node!", path.AsCharPtr());
            }
            node = parent;
            continue;
        }
        name.Set(begin, static_cast<int32_t>(length));
        node = node->FirstChild(name.AsCharPtr());
        if (!node) return nullptr;
    }
    return node;
}

bool XmlReader::HasNode(const String& path) const { return FindNode(path) != nullptr; }

void XmlReader::SetToNode(const String& path) {
    TiXmlNode* node = FindNode(path);
    if (!node) Error("XmlReader::SetToNode(%s): node to found!", path.AsCharPtr());
    // The cursor is always an element: a path to the document node or to text is refused.
    TiXmlElement* element = node->ToElement();
    if (!element) Error("XmlReader::SetToNode(%s): not an element node!", path.AsCharPtr());
    curNode_ = element;
}

bool XmlReader::SetToFirstChild(const String& name) {
    if (!curNode_) return false;
    TiXmlElement* child =
        name.IsEmpty() ? curNode_->FirstChildElement() : curNode_->FirstChildElement(name.AsCharPtr());
    if (!child) return false;
    curNode_ = child;
    return true;
}

bool XmlReader::SetToNextChild(const String& name) {
    if (!curNode_) return false;
    TiXmlElement* sibling =
        name.IsEmpty() ? curNode_->NextSiblingElement() : curNode_->NextSiblingElement(name.AsCharPtr());
    if (sibling) {
        curNode_ = sibling;
        return true;
    }
    SetToParent();
    return false;
}

bool XmlReader::SetToParent() {
    if (!curNode_) return false;
    // The root element's parent is the document, which the cursor never designates.
    TiXmlNode* parent = curNode_->Parent();
    TiXmlElement* element = parent ? parent->ToElement() : nullptr;
    if (!element) return false;
    curNode_ = element;
    return true;
}

String XmlReader::GetCurrentNodeName() const { return curNode_ ? String(curNode_->Value()) : String(); }

String XmlReader::GetCurrentNodePath() const {
    // Names from the cursor up to the root element, then joined from the top down.
    Array<const char*> names;
    for (const TiXmlNode* node = curNode_; node && node->ToElement(); node = node->Parent()) {
        names.Append(node->Value());
    }
    String path;
    for (int32_t i = names.Size() - 1; i >= 0; --i) {
        path.Append("/");
        path.Append(names[i]);
    }
    return path;
}

int32_t XmlReader::GetCurrentNodeLineNumber() const { return curNode_ ? curNode_->Row() : 0; }

const char* XmlReader::FindAttr(const char* name) const {
    return curNode_ ? curNode_->Attribute(name) : nullptr;
}

const char* XmlReader::RequireAttr(const char* name) const {
    const char* text = FindAttr(name);
    if (!text) {
        Error("XmlReader: attribute '%s' doesn't exist on node '%s'!", name,
              curNode_ ? curNode_->Value() : "");
    }
    return text;
}

bool XmlReader::HasAttr(const char* name) const { return FindAttr(name) != nullptr; }

Array<String> XmlReader::GetAttrs() const {
    Array<String> names;
    if (!curNode_) return names;
    for (const TiXmlAttribute* attr = curNode_->FirstAttribute(); attr; attr = attr->Next()) {
        names.Append(String(attr->Name()));
    }
    return names;
}

String XmlReader::GetString(const char* name) const { return String(RequireAttr(name)); }

bool XmlReader::GetBool(const char* name) const {
    const String text(RequireAttr(name));
    // The reader knows where the text stands; a bare "not a bool" would leave the author
    // searching every file.
    if (!text.IsValidBool()) {
        Error("XmlReader: Invalid string value for bool! Attribute '%s' is '%s' on node %s (line %d) of '%s'", name,
              text.AsCharPtr(), GetCurrentNodePath().AsCharPtr(), GetCurrentNodeLineNumber(),
              StreamName().AsCharPtr());
    }
    return text.AsBool();
}

int32_t XmlReader::GetInt(const char* name) const { return String(RequireAttr(name)).AsInt(); }

float XmlReader::GetFloat(const char* name) const { return String(RequireAttr(name)).AsFloat(); }

float2 XmlReader::GetFloat2(const char* name) const { return String(RequireAttr(name)).AsFloat2(); }

namespace {
/// The number of pieces String::Tokenize(", \t") would give, without making them.
int32_t CountFloatPieces(const char* text) {
    int32_t count = 0;
    bool inPiece = false;
    for (const char* c = text; *c != '\0'; c++) {
        const bool separator = *c == ',' || *c == ' ' || *c == '\t';
        if (!separator && !inPiece) count++;
        inPiece = !separator;
    }
    return count;
}
}  // namespace

float4 XmlReader::GetFloat4(const char* name) const {
    const String text(RequireAttr(name));
    Array<String> pieces;
    // Counted first: layouts read thousands of colours, and most have four numbers.
    if (CountFloatPieces(text.AsCharPtr()) == 3 && text.Tokenize(", \t", pieces) == 3) {
        // A colour or position written with three components reads with w = 0.
        return float4(pieces[0].AsFloat(), pieces[1].AsFloat(), pieces[2].AsFloat(), 0.0f);
    }
    return text.AsFloat4();
}

matrix44 XmlReader::GetMatrix44(const char* name) const { return String(RequireAttr(name)).AsMatrix44(); }

String XmlReader::GetOptString(const char* name, const String& defaultValue) const {
    return HasAttr(name) ? GetString(name) : defaultValue;
}

bool XmlReader::GetOptBool(const char* name, bool defaultValue) const {
    return HasAttr(name) ? GetBool(name) : defaultValue;
}

int32_t XmlReader::GetOptInt(const char* name, int32_t defaultValue) const {
    return HasAttr(name) ? GetInt(name) : defaultValue;
}

float XmlReader::GetOptFloat(const char* name, float defaultValue) const {
    return HasAttr(name) ? GetFloat(name) : defaultValue;
}

float2 XmlReader::GetOptFloat2(const char* name, const float2& defaultValue) const {
    return HasAttr(name) ? GetFloat2(name) : defaultValue;
}

float4 XmlReader::GetOptFloat4(const char* name, const float4& defaultValue) const {
    return HasAttr(name) ? GetFloat4(name) : defaultValue;
}

matrix44 XmlReader::GetOptMatrix44(const char* name, const matrix44& defaultValue) const {
    return HasAttr(name) ? GetMatrix44(name) : defaultValue;
}

bool XmlReader::HasContent() const {
    const TiXmlNode* child = curNode_ ? curNode_->FirstChild() : nullptr;
    return child && child->ToText();
}

String XmlReader::GetContent() const {
    const TiXmlNode* child = curNode_ ? curNode_->FirstChild() : nullptr;
    return (child && child->ToText()) ? String(child->Value()) : String();
}

}  // namespace IO
