#pragma once
#include <string_view>

#include "app/keep_first_instance.hpp"
#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The player record: a health value and a level, kept in the file
 * "playerInfo.dat" of the app's data folder as one PlayerData record. Nothing
 * in the app calls save or load; a scene may bind them to controls.
 *
 * One instance per scene: a second one destroys its own object while it is
 * created; the instance goes with its scene.
 */
class KeySettings : public tw::Component, public KeepFirstInstance<KeySettings> {
  public:
    /** The player file in the app's data folder. */
    static constexpr std::string_view kPlayerFile = "playerInfo.dat";

    float health = 0.f;
    int level = 0;

    /** The scene's instance; nullptr when there is none. */
    [[nodiscard]] static KeySettings* Instance() { return kept(); }

    /** The single-instance rule; declares "save" and "load" for the scene's bindings. */
    void awake() override;

    /**
     * Writes health and level to the player file, replacing it whole. A file
     * there that cannot be read is kept aside under a new name first, never
     * written over. False, with a log line, when nothing was written.
     */
    bool save();
    /**
     * Reads health and level back. No file: nothing happens (false). A file
     * that cannot be read: one log line, and both keep their values (false).
     */
    bool load();
};

}  // namespace tapwise
