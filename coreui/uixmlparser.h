// CoreUI::UIXmlParser: reads a layout file under "export:ui/" into windows: one Window per
// window node, its first child node as the Canvas, and below it a tree of elements whose
// classes are named by the node names and created through the element registry
// (ElementFactory). Each element reads its own attributes. Owned by UIManager.
#pragma once

#include "coreui/element.h"
#include "coreui/window.h"
#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/util/array.h"
#include "foundation/util/string.h"

namespace IO {
class XmlReader;
}

namespace CoreUI {

class UIXmlParser : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(UIXmlParser)

    UIXmlParser();
    ~UIXmlParser() override;

    void SetFileName(const String& name) { fileName_ = name; }
    const String& GetFileName() const { return fileName_; }
    /// The windows of the file; none (after an error naming the file) when it cannot be
    /// opened.
    Array<RefPtr<Window>> Load();

    /// A new element of the layout node name (aliases "Animation", "Video", "Particle"
    /// applied; the class may be registered with or without its "CoreUI::" namespace), or
    /// null when no element class has that name.
    static RefPtr<Element> CreateElementOfClass(const String& nodeName);
    /// The class name a layout node name stands for (the aliases applied).
    static String ClassNameOfNode(const String& nodeName);

private:
    void ParseWindow(IO::XmlReader* reader);
    void ParseCanvas(IO::XmlReader* reader, const RefPtr<Window>& window);
    void CreateElement(IO::XmlReader* reader, const RefPtr<Element>& parent);

    String fileName_;
    Array<RefPtr<Window>> windows_;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::UIXmlParser);
