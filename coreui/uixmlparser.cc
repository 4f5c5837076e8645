#include "coreui/uixmlparser.h"

#include "foundation/core/debug.h"
#include "foundation/core/elementfactory.h"
#include "io/ioserver.h"
#include "io/uri.h"
#include "io/xmlreader.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::UIXmlParser, "UIPA", Core::RefCounted)

namespace CoreUI {

namespace {
struct Alias {
    const char* node;
    const char* className;
};
// A node name listed here stands for the class name beside it. Any other node name is used as the
// class name itself: "Video" becomes "VideoElement", "Canvas" stays "Canvas".
constexpr Alias kAliases[] = {
    {"Animation", "AnimatedLabel"},
    {"Video", "VideoElement"},
    {"Particle", "ParticleElement"},
};

/// The element record registered under `name`, or null (also for a registered class that
/// is no element).
Rtti* FindElementRecord(const String& name) {
    Rtti* rtti = ElementFactory::Instance()->FindRtti(name);
    // All three checks must pass: the name is registered, the class derives from Element, and it
    // has a creator. If any fails the answer is null, so a registered class that is no element
    // counts as unknown.
    if (rtti == nullptr || !rtti->IsDerivedFrom(Element::RTTI) || rtti->GetCreator() == nullptr) return nullptr;
    return rtti;
}
}  // namespace

UIXmlParser::UIXmlParser() = default;
UIXmlParser::~UIXmlParser() = default;

String UIXmlParser::ClassNameOfNode(const String& nodeName) {
    for (const Alias& alias : kAliases) {
        if (nodeName == alias.node) return String(alias.className);
    }
    return nodeName;
}

RefPtr<Element> UIXmlParser::CreateElementOfClass(const String& nodeName) {
    const String name = ClassNameOfNode(nodeName);
    // Classes register under their full names; layouts name them without the namespace.
    Rtti* rtti = FindElementRecord(name);
    // The bare name is tried first, then the namespaced one. For example, node "Animation" becomes
    // "AnimatedLabel", and if that is not registered, "CoreUI::AnimatedLabel".
    if (rtti == nullptr) rtti = FindElementRecord(String("CoreUI::") + name);
    if (rtti == nullptr) return RefPtr<Element>();
    return RefPtr<Element>(static_cast<Element*>(rtti->Create()));
}

Array<RefPtr<Window>> UIXmlParser::Load() {
    // Cleared first, so windows from an earlier Load on this parser do not appear in this result.
    windows_.Clear();
    const String location = String("export:ui/") + fileName_;
    IO::IoServer* io = IO::IoServer::Instance();
    const IO::URI uri(location);
    // Without an IO server or the file, the cleared, empty list comes back after the warning.
    if (io == nullptr || !io->FileExists(uri)) {
        Warning("Layout file '%s' cannot be opened; no windows loaded.\n", location.AsCharPtr());
        return windows_;
    }
    RefPtr<IO::XmlReader> reader = IO::XmlReader::Create();
    reader->SetStream(io->CreateStream(uri));
    // Text that is not well-formed XML ends the program inside Open, naming the file.
    if (!reader->Open()) {
        Warning("Layout file '%s' cannot be opened; no windows loaded.\n", location.AsCharPtr());
        return windows_;
    }
    // Starts at the first "Window" child. Each later sibling that SetToNextChild reaches is also
    // parsed as a window.
    if (reader->SetToFirstChild("Window")) {
        do {
            ParseWindow(reader.Get());
        } while (reader->SetToNextChild());
    }
    reader->Close();
    return windows_;
}

void UIXmlParser::ParseWindow(IO::XmlReader* reader) {
    RefPtr<Window> window = Window::Create();
    window->SetXAlign(Window::StringToAlignX(reader->GetString("xAlign")));
    window->SetYAlign(Window::StringToAlignY(reader->GetString("yAlign")));
    window->SetTitle(reader->GetString("title"));
    window->SetTexture(reader->GetString("texture"));
    windows_.Append(window);
    // Fades default to zero when the attribute is absent. They are applied only after the canvas
    // exists, because SetFadeIn and SetFadeOut pass them on only to a canvas that is set.
    double fadeIn = 0.0;
    double fadeOut = 0.0;
    if (reader->HasAttr("fadeIn")) fadeIn = reader->GetFloat("fadeIn");
    if (reader->HasAttr("fadeOut")) fadeOut = reader->GetFloat("fadeOut");
    // The first child node becomes the canvas, whatever its name.
    if (reader->SetToFirstChild()) {
        ParseCanvas(reader, window);
    } else {
        // A window node without its canvas: an empty window instead of a missing canvas.
        Print("Warning: layout '%s': window '%s' has no canvas node\n", fileName_.AsCharPtr(),
              window->GetTitle().AsCharPtr());
        RefPtr<Canvas> canvas = Canvas::Create();
        canvas->SetWindow(window);
        window->SetCanvas(canvas);
        canvas->Register();
    }
    window->SetFadeIn(fadeIn);
    window->SetFadeOut(fadeOut);
    // Runs last, once the canvas tree and fades are in place, because Align lays out the canvas's
    // children and then moves the whole tree.
    window->Align();
}

void UIXmlParser::ParseCanvas(IO::XmlReader* reader, const RefPtr<Window>& window) {
    RefPtr<Canvas> canvas = Canvas::Create();
    canvas->ParseXmlAttributes(reader);
    canvas->SetWindow(window);
    window->SetCanvas(canvas);
    canvas->Register();
    if (reader->SetToFirstChild()) {
        do {
            CreateElement(reader, canvas.Cast<Element>());
        } while (reader->SetToNextChild());
    }
    reader->SetToParent();
}

void UIXmlParser::CreateElement(IO::XmlReader* reader, const RefPtr<Element>& parent) {
    const String nodeName = reader->GetCurrentNodeName();
    // The mapped name is kept only for the warning, so the message names the class that was looked
    // for.
    const String name = ClassNameOfNode(nodeName);
    RefPtr<Element> element = CreateElementOfClass(nodeName);
    if (!element.IsValid()) {
        // Skipped with its subtree; the rest of the layout loads.
        Warning("Layout '%s': unknown element class '%s' at node %s (line %d); the node is skipped.\n",
                fileName_.AsCharPtr(), name.AsCharPtr(), reader->GetCurrentNodePath().AsCharPtr(),
                reader->GetCurrentNodeLineNumber());
        return;
    }
    // The element reads its attributes and joins its parent before its own children are created
    // below it. OnCreated runs only after its whole subtree exists.
    element->ParseXmlAttributes(reader);
    parent->AddChild(element);
    if (reader->SetToFirstChild()) {
        do {
            CreateElement(reader, element);
        } while (reader->SetToNextChild());
    }
    element->OnCreated();
}

}  // namespace CoreUI
