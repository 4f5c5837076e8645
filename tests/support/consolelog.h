// Records what the console is told while it lives: printed text, warnings and the boxes
// (confirmations) the game would show the player. Any thread may report to it (the sound
// threads do).
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/console/console.h"
#include "foundation/console/consolehandler.h"

namespace TestSupport {

class ConsoleLog {
public:
    ConsoleLog() : handler_(new Handler) { IO::Console::Instance()->AttachHandler(handler_.Get()); }
    /// A game's close may have ended the console already.
    ~ConsoleLog() {
        if (IO::Console::HasInstance()) IO::Console::Instance()->RemoveHandler(handler_.Get());
    }
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    /// Printed text and warnings, in the order told.
    std::string Output() const { return handler_->Joined(Printed | Warned); }
    std::string Warnings() const { return handler_->Joined(Warned); }
    /// Each warning on its own.
    std::vector<std::string> WarningList() const { return handler_->Each(Warned); }
    std::string Boxes() const { return handler_->Joined(Boxed); }
    int BoxCount() const { return int(handler_->Each(Boxed).size()); }
    /// Forgets what was told so far.
    void Clear() { handler_->Clear(); }

private:
    enum Kind : unsigned { Printed = 1, Warned = 2, Boxed = 4 };

    class Handler : public IO::ConsoleHandler {
    public:
        void Print(const String& text) override { Add(Printed, text); }
        void Warning(const String& text) override { Add(Warned, text); }
        void Confirm(const String& text) override { Add(Boxed, text); }

        std::vector<std::string> Each(unsigned kinds) {
            std::lock_guard<std::mutex> guard(lock_);
            std::vector<std::string> found;
            for (const auto& [kind, text] : told_) {
                if (kind & kinds) found.push_back(text);
            }
            return found;
        }
        std::string Joined(unsigned kinds) {
            std::string joined;
            for (const std::string& text : Each(kinds)) joined += text;
            return joined;
        }
        void Clear() {
            std::lock_guard<std::mutex> guard(lock_);
            told_.clear();
        }

    private:
        void Add(Kind kind, const String& text) {
            std::lock_guard<std::mutex> guard(lock_);
            told_.emplace_back(kind, text.AsCharPtr());
        }

        std::mutex lock_;
        std::vector<std::pair<Kind, std::string>> told_;
    };

    RefPtr<Handler> handler_;
};

}  // namespace TestSupport
