#include "io/xmlwriter.h"

#include <tinyxml.h>

#include "foundation/core/debug.h"
#include "io/textwriter.h"

VANTRIS_IMPLEMENT_CLASS(IO::XmlWriter, "XMLW", IO::StreamWriter);

namespace IO {

XmlWriter::XmlWriter() : document_(nullptr), curNode_(nullptr), openCalled_(false), writeSucceeded_(false) {}

XmlWriter::~XmlWriter() {
    if (IsOpen()) Close();
}

bool XmlWriter::Open() {
    openCalled_ = true;
    writeSucceeded_ = false;
    // A second Open without Close starts afresh.
    delete document_;
    document_ = nullptr;
    curNode_ = nullptr;
    if (!StreamWriter::Open()) return false;
    document_ = new TiXmlDocument;
    document_->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    curNode_ = nullptr;
    return true;
}

bool XmlWriter::WriteDocument() {
    // TinyXML's printed form, built in memory and handed over in one write; the printer
    // writes no UTF-8 signature.
    TiXmlPrinter printer;
    document_->Accept(&printer);
    String text;
    text.Set(printer.CStr(), static_cast<int32_t>(printer.Size()));

    RefPtr<TextWriter> textWriter = TextWriter::Create();
    textWriter->SetStream(stream_);
    // The stream is open, so the text writer neither reopens nor closes it.
    bool written = textWriter->Open() && textWriter->WriteString(text);
    textWriter->Close();
    if (written) stream_->Flush();
    return written;
}

void XmlWriter::Close() {
    if (document_) {
        writeSucceeded_ = WriteDocument();
        delete document_;
        document_ = nullptr;
    } else {
        writeSucceeded_ = false;
    }
    curNode_ = nullptr;
    // A writer whose Open failed has nothing written; say so instead of passing silently
    // (a profile save would otherwise look like it succeeded).
    if (openCalled_ && !writeSucceeded_) {
        Warning("XmlWriter::Close(): failed to write '%s'!\n",
                stream_.IsValid() ? stream_->GetURI().AsString().AsCharPtr() : "");
    }
    openCalled_ = false;
    StreamWriter::Close();
}

bool XmlWriter::BeginNode(const String& name) {
    if (!document_) return false;
    TiXmlElement* element = new TiXmlElement(name.AsCharPtr());
    TiXmlNode* parent = curNode_ ? static_cast<TiXmlNode*>(curNode_) : document_;
    parent->LinkEndChild(element);
    curNode_ = element;
    return true;
}

void XmlWriter::EndNode() {
    if (!curNode_) return;
    // The root element's parent is the document: then there is no cursor.
    TiXmlNode* parent = curNode_->Parent();
    curNode_ = parent ? parent->ToElement() : nullptr;
}

void XmlWriter::SetString(const char* name, const String& value) {
    if (curNode_) curNode_->SetAttribute(name, value.AsCharPtr());
}

void XmlWriter::SetBool(const char* name, bool value) { SetString(name, value ? "true" : "false"); }

void XmlWriter::SetInt(const char* name, int32_t value) {
    String text;
    text.Format("%d", value);
    SetString(name, text);
}

void XmlWriter::SetFloat(const char* name, float value) {
    String text;
    text.Format("%.6f", value);
    SetString(name, text);
}

void XmlWriter::SetFloat4(const char* name, const float4& value) {
    String text;
    text.Format("%.6f,%.6f,%.6f,%.6f", value.x(), value.y(), value.z(), value.w());
    SetString(name, text);
}

void XmlWriter::SetMatrix44(const char* name, const matrix44& value) {
    String text;
    text.Format("%.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, "
                "%.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f, %.6f",
                value(0, 0), value(0, 1), value(0, 2), value(0, 3), value(1, 0), value(1, 1), value(1, 2),
                value(1, 3), value(2, 0), value(2, 1), value(2, 2), value(2, 3), value(3, 0), value(3, 1),
                value(3, 2), value(3, 3));
    SetString(name, text);
}

void XmlWriter::WriteContent(const String& text) {
    if (curNode_) curNode_->LinkEndChild(new TiXmlText(text.AsCharPtr()));
}

void XmlWriter::WriteComment(const String& text) {
    if (!curNode_) return;
    TiXmlComment* comment = new TiXmlComment;
    comment->SetValue(text.AsCharPtr());
    curNode_->LinkEndChild(comment);
}

}  // namespace IO
