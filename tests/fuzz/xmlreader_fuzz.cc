// Fuzz target: an XML document as content authors and players' files give it to the XML
// reader. Opens it and walks every element, attribute and text. A document that is not
// well formed is refused by the reader's design (a fatal error report).
#include <cstdint>

#include "io/memorystream.h"
#include "io/xmlreader.h"
#include "tests/fuzz/fuzzsupport.h"

namespace {

void Walk(IO::XmlReader& xml, int depth) {
    xml.GetCurrentNodeName();
    xml.GetCurrentNodePath();
    xml.GetCurrentNodeLineNumber();
    const Array<String> attrs = xml.GetAttrs();
    for (int32_t i = 0; i < attrs.Size(); i++) {
        const char* name = attrs[i].AsCharPtr();
        xml.GetString(name);
        xml.GetInt(name);
        xml.GetFloat(name);
        xml.GetFloat4(name);
        xml.GetOptBool(name, false);
    }
    if (xml.HasContent()) xml.GetContent();
    if (depth < 200 && xml.SetToFirstChild()) {
        do {
            Walk(xml, depth + 1);
        } while (xml.SetToNextChild());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup(FuzzSupport::FatalErrors::RefuseTheInput);
    RefPtr<IO::MemoryStream> stream = IO::MemoryStream::Create();
    stream->SetURI(IO::URI("file:///fuzz/input.xml"));
    stream->SetAccessMode(IO::Stream::ReadWriteAccess);
    stream->Open();
    stream->Write(data, IO::Stream::Size(size));
    stream->Seek(0, IO::Stream::Begin);
    RefPtr<IO::XmlReader> xml = IO::XmlReader::Create();
    xml->SetStream(stream.Get());
    try {
        if (xml->Open()) {
            Walk(*xml, 0);
            xml->HasNode("/a/b/../c");
            xml->Close();
        }
    } catch (const FuzzSupport::RefusedInput&) {
        if (xml->IsOpen()) xml->Close();
    }
    stream->Close();
    return 0;
}
