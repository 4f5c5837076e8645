// Resources, loaders, the shared resource server, the resource dictionary and the resource
// manager with its request/poll protocol over a real IO thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "io/iointerface.h"
#include "render/device/streamtextureloader.h"
#include "render/device/texture.h"
#include "render/resources/managedtexture.h"
#include "render/resources/resourcedictionary.h"
#include "render/resources/resourcemanager.h"
#include "render/resources/sharedresourceserver.h"
#include "render/resources/simpleresourcemapper.h"
#include "render/resources/streamresourceloader.h"
#include "tests/render/renderfixture.h"
#include "tests/support/consoleenvironment.h"

namespace {

using Resources::Resource;

// A stream loader that keeps the file's text as its result.
class TextLoader : public Resources::StreamResourceLoader {
public:
    // Opens the stream read-only, sizes the text to the whole stream and reads it in one call. It
    // reports failure only when the stream cannot be opened or the text is exactly "refuse", so a
    // file can be read in full and still fail the load; "alpha" reads 5 bytes and succeeds.
    bool SetupResourceFromStream(const RefPtr<IO::Stream>& stream) override {
        stream->SetAccessMode(IO::Stream::ReadAccess);
        if (!stream->Open()) return false;
        text.resize(size_t(stream->GetSize()));
        // An empty file skips the read. Its empty text differs from "refuse", so it loads.
        if (!text.empty()) stream->Read(text.data(), IO::Stream::Size(text.size()));
        stream->Close();
        return text != "refuse";
    }
    std::string text;
};

// Records the order of attach and remove calls.
class HookLoader : public Resources::ResourceLoader {
public:
    // Keeps both pointers as given, so the log string and the name must outlive the loader; the
    // tests pass a local string and literals.
    explicit HookLoader(std::string* log, const char* name) : log_(log), name_(name) {}
    // Logs before delegating to the base, so the log records the order in which the resource calls
    // these hooks.
    void OnAttachToResource(const RefPtr<Resource>& r) override {
        *log_ += std::string("+") + name_;
        ResourceLoader::OnAttachToResource(r);
    }
    void OnRemoveFromResource() override {
        *log_ += std::string("-") + name_;
        ResourceLoader::OnRemoveFromResource();
    }

private:
    std::string* log_;
    const char* name_;
};

class ResourcesTest : public RenderTest::NullDisplayTest {
protected:
    // The display fixture comes up first, then the IO interface is opened so asynchronous loads
    // have a thread to answer them, and last the shared resource server is created.
    void SetUp() override {
        NullDisplayTest::SetUp();
        io = IO::IoInterface::Create();
        io->Open();
        shared = Resources::SharedResourceServer::Create();
    }
    void TearDown() override {
        // Releases in reverse order of creation, so the manager (set only by the manager tests)
        // and the shared server drop their references before the IO interface they load through is
        // closed.
        manager = nullptr;
        shared = nullptr;
        io->Close();
        io = nullptr;
        NullDisplayTest::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes) { TestSupport::WriteBytes(temp.File(name), bytes); }
    // Polls the resource's load once a frame until the IO thread has answered.
    Resource::State PollUntilDone(const RefPtr<Resource>& r) {
        // The deadline bounds the loop, so a stuck IO thread ends the wait with Pending and a
        // failed expectation rather than a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        Resource::State state = r->GetState();
        while (state == Resource::Pending && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Calling Load on a pending resource polls its outstanding request and returns the
            // state that results.
            state = r->Load();
        }
        return state;
    }

