#pragma once
// Names the cross-promotion panel reads in its document and writes in the app
// data folder. Free functions so the rules are testable on their own.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tapwise::crosspromo {

/** Images the document names, 1 to kImages; the panel has one slot more, never filled. */
inline constexpr int kImages = 31;
/** The cached copy of the document in the app data folder. */
inline constexpr std::string_view kDocumentFile = "crosspromo.json";
/** The preference that holds the stamp of the cached document (this document's own key). */
inline constexpr std::string_view kVersionKey = "crosspromoversion";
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

}  // namespace tapwise::crosspromo
