/*
 * Drives the IO interface from end to end. The fixture creates a server for the main thread, maps
 * root: onto a scratch folder and opens the interface, which runs one handler thread with its own
 * server. Tests queue IO messages with Send without waiting, then poll Handled with a time-out and
 * check each message's result. They rely on that single thread performing messages in the order
 * they were sent, so waiting for the last message covers all earlier ones. Memory streams carry
 * the bytes both ways. Missing files, short reads and short writes must come back as a false
 * result.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "foundation/core/factory.h"
#include "foundation/messaging/blockinghandlerthread.h"
#include "io/assignregistry.h"
#include "io/copyfile.h"
#include "io/createdirectory.h"
#include "io/deletedirectory.h"
#include "io/deletefile.h"
#include "io/iointerface.h"
#include "io/iointerfacehandler.h"
#include "io/ioserver.h"
#include "io/memorystream.h"
#include "io/mountarchive.h"
#include "io/readstream.h"
#include "io/writestream.h"
#include "tests/io/iotestfiles.h"
#include "tests/support/addressspace.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using IoTestFiles::FileUri;
using IoTestFiles::ReadBytes;
using IoTestFiles::WriteBytes;
using IO::URI;

// Waits for the IO thread to mark the message handled; false after a generous time-out
// (a hung IO thread fails the test instead of hanging it).
bool WaitHandled(const RefPtr<Messaging::Message>& msg) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Handled is set by the IO thread. Sleeping between checks keeps this loop from spinning a
    // core while it waits.
    while (!msg->Handled()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Copies the memory stream's buffer into a string. A null raw pointer, as on a stream that was
// never filled, gives an empty string instead of building one from null.
std::string Contents(const RefPtr<IO::MemoryStream>& memory) {
    const char* raw = static_cast<const char*>(memory->GetRawPointer());
    return raw ? std::string(raw, size_t(memory->GetSize())) : std::string();
}

class IoInterfaceTest : public ::testing::Test {
protected:
    // The server comes first, then root is mapped to the scratch folder as a file URI so root:
    // paths resolve there. The interface is opened last and must report open before any test runs.
    void SetUp() override {
        server_ = IO::IoServer::Create();
        IO::AssignRegistry::Instance()->SetAssign(IO::Assign("root", ("file:///" + dir_.Path().string()).c_str()));
        interface_ = IO::IoInterface::Create();
        interface_->Open();
        ASSERT_TRUE(interface_->IsOpen());
    }
    // Closes only if still open, because a test may have closed or replaced the interface. The
    // interface is released before the server.
    void TearDown() override {
        if (interface_->IsOpen()) interface_->Close();
        interface_ = nullptr;
        server_ = nullptr;
    }

    std::string Path(const std::string& name) const { return dir_.File(name); }

    // The new memory stream goes out through the pointer so the caller can inspect it once the
    // message is handled. The message is returned without waiting.
    RefPtr<IO::ReadStream> SendRead(const URI& uri, RefPtr<IO::MemoryStream>* memory) {
        RefPtr<IO::ReadStream> msg = IO::ReadStream::Create();
        *memory = IO::MemoryStream::Create();
        msg->SetURI(uri);
        msg->SetStream(memory->Get());
        interface_->Send(msg.Get());
        return msg;
    }
    // The memory stream is filled and closed before it is attached, so the message carries a
    // closed stream that holds the data. The send does not wait.
    RefPtr<IO::WriteStream> SendWrite(const URI& uri, const std::string& bytes) {
        RefPtr<IO::MemoryStream> memory = IO::MemoryStream::Create();
        memory->SetAccessMode(IO::Stream::WriteAccess);
        memory->Open();
        memory->Write(bytes.data(), IO::Stream::Size(bytes.size()));
        memory->Close();
        RefPtr<IO::WriteStream> msg = IO::WriteStream::Create();
        msg->SetURI(uri);
        msg->SetStream(memory.Get());
        interface_->Send(msg.Get());
        return msg;
    }
    // For message classes that need nothing but a URI.
    template <class T>
    RefPtr<T> SendUri(const URI& uri) {
        RefPtr<T> msg = T::Create();
        msg->SetURI(uri);
        interface_->Send(msg.Get());
        return msg;
    }

    // Declared first, so it is destroyed last, after the server and interface references it
    // outlives.
    TestSupport::TempDir dir_;
    RefPtr<IO::IoServer> server_;
    RefPtr<IO::IoInterface> interface_;
};

// The IO thread cannot be started (no room for its stack, in a fresh child process whose
// thread-stack cache is empty): Open says so and the interface takes no message.
TEST(IoInterfaceStartTest, OpenReportsAnIoThreadThatCannotStart) {
    // The threadsafe style re-executes the test binary for the child, so the child starts without
    // the threads the parent may already run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The address-space cap is applied after the interface is created and before Open, so only the
    // thread start fails. Exit code 0 means Open returned false, the interface is not open and
    // SendWait came back with the message unhandled. std::_Exit skips destructors and exit
    // handlers in the constrained child.
    EXPECT_EXIT(
        {
            RefPtr<IO::IoInterface> io = IO::IoInterface::Create();
            TestSupport::LimitAddressSpace(256 * 1024);
            const bool opened = io->Open();
            RefPtr<IO::DeleteFile> msg = IO::DeleteFile::Create();
            io->SendWait(msg.Get());
            std::_Exit(!opened && !io->IsOpen() && !msg->Handled() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "IO thread 'IoInterface Thread' could not be started");
}

// The IO thread is a blocking handler thread with a zero wait time-out, with exactly one handler,
// running while the interface is open.
TEST_F(IoInterfaceTest, OpenStartsTheIoThreadWithItsOwnServer) {
    EXPECT_EQ(IO::IoInterface::Instance(), interface_.Get());
    const RefPtr<Messaging::HandlerThreadBase>& thread = interface_->GetHandlerThread();
    ASSERT_TRUE(thread->IsA(Messaging::BlockingHandlerThread::RTTI));
    EXPECT_EQ(thread->GetName(), "IoInterface Thread");
    EXPECT_EQ(thread->GetCoreId(), 2);
    EXPECT_EQ(thread.Cast<Messaging::BlockingHandlerThread>()->GetWaitTimeout(), 0);
    EXPECT_TRUE(thread->IsRunning());
    EXPECT_EQ(thread->GetNumHandlers(), 1);

    // The main thread keeps its server; the IO thread's server shares the process objects.
    EXPECT_EQ(IO::IoServer::Instance(), server_.Get());
    // Two references to the shared registry: one held by the main server and one by the IO
    // thread's server.
    EXPECT_EQ(IO::AssignRegistry::Instance()->GetRefCount(), 2);
    interface_->Close();
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(IO::AssignRegistry::Instance()->GetRefCount(), 1);  // released on the IO thread

    // Releasing the interface clears its singleton. A new, unopened one is created only so
    // TearDown has something to check.
    interface_ = nullptr;
    EXPECT_FALSE(IO::IoInterface::HasInstance());
    interface_ = IO::IoInterface::Create();  // for TearDown
}

TEST_F(IoInterfaceTest, ReadStreamFillsTheMemoryStreamWithTheWholeFile) {
    // Three reads are queued back to back before any wait: a 300000-byte file through a file URI,
    // an empty file through the root assign, and a missing file.
    const std::string bytes = IoTestFiles::PatternBytes(300000);
    WriteBytes(Path("file.bin"), bytes);
    WriteBytes(Path("empty.bin"), "");

    RefPtr<IO::MemoryStream> full, empty, missing;
    RefPtr<IO::ReadStream> fullMsg = SendRead(FileUri(Path("file.bin")), &full);
    RefPtr<IO::ReadStream> emptyMsg = SendRead(URI("root:empty.bin"), &empty);
    RefPtr<IO::ReadStream> missingMsg = SendRead(FileUri(Path("missing.bin")), &missing);
    ASSERT_TRUE(WaitHandled(fullMsg.Get()));
    ASSERT_TRUE(WaitHandled(emptyMsg.Get()));
    ASSERT_TRUE(WaitHandled(missingMsg.Get()));

    // After a successful read the memory stream is closed, sized to the file, holds its bytes and
    // carries the file's URI.
    EXPECT_TRUE(fullMsg->GetResult());
    EXPECT_FALSE(full->IsOpen());
    EXPECT_EQ(full->GetSize(), IO::Stream::Size(bytes.size()));
    EXPECT_EQ(Contents(full), bytes);
    EXPECT_EQ(full->GetURI().AsString(), FileUri(Path("file.bin")).AsString());

    // An empty file is a successful read of zero bytes, not a failure.
    EXPECT_TRUE(emptyMsg->GetResult());
    EXPECT_EQ(empty->GetSize(), 0);

    // A missing file: handled, false, and the memory stream as it was sent.
    EXPECT_FALSE(missingMsg->GetResult());
    EXPECT_EQ(missing->GetSize(), 0);
    EXPECT_EQ(missing->GetRawPointer(), nullptr);
    EXPECT_TRUE(missing->GetURI().IsEmpty());
    EXPECT_FALSE(missing->IsOpen());
}

// The mount of a missing archive is queued ahead of the real mount, and the read comes after both.
// Because messages run in order, waiting for the read alone is enough to know both mounts were
// handled.
TEST_F(IoInterfaceTest, ReadStreamOfAnArchivedFileGetsTheInflatedBytes) {
    const std::string text = IoTestFiles::Text(500);
    IoTestFiles::MakeZip(Path("export_win32.zip"), Path("src"), {{"export_win32/texts/en.xml", text}});
    RefPtr<IO::MountArchive> mountMissing = SendUri<IO::MountArchive>(URI("root:nosuch"));
    RefPtr<IO::MountArchive> mount = SendUri<IO::MountArchive>(URI("root:export_win32"));
    RefPtr<IO::MemoryStream> memory;
    RefPtr<IO::ReadStream> read = SendRead(URI("root:export_win32/texts/en.xml"), &memory);
    ASSERT_TRUE(WaitHandled(read.Get()));
    ASSERT_TRUE(mountMissing->Handled());
    EXPECT_FALSE(mountMissing->GetResult());
    ASSERT_TRUE(mount->Handled());
    EXPECT_TRUE(mount->GetResult());
    // Mounted on the IO thread, visible to the main thread's server.
    EXPECT_TRUE(server_->IsArchiveMounted(URI("root:export_win32")));

    // The read resolves through the archive mounted by the earlier message and returns the
    // inflated entry, not compressed bytes.
    EXPECT_TRUE(read->GetResult());
    EXPECT_EQ(Contents(memory), text);
}

// Messages are performed in the order they were sent: each read sees the write before it.
TEST_F(IoInterfaceTest, MessagesArePerformedInSendOrder) {
    // Write, read, longer write, read, all queued before any wait. The second write is longer, so
    // leftover bytes from the first would show in the final file.
    RefPtr<IO::MemoryStream> first, second;
    RefPtr<IO::WriteStream> w1 = SendWrite(FileUri(Path("x.txt")), "first");
    RefPtr<IO::ReadStream> r1 = SendRead(FileUri(Path("x.txt")), &first);
    RefPtr<IO::WriteStream> w2 = SendWrite(FileUri(Path("x.txt")), "second, longer");
    RefPtr<IO::ReadStream> r2 = SendRead(FileUri(Path("x.txt")), &second);
    ASSERT_TRUE(WaitHandled(r2.Get()));
    // Waiting only for the last read suffices because the earlier three were performed before it.
    for (bool result : {w1->GetResult(), r1->GetResult(), w2->GetResult(), r2->GetResult()}) EXPECT_TRUE(result);
    EXPECT_EQ(Contents(first), "first");
    EXPECT_EQ(Contents(second), "second, longer");
    // The second write replaced the whole file and left no tail from the first.
    EXPECT_EQ(ReadBytes(Path("x.txt")), "second, longer");
}

// A plain message of no IO class is queued first. The handler does not take it, so it stays
// unhandled, while the IO message behind it is handled.
TEST_F(IoInterfaceTest, OtherMessagesAreNotHandled) {
    RefPtr<Messaging::Message> foreign = Messaging::Message::Create();
    interface_->Send(foreign);
    // Queued behind it: once this one is handled, the foreign one has been offered.
    RefPtr<IO::DeleteFile> marker = SendUri<IO::DeleteFile>(FileUri(Path("none")));
    ASSERT_TRUE(WaitHandled(marker.Get()));
    EXPECT_FALSE(foreign->Handled());
}

// Queued in order: create three nested folders, delete the innermost, try to delete a non-empty
// folder, copy into the created folder, copy into a missing folder, then delete the source twice.
// Waiting for the last covers them all.
TEST_F(IoInterfaceTest, DirectoryFileAndCopyMessages) {
    WriteBytes(Path("src.bin"), "copy me");
    RefPtr<IO::CreateDirectory> mk = SendUri<IO::CreateDirectory>(FileUri(Path("a/b/c")));
    RefPtr<IO::DeleteDirectory> rmInner = SendUri<IO::DeleteDirectory>(FileUri(Path("a/b/c")));
    RefPtr<IO::DeleteDirectory> rmFull = SendUri<IO::DeleteDirectory>(FileUri(Path("a")));
    RefPtr<IO::CopyFile> copy = IO::CopyFile::Create();
    copy->SetSourceURI(FileUri(Path("src.bin")));
    copy->SetTargetURI(FileUri(Path("a/dst.bin")));
    interface_->Send(copy.Get());
    RefPtr<IO::CopyFile> copyNowhere = IO::CopyFile::Create();
    copyNowhere->SetSourceURI(FileUri(Path("src.bin")));
    copyNowhere->SetTargetURI(FileUri(Path("nofolder/dst.bin")));
    interface_->Send(copyNowhere.Get());
    RefPtr<IO::DeleteFile> rmFile = SendUri<IO::DeleteFile>(FileUri(Path("src.bin")));
    RefPtr<IO::DeleteFile> rmAgain = SendUri<IO::DeleteFile>(FileUri(Path("src.bin")));
    ASSERT_TRUE(WaitHandled(rmAgain.Get()));

    EXPECT_TRUE(mk->GetResult());
    EXPECT_TRUE(rmInner->GetResult());
    // Failing to delete "a" shows that folder deletion does not recurse.
    EXPECT_FALSE(rmFull->GetResult());  // still holds "b"
    EXPECT_TRUE(copy->GetResult());
    EXPECT_EQ(ReadBytes(Path("a/dst.bin")), "copy me");
    // The copy does not create the target's missing folder.
    EXPECT_FALSE(copyNowhere->GetResult());
    EXPECT_TRUE(rmFile->GetResult());
    // The second delete finds no file and reports false.
    EXPECT_FALSE(rmAgain->GetResult());
    EXPECT_TRUE(fs::is_directory(Path("a/b")));
    EXPECT_FALSE(fs::exists(Path("src.bin")));
}

// A read that brings fewer bytes than the file's size fails the message. Files under
// /sys report a size of one page but hold a few bytes.
TEST_F(IoInterfaceTest, ShortReadIsAFailure) {
    const char* path = "/sys/devices/system/cpu/online";
    struct stat st;
    // The test is skipped unless stat reports more bytes than a plain read returns, which is the
    // only way to provoke a short read here.
    if (stat(path, &st) != 0 || size_t(st.st_size) <= IoTestFiles::ReadBytes(path).size()) {
        GTEST_SKIP() << "no file whose size exceeds its contents";
    }
    RefPtr<IO::MemoryStream> memory;
    RefPtr<IO::ReadStream> msg = SendRead(FileUri(path), &memory);
    ASSERT_TRUE(WaitHandled(msg.Get()));
    EXPECT_FALSE(msg->GetResult());
}

// A write that comes back short (here: beyond the process's file-size limit) fails it.
TEST_F(IoInterfaceTest, ShortWriteIsAFailure) {
    // 200000 bytes against a 50000-byte file-size limit. SIGXFSZ is ignored so the write returns
    // short instead of killing the process.
    const std::string bytes = IoTestFiles::PatternBytes(200000);
    const sighandler_t previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = 50000;
    setrlimit(RLIMIT_FSIZE, &limit);
    RefPtr<IO::WriteStream> msg = SendWrite(FileUri(Path("big.bin")), bytes);
    const bool handled = WaitHandled(msg.Get());
    // The limit and the handler are restored before any ASSERT can leave the test early, so later
    // tests run without the cap.
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);
    ASSERT_TRUE(handled);
    EXPECT_FALSE(msg->GetResult());

    // With the limit lifted, the same write succeeds and replaces the partial file entirely.
    RefPtr<IO::WriteStream> ok = SendWrite(FileUri(Path("big.bin")), bytes);
    ASSERT_TRUE(WaitHandled(ok.Get()));
    EXPECT_TRUE(ok->GetResult());
    EXPECT_EQ(ReadBytes(Path("big.bin")), bytes);
}

// Each IO class is looked up by name, and its registered four-character code is compared.
TEST(IoMessagesTest, CreatedByClassNameWithResultFalse) {
    struct Case {
        const char* name;
        const char* fourcc;
    };
    const Case cases[] = {{"IO::IOMessage", "iomg"},       {"IO::CreateDirectory", "crdi"},
                          {"IO::DeleteDirectory", "dedi"}, {"IO::DeleteFile", "defi"},
                          {"IO::MountArchive", "mozi"},    {"IO::ReadStream", "rest"},
                          {"IO::WriteStream", "wrst"},     {"IO::CopyFile", "cofi"},
                          {"IO::IoInterface", "IIOF"},     {"IO::IoInterfaceHandler", "IIOH"},
                          {"IO::IoServer", "IOSV"},        {"IO::SchemeRegistry", "SCRG"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rtti* rtti = Factory::Instance()->FindRtti(c.name);
        ASSERT_NE(rtti, nullptr);
        EXPECT_EQ(rtti->GetFourCC().AsString(), c.fourcc);
    }
    // A message made by the factory starts with a false result and no stream.
    RefPtr<Core::RefCounted> read = Factory::Instance()->Create("IO::ReadStream");
    ASSERT_TRUE(read->IsA(IO::IOMessage::RTTI));
    EXPECT_FALSE(read.Cast<IO::ReadStream>()->GetResult());
    EXPECT_FALSE(read.Cast<IO::ReadStream>()->GetStream());
    RefPtr<Core::RefCounted> copy = Factory::Instance()->Create("IO::CopyFile");
    // CopyFile is handled by the interface without being an IOMessage.
    EXPECT_FALSE(copy->IsA(IO::IOMessage::RTTI));
    EXPECT_FALSE(copy.Cast<IO::CopyFile>()->GetResult());
    // Every message class has its own id.
    EXPECT_NE(&IO::ReadStream::Id, &IO::WriteStream::Id);
    // Ids are compared by address, so each class needs its own static object.
    EXPECT_NE(&IO::ReadStream::Id, &IO::IOMessage::Id);
}

}  // namespace