    RefPtr<IO::IoInterface> io;
    RefPtr<Resources::SharedResourceServer> shared;
    RefPtr<Resources::ResourceManager> manager;
};

TEST_F(ResourcesTest, SynchronousAndAsynchronousLoads) {
    Write("a.txt", "alpha");
    Write("r.txt", "refuse");
    RefPtr<Resource> r = Resource::Create();
    RefPtr<TextLoader> loader = new TextLoader;
    r->SetResourceId("root:a.txt");
    r->SetLoader(loader.Get());
    // Asynchronous loading is off here, so Load reads the file within the call and the loader
    // already holds the text.
    EXPECT_EQ(r->Load(), Resource::Loaded);
    EXPECT_EQ(loader->text, "alpha");

    loader->text.clear();
    r->SetAsyncEnabled(true);
    // With asynchronous loading on, Load only issues the request and returns at once.
    EXPECT_EQ(r->Load(), Resource::Pending);
    EXPECT_EQ(PollUntilDone(r), Resource::Loaded);
    EXPECT_EQ(loader->text, "alpha");

    // A missing file and a refused one both end Failed, one poll after the IO thread.
    for (const char* id : {"root:missing.txt", "root:r.txt"}) {
        // The same resource and loader are reused; only the id changes between requests.
        r->SetResourceId(id);
        EXPECT_EQ(r->Load(), Resource::Pending);
        EXPECT_EQ(PollUntilDone(r), Resource::Failed) << id;
    }
    // Without asynchronous loading a missing file fails within the same Load call.
    r->SetAsyncEnabled(false);
    r->SetResourceId("root:missing.txt");
    EXPECT_EQ(r->Load(), Resource::Failed);
}

TEST_F(ResourcesTest, UnloadCancelsAPendingLoadAndLoaderSwapsInOrder) {
    Write("a.txt", "alpha");
    RefPtr<Resource> r = Resource::Create();
    RefPtr<TextLoader> loader = new TextLoader;
    r->SetResourceId("root:a.txt");
    r->SetLoader(loader.Get());
    r->SetAsyncEnabled(true);
    EXPECT_EQ(r->Load(), Resource::Pending);
    // Unloading during a pending load puts the resource back to Initial and leaves the loader
    // Cancelled; the next Load issues a fresh request.
    r->Unload();
    EXPECT_EQ(r->GetState(), Resource::Initial);
    EXPECT_EQ(loader->GetState(), Resource::Cancelled);
    EXPECT_EQ(r->Load(), Resource::Pending);  // a new request
    EXPECT_EQ(PollUntilDone(r), Resource::Loaded);

    std::string log;
    RefPtr<Resource> plain = Resource::Create();
    plain->SetLoader(new HookLoader(&log, "a"));
    plain->SetLoader(new HookLoader(&log, "b"));
    // "+a-a+b": setting loader b first removes a, then attaches b.
    EXPECT_EQ(log, "+a-a+b");
    EXPECT_EQ(plain->Load(), Resource::Initial);  // the base loader loads nothing
    // Detaches the remaining loader before the resource is released.
    plain->SetLoader(nullptr);
}

TEST_F(ResourcesTest, SharedResourcesAreCountedAndReleasedOnce) {
    Write("t.txt", "text");
    // Resources are keyed by id. The first call creates one with the given class and loader; a
    // later call with the same id returns that object and raises its use count.
    RefPtr<Resource> first = shared->CreateSharedResource("root:t.txt", Resource::RTTI, new TextLoader);
    RefPtr<Resource> second = shared->CreateSharedResource("root:t.txt", CoreGraphics::Texture::RTTI);
    EXPECT_EQ(first, second);  // the class of the second call is not compared
    EXPECT_EQ(first->GetUseCount(), 2);
    EXPECT_EQ(first->Load(), Resource::Loaded);
    // Release lowers the count from 2 to 1. The resource stays registered and keeps its loaded
    // state.
    shared->ReleaseSharedResource("root:t.txt");
    EXPECT_TRUE(shared->HasSharedResource("root:t.txt"));
    EXPECT_EQ(first->GetState(), Resource::Loaded);
    // Unregistering removes the entry whatever the count, returns the resource to Initial and
    // drops its loader.
    shared->UnregisterSharedResource(first);
    EXPECT_FALSE(shared->HasSharedResource("root:t.txt"));
    EXPECT_EQ(first->GetState(), Resource::Initial);
    EXPECT_FALSE(first->GetLoader().IsValid());
    // After unregistering, the same id creates a new object.
    RefPtr<Resource> again = shared->CreateSharedResource("root:t.txt", Resource::RTTI);
    EXPECT_NE(again, first);
}

// Writes a dictionary file: magic, version, count, then 128-byte entries.
std::string Dictionary(uint32_t magic, uint32_t version, const std::vector<std::pair<std::string, uint32_t>>& entries,
                       size_t cut = 0) {
    // Each word is written as 4 bytes, least significant first. Each entry is a 4-byte value plus
    // a name padded with NULs or cut to 124 bytes, so 128 bytes. `cut` drops trailing bytes: one
    // entry gives 12 + 128 = 140 bytes, and cut 10 leaves 130.
    std::string bytes;
    auto put = [&bytes](uint32_t v) {
        // Byte i holds bits 8i to 8i+7 of the value.
        for (int i = 0; i < 4; i++) bytes.push_back(char(v >> (8 * i)));
    };
    put(magic);
    put(version);
    put(uint32_t(entries.size()));
    for (const auto& e : entries) {
        put(e.second);
        std::string name = e.first;
        name.resize(124, '\0');
        bytes += name;
    }
    bytes.resize(bytes.size() - cut);
    return bytes;
}

TEST_F(ResourcesTest, DictionaryFiles) {
    // The entries are written unsorted; the checks below expect them ordered by key, with apple at
    // index 0 and zebra (value 3) at index 2.
    Write("ok.dic", Dictionary(0x52444943, 1, {{"zebra", 3}, {"apple", 1}, {"mango", 2}}));
    RefPtr<Resources::ResourceDictionary> dictionary = Resources::ResourceDictionary::Create();
    dictionary->SetURI("root:ok.dic");
    EXPECT_TRUE(dictionary->Load());
    ASSERT_EQ(dictionary->GetNumEntries(), 3);
    EXPECT_EQ(dictionary->GetEntries().KeyAtIndex(0), "apple");
    EXPECT_EQ(dictionary->GetEntries().ValueAtIndex(2), 3u);

    Write("empty.dic", Dictionary(0x52444943, 1, {}));
    dictionary = Resources::ResourceDictionary::Create();
    dictionary->SetURI("root:empty.dic");
    EXPECT_TRUE(dictionary->Load());
    EXPECT_EQ(dictionary->GetNumEntries(), 0);

    const struct {
        const char* file;
        std::string bytes;
        const char* message;
    } bad[] = {{"magic.dic", Dictionary(0x12345678, 1, {}), "is not a resource dictionary file!"},
               {"version.dic", Dictionary(0x52444943, 2, {}), "has unsupported version!"},
               {"short.dic", Dictionary(0x52444943, 1, {{"a", 1}}, 10), "is truncated!"},
               {"tiny.dic", "CID", "is not a resource dictionary file!"}};
    // Each bad file must abort the load with its message. The 3-byte file is shorter than the
    // 12-byte header.
    for (const auto& b : bad) {
        Write(b.file, b.bytes);
        RefPtr<Resources::ResourceDictionary> d = Resources::ResourceDictionary::Create();
        d->SetURI(IO::URI((std::string("root:") + b.file).c_str()));
        // The death check runs Load in a child process and matches the message, as a regular
        // expression, against its error output.
        EXPECT_DEATH(d->Load(), b.message) << b.file;
    }
    dictionary->SetURI("root:none.dic");
    // A file that does not exist also aborts rather than returning false.
    EXPECT_DEATH(dictionary->Load(), "ResourceDictionary: failed to load dictionary file");
}

class ManagerTest : public ResourcesTest {
protected:
    // Each test starts with a 30 by 20 source image. Its manager maps the texture class to a
    // stream texture loader, with managed texture handles, through one attached mapper.
    void SetUp() override {
        ResourcesTest::SetUp();
        // Asserting here stops the test when the source image cannot be written.
        ASSERT_TRUE(RenderTest::Convert("-size 30x20 xc:red", temp.File("tex/red.png")));
        manager = Resources::ResourceManager::Create();
        manager->Open();
        mapper = Resources::SimpleResourceMapper::Create();
        mapper->SetResourceClass(CoreGraphics::Texture::RTTI);
        mapper->SetResourceLoaderClass(CoreGraphics::StreamTextureLoader::RTTI);
        mapper->SetManagedResourceClass(Resources::ManagedTexture::RTTI);
        manager->AttachMapper(mapper.Get());
    }
    void TearDown() override {
        // The manager is closed while its mapper is still held; the base teardown then releases
        // the manager itself.
        manager->Close();
        mapper = nullptr;
        ResourcesTest::TearDown();
    }
    // Runs frames (Prepare) until the mapper has no pending load left.
    void PrepareUntilIdle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Each Prepare is one frame in which the mapper polls its pending loads; the loop ends on
        // zero pending or at the deadline.
        while (mapper->GetNumPendingResources() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            manager->Prepare();
        }
    }
    RefPtr<Resources::ManagedTexture> Create(const char* id) {
        // The cast relies on the mapper's managed resource class being set to the managed texture
        // class in SetUp.
        return static_cast<Resources::ManagedTexture*>(
            manager->CreateManagedResource(CoreGraphics::Texture::RTTI, id).Get());
    }

