// Handing a weight to other programs: the clipboard, or the pair of files PESO.TXT and OK.TXT that
// a reader polls for.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace j74 {

// Places a code page 1252 text on the clipboard; false when it could not.
using Clipboard = std::function<bool(std::string_view)>;

// The file `name` in the folder the host passes (code page 1252): a folder text that is blank
// names the host's executable folder; otherwise the name follows the text, after a separator
// unless the text already ends with one.
std::filesystem::path handover_path(std::string_view folder_cp1252, const char* name,
                                    const std::filesystem::path& executable_folder);

enum class FilesResult {
  Written,  // PESO.TXT, then OK.TXT
  Pending,  // OK.TXT was still there: the last weight has not been taken, nothing written
  Failed,   // a file could not be written
};

// Writes `text` plus CR LF to PESO.TXT and then creates an empty OK.TXT, so that a reader that
// waits for OK.TXT finds PESO.TXT complete. The reader deletes OK.TXT when it has the weight.
FilesResult write_handover_files(std::string_view folder_cp1252, std::string_view text,
                                 const std::filesystem::path& executable_folder);

}  // namespace j74
