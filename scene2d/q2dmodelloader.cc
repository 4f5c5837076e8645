/*
 * Loads a model resource from a tagged binary file, either synchronously through a stream from the
 * IO server or asynchronously by posting a read request into a memory stream and polling it.
 * OnLoadRequested picks the path and sets the state, and OnPending polls the request, releases it
 * once handled and passes its stream to Parse. OnLoadCancelled and the destructor withdraw a
 * request still outstanding. Parse checks the header, then walks the records: it skips begin-node
 * records, finishes the model at the end-node tag and hands every other tag to the model's own
 * parser.
 */
#include "scene2d/q2dmodelloader.h"

#include <string>

#include "foundation/core/debug.h"
#include "io/binaryreader.h"
#include "io/iointerface.h"
#include "io/ioserver.h"
#include "io/memorystream.h"

VANTRIS_IMPLEMENT_CLASS(Q2D::Q2DModelLoader, "Q2DL", Resources::ResourceLoader)

namespace Q2D {

namespace {
constexpr uint32_t Magic = 0x514D444C;  // "QMDL"
constexpr uint32_t Version = 1;
constexpr FourCC NodeBegin(">QMD");
constexpr FourCC NodeEnd("<QMD");
}  // namespace

Q2DModelLoader::Q2DModelLoader() = default;

Q2DModelLoader::~Q2DModelLoader() {
    // A request still held may yet be served by the IO thread, so it is cancelled before the
    // loader goes away.
    if (pending_.IsValid()) OnLoadCancelled();
}

Q2DModel* Q2DModelLoader::Model() const {
    Resources::Resource* resource = resource_.Get();
    // The RTTI check keeps the static cast from treating a resource of another class as a model;
    // callers treat null as failure.
    return resource != nullptr && resource->IsA(Q2DModel::RTTI) ? static_cast<Q2DModel*>(resource) : nullptr;
}

bool Q2DModelLoader::OnLoadRequested() {
    Q2DModel* model = Model();
    if (model == nullptr) {
        state_ = Q2DModel::Failed;
        return false;
    }
    const IO::URI uri(model->GetResourceId());
    // The asynchronous path needs both the model's consent and a running IO interface; without
    // either it falls through to the synchronous read below.
    if (model->IsAsyncEnabled() && IO::IoInterface::HasInstance()) {
        pending_ = IO::ReadStream::Create();
        pending_->SetURI(uri);
        pending_->SetStream(IO::MemoryStream::Create());
        IO::IoInterface::Instance()->Send(pending_.Cast<Messaging::Message>());
        state_ = Q2DModel::Pending;
        return true;
    }
    RefPtr<IO::Stream> stream = IO::IoServer::Instance()->CreateStream(uri);
    const bool ok = Parse(stream);
    state_ = ok ? Q2DModel::Loaded : Q2DModel::Failed;
    return ok;
}

bool Q2DModelLoader::OnPending() {
    // With no request held, either the synchronous path already ran or the request was consumed,
    // so the stored state answers.
    if (!pending_.IsValid()) return state_ == Q2DModel::Loaded;
    if (!pending_->Handled()) return false;
    RefPtr<IO::ReadStream> request = pending_;
    // The request is released before parsing, so a later call takes the stored-state branch rather
    // than parsing again.
    pending_ = nullptr;
    // Parse runs only when the read succeeded; a failed read gives Failed and the warning below.
    const bool ok = request->GetResult() && Parse(request->GetStream());
    if (!request->GetResult()) {
        Warning("Q2DModelLoader: could not read '%s'!\n", request->GetURI().AsString().AsCharPtr());
    }
    state_ = ok ? Q2DModel::Loaded : Q2DModel::Failed;
    return ok;
}

void Q2DModelLoader::OnLoadCancelled() {
    if (pending_.IsValid()) {
        if (IO::IoInterface::HasInstance()) {
            IO::IoInterface::Instance()->Cancel(pending_.Cast<Messaging::Message>());
        }
        pending_ = nullptr;
    }
    Resources::ResourceLoader::OnLoadCancelled();
}

int64_t Q2DModelLoader::BytesLeft(const IO::BinaryReader* reader) { return reader->BytesLeft(); }

bool Q2DModelLoader::Parse(const RefPtr<IO::Stream>& stream) {
    Q2DModel* model = Model();
    if (model == nullptr || !stream.IsValid()) return false;
    RefPtr<IO::BinaryReader> reader = IO::BinaryReader::Create();
    reader->SetStream(stream);
    // Mapped: a file is read whole at once and the records come out of memory, rather
    // than one read (and a size and position query for each check) per field.
    reader->SetMemoryMappingEnabled(true);
    // The file's name is printed only in warnings: made when one is given.
    const auto uri = [&stream]() { return stream->GetURI().AsString(); };
    if (!reader->Open()) {
        // A missing model is not an error: the entity shows nothing. Said once, so that
        // content errors are seen.
        Warning("Q2DModelLoader: model file '%s' not found, the model stays empty!\n", uri().AsCharPtr());
        return true;
    }
    // The header is two 32-bit words, magic and version, so fewer than 8 bytes cannot hold it.
    if (Q2DModelLoader::BytesLeft(reader.Get()) < 8) {
        Warning("Q2DModelLoader: '%s' is too short for a qmdl header!\n", uri().AsCharPtr());
        reader->Close();
        return false;
    }
    if (reader->ReadUInt() != Magic) {
        Error("Q2DModelLoader: '%s' is not a qmdl binary file!", uri().AsCharPtr());
    }
    if (reader->ReadUInt() != Version) {
        Error("Q2DModelLoader: '%s' has wrong version!", uri().AsCharPtr());
    }
    bool ended = false;
    // Records run until the end-node tag or the end of data; any bytes after the end tag are not
    // read.
    while (!ended && Q2DModelLoader::BytesLeft(reader.Get()) > 0) {
        if (Q2DModelLoader::BytesLeft(reader.Get()) < 4) {
            Warning("Q2DModelLoader: '%s' ends inside a record tag!\n", uri().AsCharPtr());
            break;
        }
        const FourCC tag(reader->ReadUInt());
        if (tag == NodeBegin) {
            // A begin-node record has a 32-bit word and a 16-bit length before its payload, hence
            // 6 bytes; with length 12, 12 more bytes must follow or the walk stops.
            if (Q2DModelLoader::BytesLeft(reader.Get()) < 6) {
                Warning("Q2DModelLoader: '%s' ends inside a '>QMD' record!\n", uri().AsCharPtr());
                break;
            }
            reader->ReadUInt();
            const uint16_t length = reader->ReadUShort();
            if (Q2DModelLoader::BytesLeft(reader.Get()) < length) {
                Warning("Q2DModelLoader: '%s' ends inside a '>QMD' record!\n", uri().AsCharPtr());
                break;
            }
            // The payload is read into a scratch buffer and thrown away, only to move past it.
            std::string skipped(length, '\0');
            reader->ReadRawData(skipped.data(), length);
        } else if (tag == NodeEnd) {
            ended = true;
            // The model is told the node ended, then computes its bounds from what it has parsed
            // so far.
            model->OnNodeEnd();
            model->ComputeBoundingBox();
        } else if (!model->ParseDataTag(tag, reader.Get())) {
            // A truncated record: keep what was read before it.
            break;
        }
    }
    reader->Close();
    // Content problems stop the walk but still count as success, keeping whatever was parsed.
    return true;
}

}  // namespace Q2D
