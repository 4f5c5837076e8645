// IO::XmlReader: reads an XML document from a stream (parsed by TinyXML) and walks its
// elements with a cursor: paths, children and siblings, typed attributes, element text.
// Layouts, blueprints, configuration, profiles, texts and the spreadsheet reader use it.
#pragma once

#include <cstdint>

#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "io/streamreader.h"

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

namespace IO {

class XmlReader : public StreamReader {
    VANTRIS_DECLARE_CLASS(XmlReader)

    XmlReader();
    /// Closes the reader when it is still open.
    ~XmlReader() override;

    /// Elements nested deeper than this are refused before parsing (the parser recurses
    /// once per level).
    static constexpr int32_t kMaxNestingDepth = 256;

    /// Opens the stream (unless open already), reads all of it and parses it. A document
    /// that is not well formed or nested too deeply is fatal, unless SetFailureFatal(false)
    /// was called: then Open returns false and GetFailure tells why. A stream that cannot
    /// be opened returns false. The cursor starts on the root element.
    bool Open() override;
    /// Whether a document that cannot be parsed ends the program (the default) or only
    /// makes Open return false, for callers that handle damaged files themselves.
    void SetFailureFatal(bool fatal) { failureFatal_ = fatal; }
    /// Why the last Open failed to parse, naming the stream; empty after a successful Open.
    const String& GetFailure() const { return failure_; }
    /// Drops the document; closes the stream only when this reader opened it.
    void Close() override;

    /// The node a path leads to, or null; the cursor does not move. A path starting
    /// with "/" starts at the document (its first component names the root element),
    /// any other at the cursor; "." stays, ".." goes up (fatal above the root element).
    TiXmlNode* FindNode(const String& path) const;
    bool HasNode(const String& path) const;
    /// Moves the cursor to the element a path leads to; fatal when there is none.
    void SetToNode(const String& path);
    /// To the first child element (with that name unless empty); false and no move if none.
    bool SetToFirstChild(const String& name = String());
    /// To the next sibling element (with that name unless empty); when there is none the
    /// cursor goes back to the parent and the result is false, which ends the usual
    /// `if (SetToFirstChild(n)) do { ... } while (SetToNextChild(n));` loop on the parent.
    bool SetToNextChild(const String& name = String());
    /// To the parent element; false and no move at the root element.
    bool SetToParent();

    String GetCurrentNodeName() const;
    /// "/" and the element names from the root element down to the cursor.
    String GetCurrentNodePath() const;
    /// Line of the cursor element, counted from 1.
    int32_t GetCurrentNodeLineNumber() const;

    bool HasAttr(const char* name) const;
    /// Attribute names of the cursor element in document order.
    Array<String> GetAttrs() const;
    /// The attribute's text; a missing attribute is fatal, as for every typed getter.
    String GetString(const char* name) const;
    /// "yes"/"on"/"true" or "no"/"off"/"false" in any case; anything else is fatal, with
    /// the attribute, the node, its line and the file named.
    bool GetBool(const char* name) const;
    /// As atoi: 0 when the text does not start with a number.
    int32_t GetInt(const char* name) const;
    /// As atof: 0 when the text does not start with a number.
    float GetFloat(const char* name) const;
    float2 GetFloat2(const char* name) const;
    /// Three numbers read as (x, y, z, 0); otherwise four.
    float4 GetFloat4(const char* name) const;
    matrix44 GetMatrix44(const char* name) const;

    // The typed getter when the attribute exists, else the default, without a message.
    String GetOptString(const char* name, const String& defaultValue) const;
    bool GetOptBool(const char* name, bool defaultValue) const;
    int32_t GetOptInt(const char* name, int32_t defaultValue) const;
    float GetOptFloat(const char* name, float defaultValue) const;
    float2 GetOptFloat2(const char* name, const float2& defaultValue) const;
    float4 GetOptFloat4(const char* name, const float4& defaultValue) const;
    matrix44 GetOptMatrix44(const char* name, const matrix44& defaultValue) const;

    /// Whether the cursor element's first child is text.
    bool HasContent() const;
    /// That text (empty when there is none).
    String GetContent() const;

private:
    /// The attribute text of the cursor element, or null.
    const char* FindAttr(const char* name) const;
    /// The attribute text; fatal when missing.
    const char* RequireAttr(const char* name) const;
    /// The stream's URI as text, for messages.
    String StreamName() const;
    /// Drops the document and reports a failure of Open: fatal, or kept for GetFailure.
    bool ParseFailed(const String& description);

    TiXmlDocument* document_;
    TiXmlElement* curNode_;
    bool failureFatal_;
    String failure_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::XmlReader);
