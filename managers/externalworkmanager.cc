/*
 * Turns a text id into an address and hands it to an outside opener program. OpenExternal finds
 * the texts partner and fetches the text. It drops an empty text quietly, and IsOpenableAddress
 * checks the scheme and characters before OpenAddress spawns the opener with the address as its
 * one argument. opener_ starts as DefaultOpener and can be replaced by SetOpener before any call.
 * A detached thread collects each spawned child, so OpenExternal returns without waiting.
 */
#include "managers/externalworkmanager.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <strings.h>
#include <thread>

#include "foundation/core/debug.h"
#include "foundation/util/guid.h"
#include "script/partners.h"
#include "script/partners/textspartner.h"

// The spawned opener gets the game's own environment variables through this array.
extern char** environ;

VANTRIS_IMPLEMENT_CLASS(ExternalWorkManager, "EXLN", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(ExternalWorkManager)

ExternalWorkManager::ExternalWorkManager() : opener_(DefaultOpener) { VANTRIS_CONSTRUCT_SINGLETON }

ExternalWorkManager::~ExternalWorkManager() { VANTRIS_DESTRUCT_SINGLETON }

void ExternalWorkManager::OpenExternal(const String& textId) {
    const Guid id = Guid::FromString(textId);
    Script::TextsPartner* texts = Script::Partners::FindAs<Script::TextsPartner>("TextsManager");
    if (!texts) {
        Warning("ExternalWorkManager::OpenExternal(%s): there is no texts manager!\n", textId.AsCharPtr());
        return;
    }
    const String address = texts->GetText(id);
    // An empty text ends here without the warning that a text which is no address gets.
    if (address.IsEmpty()) return;
    if (!IsOpenableAddress(address)) {
        Warning("ExternalWorkManager::OpenExternal(%s): '%s' is not a web or mail address; not opened!\n",
                textId.AsCharPtr(), address.AsCharPtr());
        return;
    }
    OpenAddress(address);
}

bool ExternalWorkManager::IsOpenableAddress(const String& address) {
    static const char* const schemes[] = {"http://", "https://", "mailto:"};
    const char* text = address.AsCharPtr();
    bool known = false;
    for (const char* scheme : schemes) {
        const size_t length = std::strlen(scheme);
        if (std::strlen(text) > length && strncasecmp(text, scheme, length) == 0) known = true;
    }
    if (!known) return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        // Bytes 0x00 to 0x1f and 0x7f are refused; bytes from 0x80 up pass, so UTF-8 text is kept.
        if (*p < 0x20 || *p == 0x7f) return false;
    }
    return true;
}

bool ExternalWorkManager::OpenAddress(const String& address) {
    // An argument vector, never a command line: the address cannot become options or
    // commands. posix_spawnp searches the PATH like the shell would.
    const String program = opener_;
    // argv points into program and address, which both live until posix_spawnp has copied the
    // arguments.
    char* const argv[] = {const_cast<char*>(program.AsCharPtr()), const_cast<char*>(address.AsCharPtr()), nullptr};
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, program.AsCharPtr(), nullptr, nullptr, argv, environ);
    if (result != 0) {
        Warning("ExternalWorkManager: '%s' could not be started to open '%s': %s!\n", program.AsCharPtr(),
                address.AsCharPtr(), std::strerror(result));
        return false;
    }
    // The opener may take its time; the game goes on and the child is collected when it ends.
    std::thread([pid] {
        int status = 0;
        // The wait is retried only when a signal interrupts it; any other failure ends the thread.
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
    }).detach();
    return true;
}
