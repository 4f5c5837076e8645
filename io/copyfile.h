// IO::CopyFile: asks the IO thread to copy the source file (which may lie in a mounted
// archive) to the target file. Not an IO::IOMessage: it carries two URIs and its own result.
#pragma once

#include "foundation/messaging/message.h"
#include "io/uri.h"

namespace IO {

class CopyFile : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(CopyFile)
    VANTRIS_DECLARE_MSGID

    CopyFile();
    ~CopyFile() override;

    void SetSourceURI(const URI& uri) { sourceUri_ = uri; }
    const URI& GetSourceURI() const { return sourceUri_; }
    void SetTargetURI(const URI& uri) { targetUri_ = uri; }
    const URI& GetTargetURI() const { return targetUri_; }
    void SetResult(bool result) { result_ = result; }
    /// False until the IO thread reports a complete copy.
    bool GetResult() const { return result_; }

private:
    URI sourceUri_;
    URI targetUri_;
    bool result_;
};

}  // namespace IO

VANTRIS_REGISTER_CLASS(IO::CopyFile);
