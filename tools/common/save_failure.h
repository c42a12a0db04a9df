#pragma once

#include <filesystem>
#include <string>

#include "pc/atomic_save.h"

// What the disk tools tell an author when a file they make cannot be written.
namespace tools {

// Why `target` could not be written, and what to do about it: "there is no
// folder 'mydisk'; make it first with mkdir -p 'mydisk'".
std::string describeSaveFailure(const std::filesystem::path& target, const pc::SaveResult& result);

// Empty when the folder `target` goes into exists; else why it cannot be used.
std::string folderProblem(const std::filesystem::path& target);

// The folder a file is written into: its parent, or "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& target);

}  // namespace tools