    RefPtr<Resources::SimpleResourceMapper> mapper;
};

TEST_F(ManagerTest, RequestAndPollThroughTheIoThread) {
    RefPtr<Resources::ManagedTexture> handle = Create("root:tex/red.png");
    EXPECT_FALSE(handle->GetTexture().IsValid());  // not usable before the read
    // Until the IO thread answers, the handle has no texture and reports Failed.
    EXPECT_EQ(handle->GetState(), Resource::Failed);
    EXPECT_EQ(mapper->GetNumPendingResources(), 1);
    PrepareUntilIdle();
    ASSERT_EQ(handle->GetState(), Resource::Loaded);
    // Both sides are padded to a power of two: 30 becomes 32 and 20 becomes 32.
    EXPECT_EQ(handle->GetTexture()->GetWidth(), 32);  // 30 rounded up to a power of two
    EXPECT_EQ(handle->GetTexture()->GetHeight(), 32);

    // A second client shares the handle; the first discard keeps the texture.
    RefPtr<Resources::ManagedTexture> other = Create("root:tex/red.png");
    // A second request for the same id returns the existing handle and counts another client.
    EXPECT_EQ(other, handle);
    EXPECT_EQ(handle->GetClientCount(), 2);
    // The first discard only drops the client count from 2 to 1; the second removes the handle
    // from the manager and the resource from the shared server.
    manager->DiscardManagedResource(handle.Get());
    EXPECT_TRUE(manager->HasManagedResource("root:tex/red.png"));
    EXPECT_TRUE(shared->HasSharedResource("root:tex/red.png"));
    manager->DiscardManagedResource(handle.Get());
    EXPECT_FALSE(manager->HasManagedResource("root:tex/red.png"));
    EXPECT_FALSE(shared->HasSharedResource("root:tex/red.png"));
}

