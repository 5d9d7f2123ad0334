#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ads/cross_promo_files.hpp"
#include "engine/core/engine.hpp"
#include "engine/net/image.hpp"
#include "engine/net/json.hpp"
#include "engine/render/ui.hpp"
#include "engine/routine/routine.hpp"

namespace tapwise {

/**
 * The cross-promotion panel: the maker's other apps, from a JSON document
 * downloaded from `url`, with 31 pictures cached as PNG files in the app data
 * folder, and store links that open only after the parental gate.
 *
 * Loading. When its object starts, two routines run: an update check that
 * downloads the document and, when its stamp ("lastNetworkUpdate") differs
 * from the one stored under crosspromo::kVersionKey, replaces the cached
 * "crosspromo.json" (the new document takes effect at the next start); and
 * the load, which takes the cached document (or downloads it when there is
 * none) and fills image slot N-1 with image N of the object under `AppID`,
 * from its cache file when there is one, else from its address. With an
 * unchanged document a start makes one request only and fills every slot in
 * its start step. An image answer with an error (a 404, say) cancels every
 * request in flight and starts the load again 2 s later, at most kMaxRestarts
 * times in the life of the object. With `url` or `AppID` empty nothing is
 * requested and the panel never becomes ready.
 *
 * Display. Once all 31 slots hold a picture the panel is ready: the ready
 * button `btnReady` shows (when `OnGplay` is on). The pictures go onto the
 * panel in the first frame that finds it ready and asked to show
 * (startShowing), once in the object's life. A link button calls
 * pressBtnLink(N): the link "image{N}LinkURLGplay" is kept and the gate asked
 * with "PARENTGATE" "CROSSPROMO"; its answer "OnGoToLink" opens the kept link
 * through the app's URL opener, which takes only http and https addresses.
 *
 * Pictures. Every picture, downloaded or cached, is decoded and scaled down
 * on the engine's picture thread (tw::PictureWorker) to fit its slot's box:
 * twice the size its place on the panel is drawn at, so a huge download costs
 * a frame nothing and the slot only what it can show. The boxes of all 31
 * slots together stay within kPictureBudget bytes of RGBA; a scene with
 * larger places gets every box shrunk alike. A picture wider or higher than
 * 4096 is refused (the decoder needs it whole before it can shrink it). The
 * cached copy is the scaled picture, encoded on the picture thread too; the
 * data folder is read and written on the main thread.
 *
 * The component's object must stay active while the panel lives: the panel
 * itself is the separate object `CrossPromoCanvas`, shown and hidden.
 */
class CanvasCrossPromo : public tw::Component {
  public:
    static constexpr int kSlots = crosspromo::kImages + 1;
    static constexpr int kTiles = 12;
    /** Loads started again after image errors, at most, in one life of the object. */
    static constexpr int kMaxRestarts = 3;
    /** Seconds between an image error and the load it starts again. */
    static constexpr double kRestartPause = 2.0;
    /** Decoded bytes (RGBA) the pictures of all slots may hold together, at most. */
    static constexpr size_t kPictureBudget = size_t{64} << 20;
    /** A slot's picture is kept at most this many times the size its place is drawn at. */
    static constexpr int kDrawnSizeFactor = 2;
    /** The side of the box for a picture whose place the scene did not give. */
    static constexpr int kUnplacedSide = 512;

    // ---- loading side (set by the scene: url, AppID)
    /** Address of the document; empty: nothing is requested. */
    std::string url;
    /** Key of this app's object in the document; empty: nothing is requested. */
    std::string AppID;
    /** Text of the document last loaded. */
    std::string JsonString;
    /** The loaded document. */
    tw::Json itemData;
    /** Stamp of the loaded document: part of every cache file name. */
    std::string jsonVersion;
    /** The app data folder followed by "/", set at start. */
    std::string saveImage;
    /** Slot N-1 holds image N once it has loaded; the last slot is never filled. */
    std::array<tw::ImagePtr, kSlots> UIObj{};
    /** Entry N-1 holds the name of image N. */
    std::array<std::string, kSlots> AppName{};

    // ---- display side (set by the scene)
    tw::Handle<tw::GameObject> CrossPromoCanvas;
    tw::Handle<tw::GameObject> btnReady;
    tw::Handle<tw::UIImage> Background, Header, closebtn, MainHeadline, MainDownLoadBtn, WhiteLine,
        WhiteLineText;
    std::array<tw::Handle<tw::UIImage>, kTiles> Iconbg{};
    std::array<tw::Handle<tw::UIImage>, kTiles> Icon{};
    std::array<tw::Handle<tw::UIText>, kTiles> IconName{};
    /** Whether readiness shows the ready button. */
    bool OnGplay = true;
    /** The panel has been asked to show. */
    bool showBtn = false;
    /** All 31 slots hold a picture. */
    bool IsReady = false;
    /** The pictures have been put on the panel. */
    bool showing = false;
    /** The store link waiting for the gate's approval. */
    std::string linktogo;

    /** Declares the three button handlers for the scene's bindings; listens to "OnGoToLink" while enabled. */
    void awake() override;
    /** Hides the panel and the ready button, empties the slots, starts the update check and the load. */
    void start() override;
    /** Puts the pictures on the panel when ready and asked to, then notes readiness. */
    void update() override;

    /** The ready button: shows the panel. */
    void startShowing();
    /** The close button: hides the panel. */
    void OnDestroyClose();
    /** A link button: keeps the store link of image `num` and asks the gate. Nothing for a missing or empty
     * link. */
    void pressBtnLink(int num);

    /** Loads started again after image errors so far. */
    [[nodiscard]] int restarts() const { return restarts_; }
    /** The largest size image n (1 to 31) is kept at; set at start from the places on the panel. */
    [[nodiscard]] tw::ImageSize pictureBox(int n) const;

  private:
    tw::Routine OnCheckUpdate();
    tw::Routine OnStart();
    void OnDoneDownloadJson(tw::Json document);
    tw::Routine btn(int num, int numUI);
    tw::Routine restartLoad();
    void OnGoToLink(const tw::Value& data);

    /** The text of key `type` in the top-level object `name`; nullopt when either is missing. */
    [[nodiscard]] std::optional<std::string> getItem(std::string_view name, std::string_view type) const;
    /** Takes a document's text when it parses and has a stamp: JsonString, jsonVersion. */
    std::optional<tw::Json> readDocument(const std::string& text);
    void imageError(int numUI, const std::string& error, const std::string& address);
    void putImagesOn();
    /** Where image n goes on the panel; nullptr for none. */
    [[nodiscard]] tw::UIImage* placeOf(int n) const;
    void sizePictureBoxes();
    [[nodiscard]] tw::ImageLimits limitsFor(int n) const;

    int restarts_ = 0;
    std::array<tw::ImageSize, kSlots> boxes_{};
};

}  // namespace tapwise
