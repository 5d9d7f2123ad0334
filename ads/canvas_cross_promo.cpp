/*
 * Fills a promotion panel with pictures listed in a downloaded JSON document and opens the store
 * link of a pressed button. start() launches two routines: one refreshes the cached document for a
 * later load, the other shows the cached one or downloads it. Each picture then gets its own btn()
 * routine, which fills one slot of UIObj from the cache or the network, and update() watches those
 * slots until all are filled. Links take a detour: pressBtnLink() stores the address and sends
 * "PARENTGATE", and the address opens only when "OnGoToLink" arrives.
 */
#include "ads/canvas_cross_promo.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/core/log.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/net/http.hpp"
#include "engine/net/picture_worker.hpp"
#include "engine/net/url_opener.hpp"
#include "engine/render/sprite.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/atomic_file.hpp"
#include "engine/storage/prefs.hpp"

namespace tapwise {
namespace {

namespace fs = std::filesystem;

void say(const std::string& line) {
    tw::log("CanvasCrossPromo: " + line);
}

/** A failure the person at the machine should see: on stderr too, once per `key` in a run. */
void sayOnce(const std::string& key, const std::string& line) {
    tw::warnOnce("CanvasCrossPromo " + key, "CanvasCrossPromo: " + line);
}

/** Why a finished request brought nothing usable, for log lines (escaped: it can hold a server's words). */
std::string reasonOf(const tw::HttpRequest& www) {
    if (!www.error().empty()) return tw::escapeForLog(www.error());
    if (www.progress() != 1.f) return "incomplete answer";
    return "no error";
}

/** A document's "lastNetworkUpdate"; empty unless it is a JSON object that has one as text. */
std::optional<std::string> stampOf(const std::optional<tw::Json>& doc) {
    // Takes the optional itself so that a parse result can be passed straight in; text that is not
    // JSON ends here as well.
    if (!doc || !doc->isObject()) return std::nullopt;
    return (*doc)["lastNetworkUpdate"].text();
}

}  // namespace

void CanvasCrossPromo::awake() {
    defineMethod("startShowing", [this](const tw::Params&) { startShowing(); });
    defineMethod("OnDestroyClose", [this](const tw::Params&) { OnDestroyClose(); });
    defineMethod("pressBtnLink", [this](const tw::Params& p) {
        // A call without "arg" does nothing, while one whose value is not an integer asks for link
        // 0.
        auto it = p.find("arg");
        if (it != p.end()) pressBtnLink(it->second.intOr(0));
    });
    // The engine adds the listener at every enable and drops it at every
    // disable, so the links work again after the panel was switched off and on.
    listenWhileEnabled("OnGoToLink", [this](const tw::Value& v) { OnGoToLink(v); });
}

void CanvasCrossPromo::start() {
    if (auto* canvas = CrossPromoCanvas.get()) canvas->setActive(false);
    if (auto* ready = btnReady.get()) ready->setActive(false);
    // update() takes filled slots as its sign of readiness, so they have to be empty before a load
    // begins.
    UIObj = {};
    AppName = {};
    IsReady = false;
    // Has to come before the routines start, because btn() takes its decoding limits from these
    // boxes.
    sizePictureBoxes();

    const fs::path folder = tw::AppData::folder();
    if (folder.empty()) {
        say("no app data folder; the panel stays empty");
        return;
    }
    // Joining with an empty name adds the closing separator: "/data/app" becomes "/data/app/".
    saveImage = (folder / "").string();
    if (url.empty() || AppID.empty()) {
        say(url.empty() ? "no document address is set; nothing is downloaded"
                        : "no app id is set; nothing is downloaded");
        return;
    }
    // The two routines do not wait for each other. When a cached document exists the panel shows
    // that one, and a newer one stored by the update check appears at a later load.
    startRoutine(OnCheckUpdate());
    startRoutine(OnStart());
}

std::optional<tw::Json> CanvasCrossPromo::readDocument(const std::string& text) {
    std::optional<tw::Json> doc = tw::Json::parse(text);
    std::optional<std::string> stamp = stampOf(doc);
    if (!stamp) return std::nullopt;
    // Both members change only after the stamp has been found, so a refused document leaves the
    // earlier values in place. jsonVersion has to be set before any btn() runs, as it goes into
    // the cache file names.
    JsonString = text;
    jsonVersion = *stamp;
    return doc;
}

tw::Routine CanvasCrossPromo::OnCheckUpdate() {
    tw::HttpRequest www = tw::HttpRequest::get(url);
    co_await tw::WaitForRequest{www};
    if (www.progress() != 1.f || !www.error().empty()) {
        sayOnce("update " + url,
                "update check of " + tw::escapeForLog(url) + " failed (" + reasonOf(www) + ")");
        co_return;
    }
    const std::optional<std::string> stamp = stampOf(tw::Json::parse(www.text()));
    if (!stamp) {
        say("the downloaded document is not JSON with a \"lastNetworkUpdate\"; the cache stays as it is");
        co_return;
    }
    // The same stamp means the cached document is current, so neither the file nor the preference
    // is written.
    if (tw::Prefs::getString(crosspromo::kVersionKey) == *stamp) co_return;
    // The file first: a stamp stored for a document that was never written
    // would keep the new document out of the cache for good.
    if (!tw::AppData::writeText(crosspromo::kDocumentFile, www.text())) co_return;
    tw::Prefs::setString(crosspromo::kVersionKey, *stamp);
}

tw::Routine CanvasCrossPromo::OnStart() {
    if (std::optional<std::string> cached = tw::AppData::readText(crosspromo::kDocumentFile)) {
        // A readable cached document is enough: the panel then needs no answer for the document
        // itself. One that fails the check falls through to the download, which overwrites it.
        if (std::optional<tw::Json> doc = readDocument(*cached)) {
            OnDoneDownloadJson(std::move(*doc));
            co_return;
        }
        sayOnce("cached document",
                "the cached " + std::string(crosspromo::kDocumentFile) +
                    " is not JSON with a \"lastNetworkUpdate\"; downloading the document again");
    }
    tw::HttpRequest www = tw::HttpRequest::get(url);
    co_await tw::WaitForRequest{www};
    if (www.progress() != 1.f || !www.error().empty()) {
        sayOnce("document " + url, "the document " + tw::escapeForLog(url) + " did not arrive (" +
                                       reasonOf(www) + "); the panel stays empty");
        co_return;
    }
    std::optional<tw::Json> doc = readDocument(www.text());
    if (!doc) {
        say("the downloaded document is not JSON with a \"lastNetworkUpdate\"; the panel stays empty");
        co_return;
    }
    // The panel goes on from the document in memory whether or not this write succeeds. The stored
    // stamp is left alone; OnCheckUpdate() is what sets it.
    tw::AppData::writeText(crosspromo::kDocumentFile, www.text());
    OnDoneDownloadJson(std::move(*doc));
}

void CanvasCrossPromo::OnDoneDownloadJson(tw::Json document) {
    // Stored before the routines start, since they read names and addresses from it through
    // getItem().
    itemData = std::move(document);
    // This only logs. The routines below still start, and each ends at once because it finds no
    // name.
    if (itemData[AppID].count() == 0)
        say("the document has nothing under \"" + AppID + "\"; the panel stays empty");
    // Slots count from 0 and the document's keys from 1, so slot 0 belongs to image 1.
    for (int k = 0; k < crosspromo::kImages; ++k) startRoutine(btn(k, k + 1));
}

std::optional<std::string> CanvasCrossPromo::getItem(std::string_view name, std::string_view type) const {
    const tw::Json app = itemData[name];
    // A missing app entry, one that is not an object and an empty one all give the same answer as
    // a missing key, so callers have one case to handle.
    if (!app.isObject() || app.count() == 0) return std::nullopt;
    return app[type].text();
}

tw::Routine CanvasCrossPromo::btn(int num, int numUI) {
    const auto slot = static_cast<size_t>(num);
    const std::string number = std::to_string(numUI);
    std::optional<std::string> name = getItem(AppID, crosspromo::nameKey(numUI));
    // Leaving early keeps this slot empty, and update() needs every slot filled, so one missing
    // picture holds back the whole panel. The same goes for the other early returns below.
    if (!name) co_return;
    // Kept beside the picture: putImagesOn() uses it for the tile labels and update() to work out
    // the file names again.
    AppName[slot] = *name;

    // The document's stamp goes into the name, so pictures cached under an older document are not
    // taken for those of a new one.
    const std::optional<std::string> file = crosspromo::cacheFileName(AppID, *name, jsonVersion);
    if (!file) {
        say("the cache file name of image " + number + " would be longer than " +
            std::to_string(crosspromo::kMaxFileName) + " bytes; the image is skipped");
        co_return;
    }
    // The escaped name is one plain file name; the path must still end up right inside the data folder.
    const std::optional<fs::path> path = tw::AppData::pathOf(*file);
    // Adding the separator and taking the parent gives one spelling of the folder: "/data/app" and
    // "/data/app/" both end as "/data/app", which the comparison below relies on.
    const fs::path folder = (tw::AppData::folder() / "").parent_path();
    // The file name test catches a name that holds a separator: for "a/b.png" the last part is
    // "b.png", which differs from the whole.
    if (!path || path->parent_path() != folder || path->filename() != *file) {
        say("image " + number + " has no safe place in the data folder; the image is skipped");
        co_return;
    }

    tw::PictureWorker& pictures = engine().system<tw::PictureWorker>();
    if (tw::AppData::exists(*file)) {
        std::optional<std::string> bytes = tw::AppData::readText(*file, tw::filecap::kPicture);
        // Stands as the reason when the file cannot be read within the size cap; a decode replaces
        // it with its own result.
        tw::PictureResult cached{nullptr, {}, "unreadable"};
        if (bytes) {
            tw::PictureJob decoding = pictures.decode(std::move(*bytes), limitsFor(numUI));
            co_await tw::waitFor(decoding);
            cached = decoding.take();
        }
        if (cached.image) {
            UIObj[slot] = std::move(cached.image);
            co_return;
        }
        sayOnce("cached " + *file, "the cached " + tw::escapeForLog(*file) + " does not decode (" +
                                       cached.error + "); downloading it again");
        // Removed so that a failed download does not leave the bad file to be tried again at the
        // next load.
        tw::AppData::remove(*file);
    }

    std::optional<std::string> address = getItem(AppID, crosspromo::downloadKey(numUI));
    if (!address) co_return;
    tw::HttpRequest www = tw::HttpRequest::getImage(*address);
    co_await tw::WaitForRequest{www};
    // The two failures part here: an answer that never completed gives up on this picture alone,
    // while a completed one with an error goes to imageError(), which may start the whole load
    // again.
    if (www.progress() != 1.f) {
        sayOnce("image " + *address,
                "image " + number + " did not arrive (" + reasonOf(www) + "): " + tw::escapeForLog(*address));
        co_return;
    }
    if (!www.error().empty()) {
        imageError(numUI, www.error(), *address);
        co_return;
    }
    // The preset error is reported when the body is empty, because then no decode runs to supply
    // one.
    tw::PictureResult decoded{nullptr, {}, "No picture: the download has no body"};
    if (!www.text().empty()) {
        tw::PictureJob decoding = pictures.decode(www.takeText(), limitsFor(numUI));
        co_await tw::waitFor(decoding);
        decoded = decoding.take();
    }
    if (!decoded.image) {
        sayOnce("decode " + *address, "image " + number + " does not decode (" + decoded.error +
                                          "); it is neither shown nor cached: " + tw::escapeForLog(*address));
        co_return;
    }
    // The slot takes its copy of the pointer before the next line moves it into the encoder; in
    // the other order the slot would receive an empty one. It also lets the picture be shown
    // without waiting for the cache.
    UIObj[slot] = decoded.image;
    // The cache gets the decoded picture as a new PNG, not the bytes the server sent, so what is
    // written has already decoded once.
    tw::PictureJob encoding = pictures.encodePng(std::move(decoded.image));
    co_await tw::waitFor(encoding);
    const tw::PictureResult& png = encoding.result();
    // Holds the encoder's reason at first; a failed write puts its own there instead.
    std::string why = png.error.empty() ? "no PNG was made" : png.error;
    if (!png.bytes.empty() && tw::writeFileAtomically(*path, png.bytes, &why)) co_return;
    // Shown this run all the same, but fetched again at every start until the reason goes: said once
    // per reason (a full disk is one line, not one a picture), every picture in the log.
    sayOnce("cache failed: " + why, "image " + number + " could not be cached in " + tw::escapeForLog(*file) +
                                        " (" + tw::escapeForLog(why) +
                                        "); it is downloaded again at the next start");
}

void CanvasCrossPromo::imageError(int numUI, const std::string& error, const std::string& address) {
    tw::log(tw::escapeForLog(error) + " " + tw::escapeForLog(AppID) + " " + tw::escapeForLog(address));
    // The count is shared by all pictures, so several failing addresses use up the same allowance
    // together.
    if (restarts_ >= kMaxRestarts) {
        say("image " + std::to_string(numUI) + " failed again after " + std::to_string(restarts_) +
            " new starts; it stays empty");
        return;
    }
    ++restarts_;
    // Every routine of the panel ends here, and with them their requests, so
    // no answer of this load arrives once the next one has begun.
    stopAllRoutines();
    // Started after the stop, which would otherwise end it too. The calling btn() is among the
    // stopped routines and returns right after this call.
    startRoutine(restartLoad());
}

tw::Routine CanvasCrossPromo::restartLoad() {
    co_await tw::WaitSeconds{kRestartPause};
    // Goes back to OnStart() and not to start(), so filled slots keep their pictures and the
    // restart count is kept. Pictures already cached come from disk this time.
    startRoutine(OnStart());
}

void CanvasCrossPromo::update() {
    // Stands before the readiness test, so the pictures go on at the update after the last one
    // arrived at the earliest. `showing` keeps this from being repeated at each update.
    if (IsReady && !showing && showBtn) {
        putImagesOn();
        showing = true;
    }
    if (!IsReady) {
        bool all = true;
        // The loop ends at the first empty slot, which keeps the test cheap while pictures are
        // still coming in.
        for (int k = 0; k < crosspromo::kImages && all; ++k) all = UIObj[static_cast<size_t>(k)] != nullptr;
        if (all) {
            IsReady = true;
            showing = false;
            // The names are worked out with the same function and values as in btn(), so they
            // match the files written there. The set holds a name shared by two pictures once.
            std::set<std::string> files;
            for (const std::string& name : AppName)
                if (auto file =
                        name.empty() ? std::nullopt : crosspromo::cacheFileName(AppID, name, jsonVersion))
                    files.insert(*file);
            crosspromo::completeSet(tw::AppData::folder(), AppID, jsonVersion, files);
            // The button appears only with a complete set of pictures, and only where OnGplay is
            // set.
            if (auto* ready = btnReady.get(); ready && OnGplay) ready->setActive(true);
        }
    }
}

// Maps an image number to its place on the panel: 1 to 7 are the fixed parts, and from 8 on
// backgrounds and icons alternate. So 8 is Iconbg[0], 9 is Icon[0], 10 is Iconbg[1] and 11 is
// Icon[1]. The result is null for a number out of range or a handle that refers to nothing.
tw::UIImage* CanvasCrossPromo::placeOf(int n) const {
    if (n < 1 || n > crosspromo::kImages) return nullptr;
    if (n >= 8) {
        const auto tile = static_cast<size_t>((n - 8) / 2);
        return (n % 2 == 0 ? Iconbg[tile] : Icon[tile]).get();
    }
    const tw::Handle<tw::UIImage>* fixed[] = {&Background,      &Header,    &closebtn,     &MainHeadline,
                                              &MainDownLoadBtn, &WhiteLine, &WhiteLineText};
    return fixed[n - 1]->get();
}

void CanvasCrossPromo::sizePictureBoxes() {
    double total = 0;
    for (int n = 1; n <= crosspromo::kImages; ++n) {
        // This size stays for an image whose place or rectangle is missing, so that it can still
        // be decoded and the set completed.
        tw::ImageSize box{kUnplacedSide, kUnplacedSide};
        if (tw::UIImage* place = placeOf(n))
            if (auto* rect = place->gameObject().getComponent<tw::RectTransform>()) {
                // A place of no size (or a nonsense one) still gets a picture of at least a pixel.
                auto side = [](float v) {
                    // The test is written so that a NaN fails it and gives 1. A width of 100.2
                    // becomes 101 before the factor, and the cap at 16384 keeps the conversion to
                    // int in range.
                    return static_cast<int>(std::ceil(v >= 1.f ? std::min(v, 16384.f) : 1.f)) *
                           kDrawnSizeFactor;
                };
                box = {side(rect->width()), side(rect->height())};
            }
        boxes_[static_cast<size_t>(n - 1)] = box;
        // Four bytes a pixel, summed as a double so that large sides cannot overflow an int.
        total += static_cast<double>(box.width) * box.height * 4;
    }
    if (total <= static_cast<double>(kPictureBudget)) return;
    // Larger places than the budget allows: every box shrinks by the same factor.
    const double f = std::sqrt(static_cast<double>(kPictureBudget) / total);
    for (int n = 1; n <= crosspromo::kImages; ++n) {
        tw::ImageSize& box = boxes_[static_cast<size_t>(n - 1)];
        box = {std::max(1, static_cast<int>(box.width * f)), std::max(1, static_cast<int>(box.height * f))};
    }
}

tw::ImageSize CanvasCrossPromo::pictureBox(int n) const {
    if (n < 1 || n > crosspromo::kImages) return {};
    return boxes_[static_cast<size_t>(n - 1)];
}

tw::ImageLimits CanvasCrossPromo::limitsFor(int n) const {
    tw::ImageLimits limits;
    const tw::ImageSize box = pictureBox(n);
    // Only the size to fit is set here; the other limits keep their defaults.
    limits.fitWidth = box.width;
    limits.fitHeight = box.height;
    return limits;
}

void CanvasCrossPromo::putImagesOn() {
    for (int n = 1; n <= crosspromo::kImages; ++n) {
        const tw::ImagePtr& image = UIObj[static_cast<size_t>(n - 1)];
        // A place missing from the scene is passed over, and the remaining pictures still go on.
        if (tw::UIImage* place = placeOf(n); place && image) place->sprite = tw::Sprite::fromImage(image);
    }
    for (int i = 0; i < kTiles; ++i) {
        const auto tile = static_cast<size_t>(i);
        // Slot tile * 2 + 8 is the tile's icon, not its background: tile 0 uses slot 8, which is
        // image 9 and so Icon[0]; tile 1 uses slot 10, image 11. The label is that icon's name in
        // the document.
        if (auto* label = IconName[tile].get(); label && UIObj[tile * 2 + 8])
            label->setText(AppName[tile * 2 + 8]);
    }
}

void CanvasCrossPromo::startShowing() {
    // The panel may open before its pictures are there; update() sees this flag and puts them on
    // once the set is complete.
    showBtn = true;
    if (auto* canvas = CrossPromoCanvas.get()) canvas->setActive(true);
}

void CanvasCrossPromo::OnDestroyClose() {
    // `showing` is left as it is, so opening the panel again uses the pictures already in place.
    showBtn = false;
    if (auto* canvas = CrossPromoCanvas.get()) canvas->setActive(false);
}

void CanvasCrossPromo::pressBtnLink(int num) {
    std::optional<std::string> link = getItem(AppID, crosspromo::linkKey(num));
    // Covers a number the document does not know as well as an entry left blank, and the link
    // stored by an earlier press stays unchanged.
    if (!link || link->empty()) {
        say("link button " + std::to_string(num) + " has no store link; nothing opens");
        return;
    }
    tw::log(tw::escapeForLog(*link));
    // A store link from the download that the opener would refuse asks no gate.
    if (!tw::UrlOpener::willOpenWeb(*link, "link button " + std::to_string(num))) return;
    // Stored before the message goes out, because the "OnGoToLink" that answers it carries no
    // address and OnGoToLink() reads this member.
    linktogo = std::move(*link);
    engine().dispatcher().send("PARENTGATE", std::string("CROSSPROMO"));
}

void CanvasCrossPromo::OnGoToLink(const tw::Value&) {
    // The message can arrive without any link having been chosen here, and then nothing opens.
    if (linktogo.empty()) return;
    engine().system<tw::UrlOpener>().openWeb(linktogo);
}

}  // namespace tapwise
