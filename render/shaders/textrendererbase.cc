/*
 * Collects debug text lines tagged with thread ids, drops one thread's lines on request, and
 * clears every line on Close.
 */
#include "render/shaders/textrendererbase.h"

VANTRIS_IMPLEMENT_CLASS(Base::TextRendererBase, "DTRB", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(Base::TextRendererBase)

namespace Base {

TextRendererBase::TextRendererBase() : isOpen_(false) { VANTRIS_CONSTRUCT_SINGLETON }

TextRendererBase::~TextRendererBase() { VANTRIS_DESTRUCT_SINGLETON }

void TextRendererBase::Close() {
    isOpen_ = false;
    lines_.Clear();
}

void TextRendererBase::AddTextLines(const Array<CoreGraphics::DebugTextLine>& lines) {
    // Each line is copied and appended; duplicates are kept.
    for (int32_t i = 0; i < lines.Size(); i++) lines_.Append(lines[i]);
}

void TextRendererBase::DiscardTextLines(uint32_t threadId) {
    // Walking backwards keeps EraseIndex from shifting unvisited entries: for threads A, B, A,
    // discarding A erases index 2, keeps 1, erases 0, leaving B.
    for (int32_t i = lines_.Size() - 1; i >= 0; i--)
        if (lines_[i].threadId == threadId) lines_.EraseIndex(i);
}

}  // namespace Base
