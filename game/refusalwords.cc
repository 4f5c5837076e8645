#include "game/refusalwords.h"

#include <cerrno>

namespace RefusalWords {

const char* RefusalInPlayersWords(Db::Database::FileFailure kind) {
    switch (kind) {
        case Db::Database::FileFailure::DiskFull: return "The disk is full";
        case Db::Database::FileFailure::Refused: return "The saved game refuses changes";
        case Db::Database::FileFailure::ReadOnly: return "The saved game cannot be written";
        case Db::Database::FileFailure::Busy: return "Another program holds the saved game";
        case Db::Database::FileFailure::DiskError: return "The disk reported an error";
        case Db::Database::FileFailure::Damaged: return "The saved game is damaged";
        case Db::Database::FileFailure::NotSynced: return "The disk did not confirm that the save was written";
        default: return "The saved game could not be written";
    }
}

Db::Database::FileFailure FailureOfSystemError(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return Db::Database::FileFailure::DiskFull;  // no room the player may use
        case EACCES:
        case EPERM:
        case EROFS: return Db::Database::FileFailure::ReadOnly;
        default: return Db::Database::FileFailure::DiskError;
    }
}

String InTheMiddle(const char* words) {
    String text;
    if (words[0] >= 'A' && words[0] <= 'Z') text.Format("%c", char(words[0] - 'A' + 'a'));
    text.Append(text.IsEmpty() ? words : words + 1);
    return text;
}

const char* AdviceFor(Db::Database::FileFailure kind) {
    switch (kind) {
        case Db::Database::FileFailure::DiskFull: return "Make room on the disk";
        case Db::Database::FileFailure::ReadOnly: return "Make the player's folder writable for the user who plays";
        case Db::Database::FileFailure::Busy:
            return "Close the other copy of the game (or the program that holds the file)";
        case Db::Database::FileFailure::DiskError:
        case Db::Database::FileFailure::NotSynced:
            return "Check the disk (its cable, the card reader or the network folder)";
        default: return "";
    }
}

namespace {

String ReasonOf(const String& text) { return text.IsEmpty() ? String("no reason given") : text; }

}  // namespace

String WhySaveWasRefused(Db::Database::FileFailure failure, const String& reason, const String& unconfirmed) {
    String why;
    if (!unconfirmed.IsEmpty() && failure != Db::Database::FileFailure::NotSynced) {
        // The first try is why the file may hold this save, whatever the last one met.
        why.Format("%s (%s). Tried once more, the save was refused: %s (%s)",
                   RefusalInPlayersWords(Db::Database::FileFailure::NotSynced), unconfirmed.AsCharPtr(),
                   InTheMiddle(RefusalInPlayersWords(failure)).AsCharPtr(), ReasonOf(reason).AsCharPtr());
    } else {
        why.Format("%s (%s)", RefusalInPlayersWords(failure), ReasonOf(reason).AsCharPtr());
    }
    return why;
}

String WhatTheSavedGameHolds(const String& file, bool firstTryUnconfirmed, bool lastTryUnconfirmed,
                             bool neverSaved) {
    // A commit whose sync the disk refused may have reached the file, or not: the player is
    // told what is known, never that the file keeps its last save.
    String holds;
    if (!firstTryUnconfirmed && !lastTryUnconfirmed) {
        holds.Format(neverSaved ? "The saved game '%s' holds the new game only as it began"
                                : "The saved game '%s' keeps its last save",
                     file.AsCharPtr());
    } else {
        holds.Format("%s the disk: the saved game '%s' holds this save or %s",
                     lastTryUnconfirmed ? "The save may not have reached" : "The first try may have reached",
                     file.AsCharPtr(), neverSaved ? "the new game as it began" : "its last one");
    }
    return holds;
}

const char* SinceWhat(bool neverSaved) { return neverSaved ? "the new game began" : "the last save"; }

String WhyProfileWasRefused(int error, const String& detail) {
    const char* words = "The player's profile could not be written";
    if (error == ENOENT) {
        words = "The player's folder is missing";
    } else if (error != 0) {
        const Db::Database::FileFailure kind = FailureOfSystemError(error);
        // The profile is written under a new name beside it and renamed: what cannot be
        // written for want of permission is the folder.
        words = kind == Db::Database::FileFailure::ReadOnly ? "The player's folder cannot be written"
                                                             : RefusalInPlayersWords(kind);
    }
    String why;
    why.Format("%s (%s)", words, ReasonOf(detail).AsCharPtr());
    return why;
}

}  // namespace RefusalWords
