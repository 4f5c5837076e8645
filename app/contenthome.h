// The folder the game takes its content from, chosen before anything opens, so that a
// program started without its content says so in one line instead of failing deep inside
// the graphics set-up.
#pragma once

#include <string>

namespace App {

/// Whether `folder` holds the game's content: its "export" and "export_win32" folders.
/// `missing` lists the absent ones ("export/ and export_win32/").
bool HoldsGameContent(const std::string& folder, std::string& missing);

/// Finds the content for the program at `executablePath`. VANTRIS_HOME, when set, names the
/// folder. Otherwise the program's home folder (its own folder, or two above a "win32"
/// folder); when that holds no content, the folder "home" beside the program's folder, where
/// a build keeps the demo content (build/app/vantris and build/home), which then becomes
/// VANTRIS_HOME for the run so that the "home" assign names it. Returns false with a one-line
/// `message` (ending in a line feed) naming both folders looked in when no content is found.
bool LocateGameContent(const std::string& executablePath, std::string& message);

}  // namespace App