TEST_F(ManagerTest, MissingTextureFailsAndPendingDiscardCancels) {
    RefPtr<Resources::ManagedTexture> missing = Create("root:tex/none.png");
    PrepareUntilIdle();
    EXPECT_EQ(missing->GetState(), Resource::Failed);
    EXPECT_FALSE(missing->GetTexture().IsValid());
    manager->DiscardManagedResource(missing.Get());

    RefPtr<Resources::ManagedTexture> pending = Create("root:tex/red.png");
    EXPECT_EQ(mapper->GetNumPendingResources(), 1);
    RefPtr<Resource> resource = shared->LookupSharedResource("root:tex/red.png");
    // Discarding a still-pending handle takes it off the mapper's pending list and unregisters the
    // shared resource. The reference kept above shows its state back at Initial.
    manager->DiscardManagedResource(pending.Get());
    EXPECT_EQ(mapper->GetNumPendingResources(), 0);
    EXPECT_FALSE(shared->HasSharedResource("root:tex/red.png"));
    EXPECT_EQ(resource->GetState(), Resource::Initial);

    // A placeholder takes the place of a failed load.
    RefPtr<Resource> placeholder = CoreGraphics::Texture::Create();
    // With a placeholder set, a handle shows the placeholder texture at once. After a failed load
    // the placeholder becomes the handle's resource.
    mapper->SetPlaceholder(placeholder);
    RefPtr<Resources::ManagedTexture> withPlaceholder = Create("root:tex/none2.png");
    EXPECT_EQ(withPlaceholder->GetTexture().Get(), placeholder.Get());
    PrepareUntilIdle();
    EXPECT_EQ(withPlaceholder->GetResource(), placeholder);
    manager->DiscardManagedResource(withPlaceholder.Get());
}

