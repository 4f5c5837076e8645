// ExternalWorkManager: opens a document or web address outside the game with the desktop's
// default program. The address is a text of the texts table, named by its text id; the
// menus and scripts call OpenExternal.
//
// The text comes from content, so it is never given to a shell: only an http, https or
// mailto address is opened, handed as one argument to the opener program ("xdg-open").
#pragma once

#include "foundation/core/singleton.h"
#include "foundation/util/string.h"
#include "game/manager.h"

class ExternalWorkManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(ExternalWorkManager)
    VANTRIS_DECLARE_SINGLETON(ExternalWorkManager)

public:
    /// The program that opens an address with the desktop's default application.
    static constexpr const char* DefaultOpener = "xdg-open";

    ExternalWorkManager();
    ~ExternalWorkManager() override;

    /// Opens the address that the text of this id (UUID text) holds. An empty text opens
    /// nothing; an unknown id gives the texts manager's not-found text, which is no address
    /// and is refused with a warning.
    void OpenExternal(const String& textId);

    /// Whether the text is an address this manager opens: "http://", "https://" or
    /// "mailto:" (any letter case) followed by something, without control characters.
    static bool IsOpenableAddress(const String& address);

    /// The opener program, found on the PATH unless it holds a "/".
    void SetOpener(const String& program) { opener_ = program; }
    const String& GetOpener() const { return opener_; }

protected:
    /// Starts the opener with the address as its only argument, without waiting for it
    /// (a helper thread collects its exit). False, with a warning, when it cannot start.
    virtual bool OpenAddress(const String& address);

private:
    String opener_;
};

VANTRIS_REGISTER_CLASS(ExternalWorkManager);
