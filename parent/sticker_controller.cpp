/*
 * Runs two stores that do not feed each other. In the preference list, start reads the count and
 * shows the stored placements, and a choice let go on the board goes through choiceReleased and
 * onBoard to newSaveSticker, which appends one entry. In the sticker file, saveSticker adds a
 * record to masterStickerList, save writes the whole list, and load rebuilds the visible copies
 * from the file. listRead_ ties the file methods together: whichever of them reads the file first
 * merges it into the list, and the others must not merge it again.
 */
#include "parent/sticker_controller.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/drag_script.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/atomic_file.hpp"
#include "engine/storage/prefs.hpp"

namespace tapwise {
namespace {

constexpr std::string_view kCountKey = "numberOfStickers";

std::string imageKey(int i) {
    return "savedStickerListNumber" + std::to_string(i);
}
// Entry 3 has its x under "savedSticker3x". These names are the stored format, so changing one
// hides the placements players already have.
std::string positionKey(int i, char axis) {
    return "savedSticker" + std::to_string(i) + axis;
}

std::string vecText(tw::Vec3 v) {
    return "(" + tw::toText(v.x) + ", " + tw::toText(v.y) + ", " + tw::toText(v.z) + ")";
}

bool finite(tw::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/** A name from a file as a log line shows it: printable ASCII only, cut after 64 characters. */
std::string shown(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size() && i < 64; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    return name.size() > 64 ? out + "..." : out;
}

/** The stored count, as far as it can be used: a negative one as 0, a huge one as the most the list holds. */
int storedCount() {
    // The stored number itself is left as it is; 1200 is merely read as 1000, which newSaveSticker
    // then treats as a full list.
    const int raw = tw::Prefs::getInt(kCountKey, 0);
    const int count = std::clamp(raw, 0, StickerController::kMaxStoredStickers);
    if (count != raw)
        tw::log("numberOfStickers " + std::to_string(raw) + " is outside 0.." +
                std::to_string(StickerController::kMaxStoredStickers) + "; read as " + std::to_string(count));
    return count;
}

}  // namespace

// The name is appended to kTemplateFolder, so separators and ".." are refused to keep the path
// inside that folder. The test for ".." covers the whole name, so "a..b" is refused too. The cast
// to unsigned lets UTF-8 bytes pass; as negative chars they would count as below 0x20.
bool StickerController::isPlainResourceName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    for (char ch : name)
        if (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
    return true;
}

void StickerController::awake() {
    // A second controller stops here, before it declares methods on an object that is about to go.
    if (!keepFirst(this, false)) return;
    defineMethod("load", [this](const tw::Params&) { load(); });
    defineMethod("save", [this](const tw::Params&) { save(); });
}

void StickerController::start() {
    tw::log("stickers started");
    numberOfStickers = storedCount();
    tw::log(std::to_string(numberOfStickers));
    setUpChoices();
    // Needs numberOfStickers from above, as the loop over the entries runs up to it.
    restorePlacements();
}

// The image index is not checked here, so callers must pass one within stickerObjects:
// setUpChoices draws it from the valid range, and restorePlacements tests the stored one first.
tw::GameObject* StickerController::makeSticker(tw::Vec3 at, int image) {
    tw::GameObject* copy = engine().instantiate(stickerTemplate, at);
    if (!copy) return nullptr;
    if (auto* sprite = copy->getComponentInChildren<tw::SpriteRenderer>())
        sprite->sprite = stickerObjects[static_cast<size_t>(image)];
    return copy;
}

void StickerController::setUpChoices() {
    tw::Clock::reseedRandom();
    const int images = static_cast<int>(stickerObjects.size());
    // Image 0 is not offered, so a single image would leave the draw below with an empty range.
    if (images < 2 || !stickerTemplate) {
        tw::log(
            "StickerController: no sticker template or fewer than two sticker images; no stickers to choose");
        return;
    }
    // The four draws are independent, so the same image can be offered more than once. With 5
    // images each draw gives 1 to 4.
    std::array<int, kChoicePlaces.size()> drawn{};
    for (int& d : drawn) d = tw::Random::range(1, images);  // 1 to images - 1: image 0 is never offered
    for (size_t i = 0; i < drawn.size(); ++i) {
        tw::GameObject* copy = makeSticker(kChoicePlaces[i], drawn[i]);
        if (!copy) continue;
        copy->name = "sticker" + std::to_string(i + 1);
        if (auto* drag = copy->getComponent<DragScript>()) {
            drag->spriteNumber = drawn[i];
            // The callback is kept by the drag handle, so it captures a handle to the controller
            // instead of a bare pointer; if the controller is gone by the time of the release,
            // nothing happens.
            if (storeReleases)
                drag->onRelease = [self = tw::Handle<StickerController>(this)](DragHandle& h) {
                    if (auto* c = self.get()) c->choiceReleased(h);
                };
        }
        choices_.emplace_back(copy);
    }
}

void StickerController::restorePlacements() {
    if (numberOfStickers > 0 && !stickerTemplate) {
        tw::log("StickerController: no sticker template; the stored stickers are not shown");
        return;
    }
    const int images = static_cast<int>(stickerObjects.size());
    int missing = 0;
    for (int i = 1; i <= numberOfStickers; ++i) {
        // A count that runs past the entries (left by a writer that stored the count first) shows nothing
        // there.
        if (!tw::Prefs::hasKey(imageKey(i)) || !tw::Prefs::hasKey(positionKey(i, 'x')) ||
            !tw::Prefs::hasKey(positionKey(i, 'y')) || !tw::Prefs::hasKey(positionKey(i, 'z'))) {
            // Counted and reported in one line after the loop, since a wrong count could otherwise
            // log up to a thousand lines.
            ++missing;
            continue;
        }
        const int image = tw::Prefs::getInt(imageKey(i), 0);
        const tw::Vec3 at{tw::Prefs::getFloat(positionKey(i, 'x'), 0.f),
                          tw::Prefs::getFloat(positionKey(i, 'y'), 0.f),
                          tw::Prefs::getFloat(positionKey(i, 'z'), 0.f)};
        // Image 0 is accepted here, although no choice offers it. With 5 images, 0 to 4 are shown
        // and a stored 5 is skipped; the skipped entry stays in the store and keeps its number.
        if (image < 0 || image >= images) {
            tw::log("Stored sticker " + std::to_string(i) + " skipped: image " + std::to_string(image) +
                    " is not in the sticker list");
            continue;
        }
        if (!finite(at)) {
            tw::log("Stored sticker " + std::to_string(i) + " skipped: its position is not a finite number");
            continue;
        }
        tw::GameObject* copy = makeSticker(at, image);
        if (!copy) continue;
        // These copies get no onRelease here, so a move would not be stored; fixing them keeps the
        // screen in step with the preference list.
        if (storeReleases)
            if (auto* drag = copy->getComponent<DragScript>()) drag->draggable = false;
        restored_.emplace_back(copy);
    }
    if (missing) tw::log(std::to_string(missing) + " stored sticker(s) skipped: their entries are missing");
}

bool StickerController::onBoard(tw::Vec3 at) const {
    // Written as a negated "inside" test so that a NaN coordinate, which fails every comparison,
    // counts as off the board.
    if (!(at.x >= boardMin.x && at.x <= boardMax.x && at.y >= boardMin.y && at.y <= boardMax.y)) return false;
    // The radius is held to half the shorter side, 3.22 for the default board of 10.24 by 6.44. A
    // larger one would cross the limits of the clamps below, which std::clamp does not allow.
    const float r =
        std::clamp(boardCornerRadius, 0.f, std::min(boardMax.x - boardMin.x, boardMax.y - boardMin.y) / 2);
    if (r <= 0) return true;
    // In a corner square, only the quarter circle is page.
    const float cx = std::clamp(at.x, boardMin.x + r, boardMax.x - r);
    const float cy = std::clamp(at.y, boardMin.y + r, boardMax.y - r);
    // Away from the corners at least one difference is 0 and the other at most r, so the test
    // passes. With r 1 on the default board, (5.02, 0) is measured from (4.12, 0) and gives 0.81,
    // on the page; (5.02, 3.74) is measured from (4.12, 2.84) and gives 1.62, off it.
    return (at.x - cx) * (at.x - cx) + (at.y - cy) * (at.y - cy) <= r * r;
}

void StickerController::choiceReleased(DragHandle& handle) {
    if (!onBoard(handle.transform().position())) return;  // let go beside the board: still on offer
    // A choice that could not be stored stays draggable, so it can be let go again for another
    // try.
    if (newSaveSticker(&handle.gameObject())) handle.draggable = false;
}

bool StickerController::newSaveSticker(tw::GameObject* sticker) {
    if (!sticker) {
        tw::log("newSaveSticker: no sticker; nothing stored");
        return false;
    }
    const tw::Vec3 at = sticker->transform().position();
    auto* drag = sticker->getComponent<DragScript>();
    tw::log(vecText(at));
    tw::log(sticker->name);
    tw::log(drag ? std::to_string(drag->spriteNumber) : std::string("no DragScript"));
    tw::log(tw::toText(at.x));
    if (!drag) {
        tw::log("newSaveSticker: " + sticker->name + " has no DragScript; nothing stored");
        return false;
    }
    if (!finite(at)) {
        tw::log("newSaveSticker: the position is not a finite number; nothing stored");
        return false;
    }
    // Counted from the store, not from the screen's start, so an entry is never written over.
    const int count = storedCount();
    if (count >= kMaxStoredStickers) {
        tw::log("newSaveSticker: " + std::to_string(kMaxStoredStickers) +
                " stickers are stored already; not stored");
        return false;
    }
    const int i = count + 1;
    // If the writing stops before the count is set, the next call computes the same i and writes
    // over the unfinished entry.
    tw::Prefs::setInt(imageKey(i), drag->spriteNumber);
    tw::Prefs::setFloat(positionKey(i, 'x'), at.x);
    tw::Prefs::setFloat(positionKey(i, 'y'), at.y);
    tw::Prefs::setFloat(positionKey(i, 'z'), at.z);
    tw::Prefs::setInt(kCountKey, i);  // last: until now the count pointed at the entries before
    numberOfStickers = i;
    return true;
}

bool StickerController::readListOnce() {
    if (listRead_) return true;
    const auto path = tw::AppData::pathOf(kStickerFile);
    if (!path) {
        tw::log("Sticker file not written: no app data folder");
        return false;
    }
    auto read = tw::records::readStickerFile(*path);
    switch (read.status) {
        case tw::records::FileStatus::Missing:
            break;
        case tw::records::FileStatus::Ok:
            // Put in front, so records already in the list keep their place after those of the
            // file.
            masterStickerList.insert(masterStickerList.begin(), read.value.stickerList.begin(),
                                     read.value.stickerList.end());
            fileLibraries_ = read.libraries;
            break;
        case tw::records::FileStatus::Broken: {
            const auto aside = tw::keepAside(*path, /*say=*/false);  // the line below says it
            if (!aside) {
                tw::warnOnce(path->string() + " set aside",
                             std::string(kStickerFile) + " could not be read (" +
                                 tw::escapeForLog(read.error) +
                                 ") nor moved aside; it is left as it is and nothing is written");
                // listRead_ stays false, so the next save or saveSticker tries the file again
                // instead of writing over it.
                return false;
            }
            tw::warnOnce(path->string() + " set aside", std::string(kStickerFile) + " could not be read (" +
                                                            tw::escapeForLog(read.error) + "); kept as " +
                                                            aside->filename().string() +
                                                            ", and a new sticker file is begun");
            break;
        }
    }
    // Also reached when the file is missing or was moved aside: there is nothing left to lose, and
    // writing may begin.
    listRead_ = true;
    return true;
}

bool StickerController::saveSticker(tw::Vec3 stickerLocation, std::string_view stickerName) {
    tw::log(vecText(stickerLocation));
    if (!isPlainResourceName(stickerName)) {
        tw::log("saveSticker: \"" + shown(stickerName) + "\" is not a plain template name; nothing stored");
        return false;
    }
    if (!finite(stickerLocation)) {
        tw::log("saveSticker: the position is not a finite number; nothing stored");
        return false;
    }
    // Must come before the new record is added, so that the record lands after those of the file
    // and the pop_back below removes the right one.
    if (!readListOnce()) return false;
    masterStickerList.push_back(
        {0, stickerLocation.x, stickerLocation.y, stickerLocation.z, std::string(stickerName)});
    if (!save()) {
        masterStickerList.pop_back();  // the list stays what the file holds
        return false;
    }
    // The copies on show belong to the loaded_ list of the kept instance. Loading through another
    // controller would not remove them and would show each sticker twice.
    if (auto* instance = Instance())
        instance->load();
    else
        load();
    return true;
}

bool StickerController::save() {
    if (!readListOnce()) return false;
    const auto path = tw::AppData::pathOf(kStickerFile);
    std::string why;
    // The list goes out whole, so it must already hold the file's earlier records; readListOnce
    // above sees to that.
    if (path && tw::records::writeStickerFile(*path, tw::records::StickerData{masterStickerList},
                                              fileLibraries_, &why))
        return true;
    tw::log(std::string(kStickerFile) + " not written: " + (path ? why : std::string("no app data folder")));
    return false;
}

void StickerController::load() {
    const auto path = tw::AppData::pathOf(kStickerFile);
    if (!path) return;
    auto read = tw::records::readStickerFile(*path);
    if (read.status == tw::records::FileStatus::Missing) return;
    // Unlike readListOnce, load does not move a broken file aside. It also returns before anything
    // is destroyed, so the stickers on show stay.
    if (read.status == tw::records::FileStatus::Broken) {
        tw::warnOnce(path->string(), std::string(kStickerFile) + " could not be read (" +
                                         tw::escapeForLog(read.error) + "); nothing changed");
        return;
    }
    // When load is the first to read the file it does the merge itself and sets the flag;
    // otherwise a later save would insert the same records a second time. Once the list has been
    // read, load leaves it alone and uses the fresh copy just for showing.
    if (!listRead_) {
        masterStickerList.insert(masterStickerList.begin(), read.value.stickerList.begin(),
                                 read.value.stickerList.end());
        fileLibraries_ = read.libraries;
        listRead_ = true;
    }
    // What the last load made goes: every sticker of the file is shown once.
    for (const auto& made : loaded_)
        if (auto* o = made.get()) engine().destroy(o);
    loaded_.clear();
    const auto& list = read.value.stickerList;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& s = list[i];
        const std::string which = "Sticker " + std::to_string(i + 1) + " of " + std::string(kStickerFile);
        // Names are checked again although saveSticker checked its own, because the file's content
        // may come from elsewhere. Skipped records remain in masterStickerList and are written
        // back by the next save.
        if (!s.name || !isPlainResourceName(*s.name)) {
            tw::log(which + " skipped: its name is not a plain template name");
            continue;
        }
        const tw::Vec3 at{s.locationX, s.locationY, s.locationZ};
        if (!finite(at)) {
            tw::log(which + " skipped: its position is not a finite number");
            continue;
        }
        const std::string templatePath = std::string(kTemplateFolder) + *s.name;
        if (!engine().hasTemplate(templatePath)) {
            tw::log(which + " skipped: no template " + shown(templatePath));
            continue;
        }
        if (tw::GameObject* copy = engine().instantiate(engine().findTemplate(templatePath), at))
            loaded_.emplace_back(copy);
    }
}

}  // namespace tapwise
