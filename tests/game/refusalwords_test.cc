// The player's words for what the disk refused: the system's errors as the player is told
// them, the sentences of a refused save (what the saved game holds, never a last save that
// does not exist) and of a refused write of the player's profile.
#include "game/refusalwords.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

using Db::Database;
using namespace RefusalWords;

TEST(RefusalWordsTest, TheSystemsErrorsAreToldAsWhatTheyMean) {
    const struct {
        int error;
        const char* saveWords;     // a save or a new saved game refused with it
        const char* advice;
        const char* profileWords;  // a write of the player's profile refused with it
    } cases[] = {
        {ENOSPC, "The disk is full", "Make room on the disk", "The disk is full"},
        {EDQUOT, "The disk is full", "Make room on the disk", "The disk is full"},
        {EFBIG, "The disk is full", "Make room on the disk", "The disk is full"},
        {EIO, "The disk reported an error", "Check the disk (its cable, the card reader or the network folder)",
         "The disk reported an error"},
        {EACCES, "The saved game cannot be written", "Make the player's folder writable for the user who plays",
         "The player's folder cannot be written"},
        {EROFS, "The saved game cannot be written", "Make the player's folder writable for the user who plays",
         "The player's folder cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const Database::FileFailure kind = FailureOfSystemError(c.error);
        EXPECT_STREQ(RefusalInPlayersWords(kind), c.saveWords);
        EXPECT_STREQ(AdviceFor(kind), c.advice);
        EXPECT_EQ(std::string(WhyProfileWasRefused(c.error, "x").AsCharPtr()), std::string(c.profileWords) + " (x)");
    }
    // Said by no disk: a folder that went missing, or a file that is none.
    EXPECT_EQ(WhyProfileWasRefused(ENOENT, "the folder 'f' is missing"),
              "The player's folder is missing (the folder 'f' is missing)");
    EXPECT_EQ(WhyProfileWasRefused(0, "'p' is not a regular file"),
              "The player's profile could not be written ('p' is not a regular file)");
    EXPECT_EQ(InTheMiddle("The disk is full"), "the disk is full");
}

TEST(RefusalWordsTest, WhyASaveWasRefusedGivesEachTrysReason) {
    const struct {
        Database::FileFailure failure;
        const char* reason;
        const char* unconfirmed;
        const char* why;
    } cases[] = {
        {Database::FileFailure::DiskFull, "database or disk is full", "",
         "The disk is full (database or disk is full)"},
        {Database::FileFailure::Refused, "", "", "The saved game refuses changes (no reason given)"},
        // The first try's commit unconfirmed, the second refused otherwise: both, in turn.
        {Database::FileFailure::DiskFull, "database or disk is full", "disk I/O error",
         "The disk did not confirm that the save was written (disk I/O error). Tried once more, the save was "
         "refused: the disk is full (database or disk is full)"},
        // Both unconfirmed: once.
        {Database::FileFailure::NotSynced, "disk I/O error", "disk I/O error",
         "The disk did not confirm that the save was written (disk I/O error)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(WhySaveWasRefused(c.failure, c.reason, c.unconfirmed).AsCharPtr()), c.why);
    }
}

// A world made as a new game holds that game as it began until a save reaches it: a refused
// save never claims a last save there.
TEST(RefusalWordsTest, WhatTheSavedGameHoldsIsNeverALastSaveThatDoesNotExist) {
    const struct {
        bool firstUnconfirmed, lastUnconfirmed, neverSaved;
        const char* holds;
        const char* since;
    } cases[] = {
        {false, false, false, "The saved game 'w' keeps its last save", "the last save"},
        {false, false, true, "The saved game 'w' holds the new game only as it began", "the new game began"},
        {false, true, false,
         "The save may not have reached the disk: the saved game 'w' holds this save or its last one",
         "the last save"},
        {false, true, true,
         "The save may not have reached the disk: the saved game 'w' holds this save or the new game as it began",
         "the new game began"},
        {true, false, false,
         "The first try may have reached the disk: the saved game 'w' holds this save or its last one",
         "the last save"},
        {true, false, true,
         "The first try may have reached the disk: the saved game 'w' holds this save or the new game as it began",
         "the new game began"},
    };
    for (const auto& c : cases) {
        const String holds = WhatTheSavedGameHolds("w", c.firstUnconfirmed, c.lastUnconfirmed, c.neverSaved);
        EXPECT_EQ(std::string(holds.AsCharPtr()), c.holds);
        EXPECT_STREQ(SinceWhat(c.neverSaved), c.since);
    }
}

}  // namespace
