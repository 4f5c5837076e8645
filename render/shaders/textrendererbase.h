// The platform-neutral level of the text renderer: the list of debug text lines it draws
// over the finished frame.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/array.h"
#include "render/shaders/debugtextline.h"

namespace Base {

class TextRendererBase : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(TextRendererBase)
    VANTRIS_DECLARE_SINGLETON(TextRendererBase)

public:

    TextRendererBase();
    ~TextRendererBase() override;

    void Open() { isOpen_ = true; }
    /// Drops every line.
    void Close();
    bool IsOpen() const { return isOpen_; }
    void AddTextLine(const CoreGraphics::DebugTextLine& line) { lines_.Append(line); }
    void AddTextLines(const Array<CoreGraphics::DebugTextLine>& lines);
    /// Removes the lines of the thread, keeping the others in order.
    void DiscardTextLines(uint32_t threadId);
    const Array<CoreGraphics::DebugTextLine>& GetTextLines() const { return lines_; }

protected:
    Array<CoreGraphics::DebugTextLine> lines_;
    bool isOpen_;
};

}  // namespace Base
