// The player's words for what the disk refused: the one wording of a refused write, read or
// sync ("The disk is full") that every box telling one uses, what the player can do about
// it, and the sentences of a refused save and of a refused write of the player's profile.
// The base game feature unit (saves, new games, the checks at the start) and the user
// profile build their boxes from these.
#pragma once

#include "db/database.h"
#include "foundation/util/string.h"

namespace RefusalWords {

/// The one wording of a refused write, read or sync of the saved game, as a sentence's
/// start ("The disk is full", "The disk reported an error").
const char* RefusalInPlayersWords(Db::Database::FileFailure kind);

/// What a write, sync or read the system refused with `error` (errno) means for the player:
/// no room (a full disk, a quota, a file-size limit), no permission, else the disk's error.
Db::Database::FileFailure FailureOfSystemError(int error);

/// Words that start a sentence ("The disk is full"), within one ("the disk is full").
String InTheMiddle(const char* words);

/// What the player can do about a refusal of that kind ("Make room on the disk"); empty
/// when nothing can be said.
const char* AdviceFor(Db::Database::FileFailure kind);

/// Why a save was refused, as the disk answered: "The disk is full (database or disk is
/// full)". `unconfirmed`, when not empty, is the reason of an earlier try whose commit the
/// disk did not confirm: a last try refused otherwise is told after it.
String WhySaveWasRefused(Db::Database::FileFailure failure, const String& reason, const String& unconfirmed);

/// What the saved game `file` holds after a refused save, as a sentence's start: its last
/// save, or, when a try's commit was not confirmed by the disk (the first of two tries, or
/// the last), this save or its last one. `neverSaved`: the world was made as a new game and
/// no save has reached it since, so the file holds that new game as it began, not a save.
String WhatTheSavedGameHolds(const String& file, bool firstTryUnconfirmed, bool lastTryUnconfirmed,
                             bool neverSaved);

/// What a loss is counted from in the box of a refused save: "the last save", or for a world
/// never saved "the new game began".
const char* SinceWhat(bool neverSaved);

/// Why a write of the player's profile was refused, as the system answered with `error`
/// (errno; 0 when it said nothing) and `detail` ("'…' could not be written: …"): a full disk,
/// a disk error, a folder the player cannot write or one that is missing.
String WhyProfileWasRefused(int error, const String& detail);

}  // namespace RefusalWords
