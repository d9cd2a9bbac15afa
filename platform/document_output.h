#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/message_style.h"
#include "files/text_file.h"
#include "platform/platform.h"

namespace titrex {

// What Save, Print and Copy of every document window share.

// They keep the busy pointer this long after their work.
inline constexpr int kSavePrintCopyPauseMs = 500;

// The end of their work: the pause, then the normal pointer.
inline void endOutput(Platform& platform) {
    platform.pause(kSavePrintCopyPauseMs);
    platform.busy(false);
}

// The write of a file its save dialog chose, with the busy pointer:
// `write(path)` writes it. A failed write gives the normal pointer, then
// "The Titrex <what> was not saved:" with the path and the reason, and
// false; a written file leaves the busy pointer for the end of the work.
template <class Write>
bool writeChosenFile(Platform& platform, const std::string& path, std::string_view what, Write write) {
    platform.busy(true);
    const FileResult result = write(path);
    if (result.ok()) return true;
    // Passing over the failure in silence would leave the user believing
    // the file is on disk.
    platform.busy(false);
    platform.messageBox(
        {"The Titrex " + std::string(what) + " was not saved:\r\n\r\n" + path + "\r\n\r\n" + result.reason + ".",
         "FILE NOT SAVED", kStyleExclamationOk});
    return false;
}

// Save from its dialog on. `dialogFileName` is the file name the window's
// file dialog holds: Cancel empties it and ends the save; a chosen file
// becomes it and is written (writeChosenFile); a written one `written(path)`,
// then the end of the work. Gives the path written, or nothing.
template <class Write, class Written>
std::optional<std::string> saveThroughDialog(Platform& platform, const FileDialogRequest& request,
                                             std::string& dialogFileName, std::string_view what, Write write,
                                             Written written) {
    const std::optional<std::string> path = platform.saveFileDialog(request);
    if (!path) {
        dialogFileName.clear();
        return std::nullopt;
    }
    dialogFileName = *path;
    if (!writeChosenFile(platform, *path, what, write)) return std::nullopt;
    written(*path);
    endOutput(platform);
    return path;
}

// The end of a print: `failure` is the print's own, "" when the job went
// to the printer. A failed print gives the normal pointer, then "The
// Titrex <what> was not printed:" with why.
inline void endPrint(Platform& platform, std::string_view what, const std::string& failure) {
    if (failure.empty()) {
        endOutput(platform);
        return;
    }
    platform.busy(false);
    platform.messageBox({"The Titrex " + std::string(what) + " was not printed:\r\n\r\n" + failure, "NOT PRINTED",
                         kStyleExclamationOk});
}

}  // namespace titrex
