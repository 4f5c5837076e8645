// Q2D::Q2DModelLoader: reads a "qmdl" file into a Q2D::Q2DModel, either at once on the
// calling thread or through a read request that the IO thread serves (the model polls it
// from Load until it is handled). Scene entities always load synchronously.
//
// File: u32 magic "QMDL", u32 version 1, then tagged records (u32 four-character tag and
// its payload, little-endian) until the node end tag "<QMD" or the end of the stream.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "io/binaryreader.h"
#include "io/readstream.h"
#include "io/stream.h"
#include "render/resources/resourceloader.h"
#include "scene2d/q2dmodel.h"

namespace Q2D {

class Q2DModelLoader : public Resources::ResourceLoader {
    VANTRIS_DECLARE_CLASS(Q2DModelLoader)

    Q2DModelLoader();
    ~Q2DModelLoader() override;

    bool CanLoadAsync() const override { return true; }
    /// Asynchronous models: posts the read request (Pending). Others: reads and parses now.
    bool OnLoadRequested() override;
    /// While the request is not handled: false, still Pending. Then parses it (Loaded) or
    /// fails (Failed); the request is released either way.
    bool OnPending() override;
    /// Takes the request back from the IO thread's queue; state Cancelled.
    void OnLoadCancelled() override;

    /// Parses a whole stream into the model. A stream that cannot be opened is success
    /// (the model keeps its defaults) after a warning naming the file.
    bool Parse(const RefPtr<IO::Stream>& stream);
    /// Bytes between the reader's position and the end of its data.
    static int64_t BytesLeft(const IO::BinaryReader* reader);

private:
    /// The resource being loaded, as a model (null when none or of another class).
    Q2DModel* Model() const;

    RefPtr<IO::ReadStream> pending_;
};

}  // namespace Q2D

VANTRIS_REGISTER_CLASS(Q2D::Q2DModelLoader);
