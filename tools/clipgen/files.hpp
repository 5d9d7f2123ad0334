#pragma once
// File helpers the asset step's commands share.
#include <filesystem>
#include <string>

namespace clipgen {

/** True when `p` is a resource path the engine's look-up accepts (the same rule it applies). */
bool safePath(const std::string& p);

/** The whole file as bytes; empty when it cannot be read. */
std::string readFile(const std::filesystem::path& file);

/**
 * Writes `content` to `file` through a temporary "<file>.part" and a rename,
 * creating the parent folders; leaves the file untouched when it already holds
 * exactly that. Returns false when it could not be written.
 */
bool writeFileIfChanged(const std::filesystem::path& file, const std::string& content);

}  // namespace clipgen
