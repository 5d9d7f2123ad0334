#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "app/keep_first_instance.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/sprite.hpp"
#include "engine/storage/records.hpp"

namespace tapwise {

class DragHandle;

/**
 * The sticker screen: four stickers to choose from, drawn afresh at every
 * start, and the placements stored on earlier visits.
 *
 * Placements live in two stores. The preference list ("numberOfStickers",
 * then "savedStickerListNumber"+i and "savedSticker"+i+"x", "y", "z" for i
 * from 1) holds each placement's image index and world position; the screen
 * shows it again whenever it starts. The sticker file "sticker.dat" in the
 * app's data folder holds Sticker records (a template name and a position);
 * saveSticker and save write it, load shows its stickers.
 *
 * Nothing stored is ever lost: the file is read into masterStickerList before
 * the first record is added, a file that cannot be read is kept aside under a
 * new name instead of being written over, and every file write replaces the
 * file whole. A stored value that does not make sense (an image the list does
 * not hold, a position that is not a finite number, a template name that is
 * not a plain resource name or names no template) skips that one sticker with
 * a log line.
 *
 * One instance per scene: a second controller destroys its own object while
 * it is created; the instance goes with its scene.
 */
class StickerController : public tw::Component, public KeepFirstInstance<StickerController> {
  public:
    /** The sticker file in the app's data folder. */
    static constexpr std::string_view kStickerFile = "sticker.dat";
    /**
     * Where the templates named by the sticker file are registered: the
     * particle templates' folder name with its first letter in lower case.
     */
    static constexpr std::string_view kTemplateFolder = "prefabs/";
    /** The most placements the preference list holds; a larger stored count is read as this. */
    static constexpr int kMaxStoredStickers = 1000;
    /** Where the four choices "sticker1" to "sticker4" appear (world positions). */
    static constexpr std::array<tw::Vec3, 4> kChoicePlaces = {
        tw::Vec3{-1.5f, -3.3f, 0.f}, tw::Vec3{0.5f, -3.3f, 0.f}, tw::Vec3{2.5f, -3.3f, 0.f},
        tw::Vec3{4.5f, -3.3f, 0.f}};

    /** Placements in the preference list, read when the screen starts (0 to kMaxStoredStickers). */
    int numberOfStickers = 0;
    /** The records of the sticker file: what the file held, then each saveSticker's. */
    std::vector<tw::records::Sticker> masterStickerList;
    /** The sticker images by index, set on the scene; index 0 is never offered, so two at least. */
    std::vector<tw::SpritePtr> stickerObjects;
    /** One sticker, set on the scene: a sprite, a 2D collider and a DragScript. */
    tw::Template stickerTemplate;

    /**
     * What a choice does when it is let go. Off (the default): nothing but the
     * drag handle's log line. On (the shipped screen): a choice let go inside
     * the board is stored with newSaveSticker and sticks there (it can no
     * longer be picked up, like a real sticker), and the stickers shown from
     * the preference list stick too; let go outside the board it stays on
     * offer.
     */
    bool storeReleases = false;
    /**
     * The board, in world units: where a let-go choice is stored (its centre
     * inside, edges included). The scene sets it to the page exactly as drawn,
     * corners rounded by boardCornerRadius, so a sticker that looks on the page
     * is kept and one that looks off it is not.
     */
    tw::Vec2 boardMin{-5.12f, -2.6f}, boardMax{5.12f, 3.84f};
    float boardCornerRadius = 0.f;

    /** Whether a choice let go with its centre at `at` is on the board (rounded corners included). */
    [[nodiscard]] bool onBoard(tw::Vec3 at) const;

    /** The scene's instance; nullptr when there is none. */
    [[nodiscard]] static StickerController* Instance() { return kept(); }

    /** The single-instance rule; declares "load" and "save" for the scene's bindings. */
    void awake() override;
    /** Logs "stickers started" and the stored count, sets up the four choices, shows the stored placements.
     */
    void start() override;

    /**
     * Appends a placed sticker (an object with a DragScript) to the preference
     * list: its image index (the handle's spriteNumber) and world position,
     * written before the new count, so the count never points at an entry that
     * is not there. Logs the position, name, spriteNumber and x first. False,
     * with a log line, when nothing was stored: no sticker or no DragScript, a
     * position that is not finite, or a full list.
     */
    bool newSaveSticker(tw::GameObject* sticker);
    /**
     * Appends a Sticker record (stickerNumber 0) to masterStickerList, writes
     * the sticker file and shows its stickers again with load. False, with a
     * log line, when nothing was stored: a name that is not a plain resource
     * name, a position that is not finite, no data folder, a file that could
     * neither be read nor moved aside, or a failed write.
     */
    bool saveSticker(tw::Vec3 stickerLocation, std::string_view stickerName);
    /**
     * Shows the stickers of the sticker file, each a copy of the template of
     * its name under kTemplateFolder at its position; the copies an earlier
     * load made are replaced. No file: nothing happens. A file that cannot be
     * read: one log line, and nothing changes.
     */
    void load();
    /** Writes masterStickerList (after reading the file into it, as saveSticker does) to the sticker file. */
    bool save();

    /** The four choices as made at start (tests, the simulator); entries read empty once destroyed. */
    [[nodiscard]] const std::vector<tw::Handle<tw::GameObject>>& choices() const { return choices_; }
    /** The stickers shown from the preference list at start. */
    [[nodiscard]] const std::vector<tw::Handle<tw::GameObject>>& restored() const { return restored_; }
    /** The stickers the latest load made. */
    [[nodiscard]] const std::vector<tw::Handle<tw::GameObject>>& loaded() const { return loaded_; }

    /** A name that may stand for a template: not empty; no "/", "\\", "..", NUL or other control character.
     */
    [[nodiscard]] static bool isPlainResourceName(std::string_view name);

  private:
    void setUpChoices();
    void restorePlacements();
    void choiceReleased(DragHandle& handle);
    /** The copy of the sticker template showing image `image`, at `at`. */
    tw::GameObject* makeSticker(tw::Vec3 at, int image);
    /** Reads the file into masterStickerList once; false when it may not be written. */
    bool readListOnce();

    bool listRead_ = false;
    /** The library names of the file the list was read from, written again so its writer can read it. */
    tw::records::Libraries fileLibraries_;
    std::vector<tw::Handle<tw::GameObject>> choices_, restored_, loaded_;
};

}  // namespace tapwise
