/*
 * Performs IO messages on the IO thread: HandleMessage matches each message's id, carries the
 * request out through the thread's own IoServer and stores the outcome in the message. The server
 * exists only between Open and Close. Whole-file reads and writes move the bytes through a mapped
 * memory stream with a single Read or Write call.
 */
#include "io/iointerfacehandler.h"

#include "io/copyfile.h"
#include "io/createdirectory.h"
#include "io/deletedirectory.h"
#include "io/deletefile.h"
#include "io/filestream.h"
#include "io/mountarchive.h"
#include "io/readstream.h"
#include "io/writestream.h"

VANTRIS_IMPLEMENT_CLASS(IO::IoInterfaceHandler, "IIOH", Interface::InterfaceHandlerBase)

namespace IO {

IoInterfaceHandler::IoInterfaceHandler() = default;

IoInterfaceHandler::~IoInterfaceHandler() = default;

void IoInterfaceHandler::Open() {
    Interface::InterfaceHandlerBase::Open();
    // Runs on the IO thread: the new server becomes that thread's IO server.
    ioServer_ = IoServer::Create();
}

void IoInterfaceHandler::Close() {
    ioServer_ = nullptr;
    Interface::InterfaceHandlerBase::Close();
}

bool IoInterfaceHandler::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    Messaging::Message* m = msg.Get();
    // Each branch casts only after CheckId has matched that message's id, and the first match
    // wins.
    if (m->CheckId(MountArchive::Id)) {
        auto* io = static_cast<MountArchive*>(m);
        io->SetResult(ioServer_->MountArchive(io->GetURI()));
    } else if (m->CheckId(CreateDirectory::Id)) {
        auto* io = static_cast<IO::CreateDirectory*>(m);
        io->SetResult(ioServer_->CreateDirectory(io->GetURI()));
    } else if (m->CheckId(DeleteDirectory::Id)) {
        auto* io = static_cast<IO::DeleteDirectory*>(m);
        io->SetResult(ioServer_->DeleteDirectory(io->GetURI()));
    } else if (m->CheckId(DeleteFile::Id)) {
        auto* io = static_cast<IO::DeleteFile*>(m);
        io->SetResult(ioServer_->DeleteFile(io->GetURI()));
    } else if (m->CheckId(WriteStream::Id)) {
        auto* io = static_cast<WriteStream*>(m);
        io->SetResult(DoWriteStream(io));
    } else if (m->CheckId(ReadStream::Id)) {
        auto* io = static_cast<ReadStream*>(m);
        io->SetResult(DoReadStream(io));
    } else if (m->CheckId(CopyFile::Id)) {
        auto* io = static_cast<IO::CopyFile*>(m);
        io->SetResult(ioServer_->CopyFile(io->GetSourceURI(), io->GetTargetURI()));
    } else {
        // An unmatched message keeps its result untouched and is reported as not handled.
        return false;
    }
    return true;
}

bool IoInterfaceHandler::DoReadStream(ReadStream* msg) {
    const URI& uri = msg->GetURI();
    // The caller supplies the memory stream that receives the bytes; without one, nothing is
    // opened.
    const RefPtr<Stream>& memory = msg->GetStream();
    if (!memory) {
        return false;
    }
    // An archived file becomes a zip file stream here.
    RefPtr<Stream> file = ioServer_->CreateStream(uri);
    if (!file) {
        return false;
    }
    file->SetAccessMode(Stream::ReadAccess);
    if (!file->Open()) {
        return false;
    }
    bool result = false;
    // A file on disk is read at once after its open, which learnt its size already.
    const Stream::Size size = file->IsA(FileStream::RTTI) ? static_cast<FileStream*>(file.Get())->GetSizeAtOpen()
                                                         : file->GetSize();
    // A size that does not fit the 32-bit stream sizes cannot be read into one buffer.
    if (size >= 0) {
        memory->SetAccessMode(Stream::WriteAccess);
        memory->SetURI(uri);
        // SetSize before Open sizes the mapped buffer to the file: a 4096-byte file maps a
        // 4096-byte buffer and is read with one Read of 4096.
        memory->SetSize(size);
        if (memory->Open()) {
            // One read straight into the memory stream's buffer, which has exactly the
            // file's size: no intermediate copy.
            void* buffer = memory->Map();
            // An empty file counts as read even when Map gives no buffer.
            if (size == 0) {
                result = true;
            } else if (buffer != nullptr) {
                // A Read that returns fewer bytes, such as 4000 of 4096, fails the message.
                result = file->Read(buffer, size) == size;
            }
            // Unmap and Close also run after a failed read, so the memory stream is not left open.
            memory->Unmap();
            memory->Close();
        }
    }
    file->Close();
    return result;
}

bool IoInterfaceHandler::DoWriteStream(WriteStream* msg) {
    const RefPtr<Stream>& memory = msg->GetStream();
    if (!memory) {
        return false;
    }
    RefPtr<Stream> file = ioServer_->CreateStream(msg->GetURI());
    if (!file) {
        return false;
    }
    file->SetAccessMode(Stream::WriteAccess);
    if (!file->Open()) {
        return false;
    }
    bool result = false;
    // The size is taken after Open and Map, so the whole buffer goes out in one Write.
    memory->SetAccessMode(Stream::ReadAccess);
    if (memory->Open()) {
        const void* buffer = memory->Map();
        const Stream::Size size = memory->GetSize();
        // An empty stream writes nothing and succeeds.
        if (size == 0) {
            result = true;
        } else if (buffer != nullptr) {
            // The bool from Write is the outcome; a FileStream returns false on a short write.
            result = file->Write(buffer, size);
        }
        memory->Unmap();
        memory->Close();
    }
    file->Close();
    return result;
}

}  // namespace IO
