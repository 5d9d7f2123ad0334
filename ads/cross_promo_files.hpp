#pragma once
// Names the cross-promotion panel reads in its document and writes in the app
// data folder. Free functions so the rules are testable on their own.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tapwise::crosspromo {

/** Images the document names, 1 to kImages; the panel has one slot more, never filled. */
inline constexpr int kImages = 31;
/** The cached copy of the document in the app data folder. */
inline constexpr std::string_view kDocumentFile = "crosspromo.json";
/** The preference that holds the stamp of the cached document (this document's own key). */
inline constexpr std::string_view kVersionKey = "crosspromoversion";
/** The preference that holds the stamp of the last set of pictures that was complete. */
inline constexpr std::string_view kCompleteKey = "crosspromocompleteversion";
/** The preference that holds the stamp of the complete set before that one, whose pictures are kept too. */
inline constexpr std::string_view kPreviousKey = "crosspromopreviousversion";
/** Longest cache file name written; an image whose name would be longer is not cached or shown. */
inline constexpr size_t kMaxFileName = 200;

/**
 * The document key that holds the name of image n (1 to 31): "image1Background",
 * "image2Header", ..., "image7MidTitle", then "image{n}GameBg" for even n from 8
 * and "image{n}app{(n-5)/2}" for odd n from 9 (image 4 is "image4app1").
 * Empty for a number outside 1 to 31.
 */
[[nodiscard]] std::string nameKey(int n);
/** "image{n}DownloadURL": where image n is fetched from. */
[[nodiscard]] std::string downloadKey(int n);
/** "image{n}LinkURLGplay": the store link a link button numbered n opens. */
[[nodiscard]] std::string linkKey(int n);

/**
 * One part of a cache file name, made safe to use as (part of) a single file
 * name: A-Z, a-z, 0-9, '.', '_' and '-' stay as they are, every other byte
 * (a '%' too) becomes '%' and two upper-case hex digits. So ordinary names
 * stay byte for byte, distinct texts stay distinct, and no separator, control
 * character or ".." path step survives.
 */
[[nodiscard]] std::string escapePart(std::string_view part);

/**
 * The cache file of one image: appId + "_" + name + "_v" + stamp + ".png",
 * each of the three parts escaped. nullopt when the result is longer than
 * kMaxFileName bytes.
 */
[[nodiscard]] std::optional<std::string> cacheFileName(std::string_view appId, std::string_view name,
                                                       std::string_view stamp);

/** Whether `name` can be a cached picture's file name (escaped parts, ".png"): what the start-up tidy may
 * touch. */
[[nodiscard]] bool isCacheFileName(std::string_view name);

/**
 * Deletes the cached pictures of `appId` in `folder` that are neither in
 * `keep` (the files of the set on show) nor of `previousStamp` (empty: no
 * earlier set is kept). Says each deletion. Returns the names deleted.
 */
std::vector<std::string> removeOldPictures(const std::filesystem::path& folder, std::string_view appId,
                                           const std::set<std::string>& keep, std::string_view previousStamp);

/**
 * The panel's whole set of `stamp` is there: the stamps of the last two
 * complete sets are noted in the preferences, and the pictures of any older
 * stamp are deleted, so the folder holds at most two sets whatever the
 * server changes. Returns the names deleted.
 */
std::vector<std::string> completeSet(const std::filesystem::path& folder, std::string_view appId,
                                     std::string_view stamp, const std::set<std::string>& files);

}  // namespace tapwise::crosspromo
