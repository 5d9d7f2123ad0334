/*
 * Moves health and level between this component and the player file. Both directions first resolve
 * the path and read the file, then act on whether it was missing, broken or readable. Saving moves
 * a broken file aside and carries a readable one's library names over, while loading changes the
 * two fields only after a good read.
 */
#include "parent/key_settings.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/atomic_file.hpp"
#include "engine/storage/records.hpp"

namespace tapwise {

void KeySettings::awake() {
    // A second instance stops here, so it never declares "save" or "load".
    if (!keepFirst(this, false)) return;
    defineMethod("save", [this](const tw::Params&) { save(); });
    defineMethod("load", [this](const tw::Params&) { load(); });
}

bool KeySettings::save() {
    const auto path = tw::AppData::pathOf(kPlayerFile);
    if (!path) {
        tw::log(std::string(kPlayerFile) + " not written: no app data folder");
        return false;
    }
    // The file is replaced whole, but one that cannot be read is not ours to destroy.
    const auto before = tw::records::readPlayerFile(*path);
    // A missing file skips this block and goes straight on to the write, with default library
    // names.
    if (before.status == tw::records::FileStatus::Broken) {
        const auto aside = tw::keepAside(*path, /*say=*/false);  // the line below says it
        if (!aside) {
            tw::warnOnce(path->string() + " set aside",
                         std::string(kPlayerFile) + " could not be read (" + tw::escapeForLog(before.error) +
                             ") nor moved aside; it is left as it is and nothing is written");
            return false;
        }
        tw::warnOnce(path->string() + " set aside", std::string(kPlayerFile) + " could not be read (" +
                                                        before.error + "); kept as " +
                                                        aside->filename().string());
    }
    // A file that was read keeps its library name, so the program that wrote it can read it again.
    const auto libraries =
        before.status == tw::records::FileStatus::Ok ? before.libraries : tw::records::Libraries{};
    std::string why;
    if (tw::records::writePlayerFile(*path, tw::records::PlayerData{health, level}, libraries, &why))
        return true;
    tw::log(std::string(kPlayerFile) + " not written: " + why);
    return false;
}

bool KeySettings::load() {
    const auto path = tw::AppData::pathOf(kPlayerFile);
    if (!path) return false;
    const auto read = tw::records::readPlayerFile(*path);
    // No file gives no log line, unlike a broken one below.
    if (read.status == tw::records::FileStatus::Missing) return false;
    if (read.status == tw::records::FileStatus::Broken) {
        tw::warnOnce(path->string(), std::string(kPlayerFile) + " could not be read (" +
                                         tw::escapeForLog(read.error) + "); nothing changed");
        return false;
    }
    // Missing and Broken have both returned by now, so health and level change together or not at
    // all.
    health = read.value.health;
    level = read.value.level;
    return true;
}

}  // namespace tapwise
