// IO::XmlWriter: builds an XML document element by element (a TinyXML document with a
// cursor) and writes it to its stream when closed. The counterpart of IO::XmlReader for
// documents the game writes, such as the player profile.
#pragma once

#include <cstdint>

#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "foundation/util/string.h"
#include "io/streamwriter.h"

class TiXmlDocument;
class TiXmlElement;

namespace IO {

class XmlWriter : public StreamWriter {
    VANTRIS_DECLARE_CLASS(XmlWriter)

    XmlWriter();
    /// Closes the writer when it is open, which writes the document.
    ~XmlWriter() override;

    /// Opens the stream for writing (unless open already) and starts a document with the
    /// declaration version "1.0", encoding "UTF-8". False when the stream cannot be opened.
    bool Open() override;
    /// Prints the document to the stream, drops it, then closes the stream when this writer
    /// opened it. A document that could not be written completely (the stream failed to
    /// open or refused bytes) gives a warning naming the stream; WriteSucceeded tells it.
    void Close() override;
    /// Whether the last Close wrote the whole document. False after a Close whose Open
    /// failed or whose stream refused a write, and before any Close.
    bool WriteSucceeded() const { return writeSucceeded_; }

    /// Appends an element as the last child of the cursor (of the document when there is
    /// no cursor) and moves the cursor to it. False only when no document is open.
    bool BeginNode(const String& name);
    /// Moves the cursor to its parent element; after the root element there is no cursor.
    void EndNode();

    // Attributes of the cursor element; setting an attribute again replaces its value.
    // Without a cursor element (before the first BeginNode, after the root's EndNode or
    // after a failed Open) setters and the content writers do nothing.
    void SetString(const char* name, const String& value);
    /// "true" or "false".
    void SetBool(const char* name, bool value);
    /// "%d".
    void SetInt(const char* name, int32_t value);
    /// "%.6f".
    void SetFloat(const char* name, float value);
    /// "%.6f,%.6f,%.6f,%.6f".
    void SetFloat4(const char* name, const float4& value);
    /// Sixteen "%.6f" joined by ", ".
    void SetMatrix44(const char* name, const matrix44& value);
    /// Appends a text node to the cursor element.
    void WriteContent(const String& text);
    /// Appends a comment node to the cursor element.
    void WriteComment(const String& text);

private:
    /// Prints the document through a text writer on the open stream; false when a write
    /// failed.
    bool WriteDocument();

    TiXmlDocument* document_;
    TiXmlElement* curNode_;
    /// Open was called since the last Close, whether or not it succeeded.
    bool openCalled_;
    bool writeSucceeded_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::XmlWriter);
