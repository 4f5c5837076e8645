// How readers and writers share a stream: a stream that is open already is used as it is
// (its owner or an earlier reader keeps it), otherwise it is opened with the access mode of
// the user, and only the user that opened it closes it.
#pragma once

#include "io/stream.h"

namespace IO::StreamUse {

/// Opens the stream with `access` unless it is open; `wasOpen` records which it was.
inline bool OpenUnlessOpen(Stream& stream, Stream::AccessMode access, bool& wasOpen) {
    wasOpen = stream.IsOpen();
    if (wasOpen) return true;
    stream.SetAccessMode(access);
    return stream.Open();
}

/// Closes the stream when it is open and was not open before OpenUnlessOpen.
inline void CloseIfOpened(Stream* stream, bool wasOpen) {
    if (!wasOpen && stream != nullptr && stream->IsOpen()) stream->Close();
}

}  // namespace IO::StreamUse