TEST_F(ManagerTest, FinishPendingLoadsCompletesTheRequestsMadeSoFar) {
    ASSERT_TRUE(RenderTest::Convert("-size 20x20 xc:blue", temp.File("tex/blue.png")));
    RefPtr<Resource> placeholder = CoreGraphics::Texture::Create();
    mapper->SetPlaceholder(placeholder);
    RefPtr<Resources::ManagedTexture> red = Create("root:tex/red.png");
    RefPtr<Resources::ManagedTexture> missing = Create("root:tex/none.png");
    // The manager's count covers the pending loads of all its mappers; two here.
    ASSERT_EQ(manager->GetNumPendingResources(), 2);

    // No frame runs in between: the call itself waits for the IO thread.
    manager->FinishPendingLoads();
    EXPECT_EQ(manager->GetNumPendingResources(), 0);
    ASSERT_EQ(red->GetState(), Resource::Loaded);
    EXPECT_EQ(red->GetTexture()->GetWidth(), 32);
    EXPECT_EQ(missing->GetResource(), placeholder);

    // A request made afterwards goes the lazy way: pending until frames poll it.
    RefPtr<Resources::ManagedTexture> blue = Create("root:tex/blue.png");
    EXPECT_EQ(mapper->GetNumPendingResources(), 1);
    // Unlike the placeholder case above, a request that is only pending has no resource set yet.
    EXPECT_FALSE(blue->GetResource().IsValid());
    PrepareUntilIdle();
    EXPECT_EQ(blue->GetState(), Resource::Loaded);

    // Nothing pending: nothing to do.
    manager->FinishPendingLoads();
    // Every handle is discarded, so the manager closes in TearDown with no clients left.
    for (const auto& handle : {red, missing, blue}) manager->DiscardManagedResource(handle.Get());
}

TEST_F(ManagerTest, SynchronousMapperSetsTheResourceAtOnce) {
    // With the mapper synchronous, creating a handle loads the file within the call.
    mapper->SetAsyncEnabled(false);
    RefPtr<Resources::ManagedTexture> handle = Create("root:tex/red.png");
    EXPECT_EQ(handle->GetState(), Resource::Loaded);
    RefPtr<Resources::ManagedTexture> failed = Create("root:tex/none.png");
    // A failed synchronous load still sets the resource on the handle, in Failed state.
    EXPECT_TRUE(failed->GetResource().IsValid());  // the failed resource is set
    EXPECT_EQ(failed->GetState(), Resource::Failed);
    manager->DiscardManagedResource(handle.Get());
    manager->DiscardManagedResource(failed.Get());
    // The base mapper's OnPrepare aborts with this message; the parentheses are escaped because
    // the message is matched as a regular expression.
    EXPECT_DEATH(Resources::ResourceMapper::Create()->OnPrepare(), "ResourceMapper::OnPrepare\\(\\) called!");
}

}  // namespace
