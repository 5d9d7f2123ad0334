#include "engine/storage/records.hpp"

#include <bit>
#include <fstream>
#include <map>
#include <set>
#include <system_error>
#include <variant>

#include "engine/core/log.hpp"
#include "engine/storage/atomic_file.hpp"
#include "engine/storage/file_reader.hpp"

namespace tw::records {
namespace fs = std::filesystem;

namespace {

// ---- the record format's numbers (record types, member types, primitive types)

enum Record : uint8_t {
    // These values are the bytes in the file, so they must not be renumbered. A record type that
    // has no case in the Reader's switch at that point ends the scan with an error.
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
};

enum BinaryType : uint8_t {
    kPrimitive = 0,
    kString = 1,
    kSystemClass = 3,
    kClass = 4,
};

enum Primitive : uint8_t {
    kInt32 = 8,
    kSingle = 11,
};

constexpr uint8_t kArraySingle = 0;  // one dimension, lower bound 0
constexpr int32_t kRootId = 1;
constexpr size_t kRootIdAt = 1;  // the header's root id follows its record type
constexpr int32_t kLibraryId = 2;

// ---- the three shapes

constexpr std::string_view kStickerData = "StickerData";
constexpr std::string_view kSticker = "Sticker";
constexpr std::string_view kStickerArray = "Sticker[]";
constexpr std::string_view kPlayerData = "PlayerData";
// The element's library name stands between prefix and suffix, so the list's class name changes
// with the library; listName() cuts it out again to compare it.
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[Sticker, ";
constexpr std::string_view kListSuffix = "]]";

/**
 * A string from the file as a reason shows it: printable ASCII only (any other
 * byte as '?') and cut after 48 characters, so a hostile name cannot break or
 * flood the one log line a refused file gets.
 */
std::string shown(std::string_view s) {
    constexpr size_t kMost = 48;
    std::string out = "\"";
    for (size_t i = 0; i < s.size() && i < kMost; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    if (s.size() > kMost) out += "...";
    return out + "\"";
}

/** The list's class name names the library of its element class. */
std::string listClassName(std::string_view library) {
    return std::string(kListPrefix) + std::string(library) + std::string(kListSuffix);
}

enum class Kind { StickerData, List, Sticker, PlayerData };

/** One member of a shape: its name, its member type and what that type needs beside it. */
struct Member {
    std::string_view name;
    BinaryType type;
    Primitive primitive = kInt32;  // for kPrimitive
    std::string_view className{};  // for kClass ("Sticker[]"); kSystemClass is always the list
};

// These tables fix the order of names and types for Writer::shape and Reader::classWithTypes. The
// values themselves are written by hand in encode and read by hand in Reader::values, so a changed
// row needs the same change in both; otherwise values land in the wrong members or the scan loses
// its place.
constexpr Member kStickerDataMembers[] = {{"stickerList", kSystemClass}};
constexpr Member kListMembers[] = {{"_items", kClass, kInt32, kStickerArray},
                                   {"_size", kPrimitive, kInt32},
                                   {"_version", kPrimitive, kInt32}};
constexpr Member kStickerMembers[] = {{"stickerNumber", kPrimitive, kInt32},
                                      {"locationX", kPrimitive, kSingle},
                                      {"locationY", kPrimitive, kSingle},
                                      {"locationZ", kPrimitive, kSingle},
                                      {"name", kString}};
constexpr Member kPlayerDataMembers[] = {{"health", kPrimitive, kSingle}, {"level", kPrimitive, kInt32}};

std::span<const Member> membersOf(Kind k) {
    switch (k) {
        case Kind::StickerData:
            return kStickerDataMembers;
        case Kind::List:
            return kListMembers;
        case Kind::Sticker:
            return kStickerMembers;
        case Kind::PlayerData:
            return kPlayerDataMembers;
    }
    return {};
}

// ---- writing

class Writer {
  public:
    Bytes out;
    /** Sticker's library and the id its library record has (the list's class name names it too). */
    std::string_view stickerLibrary = kLibraryName;
    int32_t stickerLibraryId = kLibraryId;

    void u8(uint8_t v) { out.push_back(v); }
    void i32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        const unsigned char bytes[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                        static_cast<unsigned char>(u >> 16),
                                        static_cast<unsigned char>(u >> 24)};
        out.insert(out.end(), bytes, bytes + 4);
    }
    void f32(float v) { i32(std::bit_cast<int32_t>(v)); }
    /** A length-prefixed string: the byte count in 7-bit groups, low group first, then the UTF-8 bytes. */
    void str(std::string_view s) {
        auto n = static_cast<uint32_t>(s.size());
        do {
            auto group = static_cast<uint8_t>(n & 0x7f);
            n >>= 7;
            if (n) group |= 0x80;
            out.push_back(group);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    }

    void header() {
        u8(kHeader);
        i32(kRootId);
        i32(-1);  // header id: no remoting headers
        i32(1);   // major version
        i32(0);   // minor version
    }
    void library(int32_t id, std::string_view name) {
        u8(kBinaryLibrary);
        i32(id);
        str(name);
    }
    /** Class info and member type info of a shape (the record type and object id already written). */
    void shape(std::string_view className, Kind kind) {
        const auto members = membersOf(kind);
        str(className);
        i32(static_cast<int32_t>(members.size()));
        for (const Member& m : members) str(m.name);
        for (const Member& m : members) u8(m.type);
        for (const Member& m : members) {
            switch (m.type) {
                case kPrimitive:
                    u8(m.primitive);
                    break;
                case kSystemClass:
                    str(listClassName(stickerLibrary));
                    break;
                case kClass:
                    str(m.className);
                    i32(stickerLibraryId);
                    break;
                default:
                    break;
            }
        }
    }
    void ref(int32_t id) {
        u8(kMemberReference);
        i32(id);
    }
};

// ---- reading

/** A reference to another record (0: a null reference). */
using Ref = int32_t;

// Each reference keeps the offset it was read at, so a fault found when it is
// resolved still names the place in the file.
struct RootObject {
    Ref list;  // 0: a null list
    size_t listAt;
};
struct ListObject {
    Ref items;
    int32_t size;
    size_t itemsAt, sizeAt;
};
/** An array of Sticker as its records gave it: its length and the elements that are not null. */
struct ArrayObject {
    struct Element {
        int32_t index;
        Ref ref;
        uint32_t at;  // files are far smaller than 4 GiB
    };
    int32_t length = 0;
    std::vector<Element> elements;  // in index order
};
struct StickerObject {
    Sticker value;  // every member but the name
    Ref name;
    size_t nameAt;
};
struct StringObject {
    std::string value;
};
struct PlayerObject {
    PlayerData value;
};
using Object = std::variant<RootObject, ListObject, ArrayObject, StickerObject, StringObject, PlayerObject>;

enum class FileKind { Stickers, Player };

/**
 * One pass over the records, in file order: every record's layout, names and
 * types are checked as it is read, and the objects are kept by id. References
 * are only resolved after the end record, so a record may refer to one that
 * comes later; resolution then checks that each reference names a record of
 * the kind its member needs. Those kinds form a fixed chain (StickerData ->
 * list -> array -> Sticker -> string, or PlayerData alone), so a graph that
 * passes the checks cannot hold a cycle.
 */
class Reader {
  public:
    // Keeps a view of the bytes, not a copy, so the caller's buffer must outlive the reader.
    // Position and collected ids are not reset anywhere: one Reader serves one scan.
    Reader(std::span<const unsigned char> in, FileKind kind) : in_(in), kind_(kind) {}

    /** Reads to the end record; false with error() set on the first fault. */
    bool scan() {
        if (in_.size() > kMaxFileBytes)
            return fail(0, "larger than " + std::to_string(kMaxFileBytes) + " bytes");
        if (!header()) return false;
        for (;;) {
            uint8_t type = 0;
            const size_t at = pos_;
            if (!nextRecord(type)) return false;
            switch (type) {
                case kMessageEnd:
                    if (pos_ != in_.size())
                        return fail(pos_,
                                    std::to_string(in_.size() - pos_) + " byte(s) after the end record");
                    return true;
                case kClassWithMembersAndTypes:
                case kSystemClassWithMembersAndTypes:
                    if (!classWithTypes(type == kSystemClassWithMembersAndTypes, at)) return false;
                    break;
                case kClassWithId:
                    if (!classWithId()) return false;
                    break;
                case kBinaryArray:
                    if (!array(at)) return false;
                    break;
                case kBinaryObjectString: {
                    Ref id = 0;
                    if (!string(id)) return false;
                    break;
                }
                default:
                    return fail(at, "record type " + std::to_string(type) + " has no place here");
            }
        }
    }

    [[nodiscard]] const std::string& error() const { return error_; }

    /**
     * After scan(): the sticker file's placements, or false. A null list is
     * an empty one; null elements inside _size are left out and counted.
     */
    bool resolve(StickerData& out) {
        const auto* root = get<RootObject>(rootId_, "the root", kRootIdAt);
        if (!root) return false;
        out.stickerList.clear();
        nullsSkipped_ = 0;
        if (root->list == 0) return true;
        const auto* list = get<ListObject>(root->list, "stickerList", root->listAt);
        if (!list) return false;
        const auto* items = get<ArrayObject>(list->items, "_items", list->itemsAt);
        if (!items) return false;
        if (list->size < 0 || list->size > items->length)
            return fail(list->sizeAt, "_size " + std::to_string(list->size) + " is outside its array of " +
                                          std::to_string(items->length));
        if (list->size > kMaxArrayLength)
            return fail(list->sizeAt, "_size " + std::to_string(list->size) + " is more than " +
                                          std::to_string(kMaxArrayLength));
        if (!items->elements.empty() && items->elements.back().index >= list->size)
            return fail(items->elements.back().at, "_items holds an element past _size");
        out.stickerList.reserve(items->elements.size());
        for (const auto& element : items->elements) {
            const auto* s = get<StickerObject>(element.ref, "a list element", element.at);
            if (!s) return false;
            Sticker sticker = s->value;
            if (s->name != 0) {
                const auto* name = get<StringObject>(s->name, "name", s->nameAt);
                if (!name) return false;
                sticker.name = name->value;
            }
            out.stickerList.push_back(std::move(sticker));
        }
        nullsSkipped_ = list->size - static_cast<int32_t>(items->elements.size());
        return true;
    }

    /** After scan(): the player record, or false. */
    bool resolve(PlayerData& out) {
        const auto* root = get<PlayerObject>(rootId_, "the root", kRootIdAt);
        if (!root) return false;
        out = root->value;
        return true;
    }

    /** After resolve(): the library names the file gave its classes. */
    [[nodiscard]] Libraries libraries() const {
        Libraries l;
        if (recordsLibrary_) l.records = *recordsLibrary_;
        if (stickerLibrary_) l.sticker = *stickerLibrary_;
        return l;
    }
    /** After resolve(StickerData&): null elements inside _size that were left out. */
    [[nodiscard]] int32_t nullsSkipped() const { return nullsSkipped_; }

  private:
    bool fail(size_t at, std::string what) {
        if (error_.empty()) error_ = "offset " + std::to_string(at) + ": " + std::move(what);
        return false;
    }
    bool need(size_t n) {
        if (in_.size() - pos_ < n) return fail(pos_, "ends in the middle of a record");
        return true;
    }
    bool u8(uint8_t& v) {
        if (!need(1)) return false;
        v = in_[pos_++];
        return true;
    }
    bool i32(int32_t& v) {
        if (!need(4)) return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in_[pos_ + i]) << (8 * i);
        pos_ += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool f32(float& v) {
        int32_t bits = 0;
        if (!i32(bits)) return false;
        v = std::bit_cast<float>(bits);
        return true;
    }
    /** A length-prefixed string: at most five 7-bit groups, at most kMaxStringBytes of valid UTF-8. */
    bool str(std::string& s) {
        const size_t at = pos_;
        uint32_t length = 0;
        for (int group = 0;; ++group) {
            uint8_t b = 0;
            if (!u8(b)) return false;
            if (group == 4 && b > 0x07) return fail(at, "string length does not fit 31 bits");
            length |= static_cast<uint32_t>(b & 0x7f) << (7 * group);
            if (!(b & 0x80)) break;
            if (group == 4) return fail(at, "string length runs past five bytes");
        }
        if (length > kMaxStringBytes)
            return fail(at, "string of " + std::to_string(length) + " bytes is longer than " +
                                std::to_string(kMaxStringBytes));
        if (!need(length)) return false;
        s.assign(reinterpret_cast<const char*>(in_.data() + pos_), length);
        if (!validUtf8(s)) return fail(pos_, "string is not valid UTF-8");
        pos_ += length;
        return true;
    }
    /** Reads a string and compares it with what the shape needs there. */
    bool expect(std::string_view wanted, std::string_view what) {
        const size_t at = pos_;
        std::string s;
        if (!str(s)) return false;
        if (s != wanted) return fail(at, std::string(what) + " is " + shown(s) + ", not " + shown(wanted));
        return true;
    }
    bool expectByte(uint8_t wanted, std::string_view what) {
        const size_t at = pos_;
        uint8_t b = 0;
        if (!u8(b)) return false;
        if (b != wanted)
            return fail(at,
                        std::string(what) + " is " + std::to_string(b) + ", not " + std::to_string(wanted));
        return true;
    }

    bool header() {
        if (!expectByte(kHeader, "the first record type")) return false;
        int32_t headerId = 0, major = 0, minor = 0;
        const size_t at = pos_;
        if (!i32(rootId_) || !i32(headerId) || !i32(major) || !i32(minor)) return false;
        if (rootId_ <= 0) return fail(at, "root id " + std::to_string(rootId_) + " is not positive");
        // at is where the root id starts; the major version comes after two 4-byte fields, hence
        // at + 8 in the report.
        if (major != 1 || minor != 0)
            return fail(at + 8, "format version " + std::to_string(major) + "." + std::to_string(minor));
        return true;
    }

    /** Claims an id for a record; ids are positive and each is used once. */
    bool claim(Ref id, size_t at) {
        // Id 0 is kept free because the code uses it for a null reference. Libraries and objects
        // share one set, so a library with id 2 bars an object with id 2.
        if (id <= 0) return fail(at, "id " + std::to_string(id) + " is not positive");
        if (!ids_.insert(id).second) return fail(at, "id " + std::to_string(id) + " is used twice");
        return true;
    }

    /** The type of the next record, after reading any library records in front of it. */
    bool nextRecord(uint8_t& type) {
        for (;;) {
            const size_t at = pos_;
            if (!u8(type)) return false;
            // Library records are taken in wherever a record type is expected, even between two
            // members or array elements, so callers do not have to handle this type.
            if (type != kBinaryLibrary) return true;
            Ref id = 0;
            if (!i32(id) || !claim(id, at + 1)) return false;
            std::string name;
            if (!str(name)) return false;
            libraries_[id] = std::move(name);
        }
    }

    /**
     * A class record refers to a library by id, which must be defined
     * before. Each class has one library in a file: StickerData or
     * PlayerData the records library, and Sticker its own (which may be
     * another), named alike by every Sticker record, the array of Sticker,
     * the list's member type and the list's class name.
     */
    enum class Role { Records, Sticker };
    bool useLibrary(Ref id, size_t at, Role role) {
        auto it = libraries_.find(id);
        if (it == libraries_.end())
            return fail(at, "library " + std::to_string(id) + " is not defined before");
        return useLibraryName(it->second, at, role);
    }
    bool useLibraryName(const std::string& name, size_t at, Role role) {
        auto& kept = role == Role::Records ? recordsLibrary_ : stickerLibrary_;
        if (!kept) {
            kept = name;
            return true;
        }
        if (*kept != name)
            return fail(at, std::string(role == Role::Records ? "the root class" : "Sticker") +
                                " is named with classes from two libraries");
        return true;
    }
    /** A list class name: the one shape, with the library of its elements. */
    bool listName(const std::string& name, size_t at) {
        if (name.size() < kListPrefix.size() + kListSuffix.size() || !name.starts_with(kListPrefix) ||
            !name.ends_with(kListSuffix))
            return fail(at, "class " + shown(name) + " is not a list of Sticker");
        const std::string library =
            name.substr(kListPrefix.size(), name.size() - kListPrefix.size() - kListSuffix.size());
        return useLibraryName(library, at, Role::Sticker);
    }

    /** ClassWithMembersAndTypes or SystemClassWithMembersAndTypes: check the shape, then its values. */
    bool classWithTypes(bool system, size_t recordAt) {
        Ref id = 0;
        if (!i32(id) || !claim(id, recordAt + 1)) return false;
        const size_t nameAt = pos_;
        std::string name;
        if (!str(name)) return false;
        Kind kind{};
        if (system) {
            if (kind_ != FileKind::Stickers)
                return fail(nameAt, "class " + shown(name) + " has no place here");
            if (!listName(name, nameAt)) return false;
            kind = Kind::List;
        } else if (kind_ == FileKind::Stickers && name == kStickerData) {
            kind = Kind::StickerData;
        } else if (kind_ == FileKind::Stickers && name == kSticker) {
            kind = Kind::Sticker;
        } else if (kind_ == FileKind::Player && name == kPlayerData) {
            kind = Kind::PlayerData;
        } else {
            return fail(nameAt, "class " + shown(name) + " has no place here");
        }

        const auto members = membersOf(kind);
        int32_t count = 0;
        const size_t countAt = pos_;
        if (!i32(count)) return false;
        if (count != static_cast<int32_t>(members.size()))
            return fail(countAt, std::string(name) + " has " + std::to_string(count) + " members, not " +
                                     std::to_string(members.size()));
        for (const Member& m : members)
            if (!expect(m.name, "a member name of " + name)) return false;
        for (const Member& m : members)
            if (!expectByte(m.type, "the member type of " + std::string(m.name))) return false;
        for (const Member& m : members) {
            const size_t at = pos_;
            switch (m.type) {
                case kPrimitive:
                    if (!expectByte(m.primitive, "the primitive type of " + std::string(m.name)))
                        return false;
                    break;
                case kSystemClass: {
                    std::string listClass;
                    if (!str(listClass) || !listName(listClass, at)) return false;
                    break;
                }
                case kClass: {
                    Ref library = 0;
                    if (!expect(m.className, "the class of " + std::string(m.name))) return false;
                    const size_t libraryAt = pos_;
                    if (!i32(library) || !useLibrary(library, libraryAt, Role::Sticker)) return false;
                    break;
                }
                default:
                    break;
            }
        }
        if (!system) {
            Ref library = 0;
            const size_t at = pos_;
            const Role role = kind == Kind::Sticker ? Role::Sticker : Role::Records;
            if (!i32(library) || !useLibrary(library, at, role)) return false;
        }
        classes_[id] = kind;
        return values(kind, id);
    }

    /** ClassWithId: another object of a class whose shape an earlier record gave. */
    bool classWithId() {
        Ref id = 0, metadata = 0;
        const size_t at = pos_;
        if (!i32(id) || !claim(id, at) || !i32(metadata)) return false;
        // metadata is the id of the object whose record carried the shape. In encode's output the
        // second sticker is id 6 with metadata 5. Objects read here are not added to classes_, so
        // metadata 6 would be refused.
        auto it = classes_.find(metadata);
        if (it == classes_.end())
            return fail(at + 4, "class of record " + std::to_string(metadata) + " is not defined before");
        return values(it->second, id);
    }

    /** The member values of one object of `kind`, in the shape's order. */
    bool values(Kind kind, Ref id) {
        switch (kind) {
            case Kind::StickerData: {
                RootObject o{};
                o.listAt = pos_;
                if (!reference(o.list, "stickerList", true)) return false;
                objects_[id] = o;
                return true;
            }
            case Kind::List: {
                ListObject o{};
                int32_t version = 0;
                o.itemsAt = pos_;
                if (!reference(o.items, "_items")) return false;
                o.sizeAt = pos_;
                if (!i32(o.size) || !i32(version)) return false;
                objects_[id] = o;
                return true;
            }
            case Kind::Sticker: {
                StickerObject o{};
                if (!i32(o.value.stickerNumber) || !f32(o.value.locationX) || !f32(o.value.locationY) ||
                    !f32(o.value.locationZ))
                    return false;
                o.nameAt = pos_;
                if (!stringMember(o.name)) return false;
                objects_[id] = std::move(o);
                return true;
            }
            case Kind::PlayerData: {
                PlayerObject o{};
                if (!f32(o.value.health) || !i32(o.value.level)) return false;
                objects_[id] = o;
                return true;
            }
        }
        return false;
    }

    /** A member holding an object: a reference to it (never the object inline), or null (to = 0) if allowed.
     */
    bool reference(Ref& to, std::string_view member, bool nullable = false) {
        uint8_t type = 0;
        const size_t at = pos_;
        if (!nextRecord(type)) return false;
        if (nullable && type == kObjectNull) {
            to = 0;
            return true;
        }
        if (type != kMemberReference)
            return fail(at, "record type " + std::to_string(type) + " where " + std::string(member) +
                                " needs a reference");
        return refId(to);
    }
    bool refId(Ref& to) {
        const size_t at = pos_;
        if (!i32(to)) return false;
        if (to <= 0) return fail(at, "reference to id " + std::to_string(to));
        return true;
    }
    /** The name member: a string inline, a reference to one, or null (to = 0). */
    bool stringMember(Ref& to) {
        uint8_t type = 0;
        const size_t at = pos_;
        if (!nextRecord(type)) return false;
        switch (type) {
            case kBinaryObjectString:
                return string(to);
            case kMemberReference:
                return refId(to);
            case kObjectNull:
                to = 0;
                return true;
            default:
                return fail(at, "record type " + std::to_string(type) + " where name needs a string");
        }
    }
    /** BinaryObjectString after its record type: id and value. */
    bool string(Ref& id) {
        const size_t at = pos_;
        if (!i32(id) || !claim(id, at)) return false;
        StringObject o;
        if (!str(o.value)) return false;
        objects_[id] = std::move(o);
        return true;
    }

    /**
     * BinaryArray: the one shape (single, rank 1, of Sticker), then its
     * elements: references and nulls. Only the references are kept, so a long
     * run of nulls (a list's spare capacity) costs its few bytes and no more.
     */
    bool array(size_t recordAt) {
        if (kind_ != FileKind::Stickers) return fail(recordAt, "an array has no place here");
        Ref id = 0;
        if (!i32(id) || !claim(id, recordAt + 1)) return false;
        if (!expectByte(kArraySingle, "the array kind")) return false;
        int32_t rank = 0, length = 0;
        const size_t rankAt = pos_;
        if (!i32(rank)) return false;
        if (rank != 1) return fail(rankAt, "array of rank " + std::to_string(rank));
        const size_t lengthAt = pos_;
        if (!i32(length)) return false;
        if (length < 0 || length > kMaxArrayCapacity)
            return fail(lengthAt, "array length " + std::to_string(length) + " is outside 0.." +
                                      std::to_string(kMaxArrayCapacity));
        if (!expectByte(kClass, "the array's element type")) return false;
        if (!expect(kSticker, "the array's element class")) return false;
        Ref library = 0;
        const size_t libraryAt = pos_;
        if (!i32(library) || !useLibrary(library, libraryAt, Role::Sticker)) return false;

        ArrayObject o;
        o.length = length;
        // Nothing is reserved for the length: a file may hold many arrays, each a few bytes
        // long however long it says it is, and only the references it holds take memory.
        const auto total = static_cast<size_t>(length);
        size_t filled = 0;
        while (filled < total) {
            uint8_t type = 0;
            const size_t at = pos_;
            if (!nextRecord(type)) return false;
            const size_t left = total - filled;
            size_t nulls = 0;
            switch (type) {
                case kMemberReference: {
                    Ref to = 0;
                    if (!refId(to)) return false;
                    if (o.elements.size() == static_cast<size_t>(kMaxArrayLength))
                        return fail(at, "more than " + std::to_string(kMaxArrayLength) +
                                            " elements of an array are not null");
                    o.elements.push_back({static_cast<int32_t>(filled), to, static_cast<uint32_t>(at)});
                    ++filled;
                    continue;
                }
                case kObjectNull:
                    nulls = 1;
                    break;
                case kObjectNullMultiple256: {
                    uint8_t n = 0;
                    if (!u8(n)) return false;
                    nulls = n;
                    break;
                }
                case kObjectNullMultiple: {
                    int32_t n = 0;
                    if (!i32(n)) return false;
                    if (n < 0) return fail(at, "negative count of nulls");
                    nulls = static_cast<size_t>(n);
                    break;
                }
                default:
                    return fail(at, "record type " + std::to_string(type) + " in an array of Sticker");
            }
            if (nulls == 0 || nulls > left)
                return fail(at, std::to_string(nulls) + " nulls where " + std::to_string(left) +
                                    " elements are left");
            filled += nulls;
        }
        objects_[id] = std::move(o);
        return true;
    }

    /** The object behind a reference, if it is of the kind T; otherwise false with the reason. */
    template <class T>
    const T* get(Ref id, std::string_view what, size_t at) {
        auto it = objects_.find(id);
        if (it == objects_.end()) {
            fail(at, std::string(what) + " refers to id " + std::to_string(id) + ", which no record has");
            return nullptr;
        }
        const T* o = std::get_if<T>(&it->second);
        if (!o)
            fail(at,
                 std::string(what) + " refers to id " + std::to_string(id) + ", a record of another kind");
        return o;
    }

    std::span<const unsigned char> in_;
    FileKind kind_;
    size_t pos_ = 0;
    std::string error_;
    Ref rootId_ = 0;
    // Ordered maps: ids come from the file, and no choice of ids may make a lookup slow.
    std::set<Ref> ids_;
    std::map<Ref, std::string> libraries_;
    std::optional<std::string> recordsLibrary_, stickerLibrary_;
    int32_t nullsSkipped_ = 0;
    std::map<Ref, Kind> classes_;
    std::map<Ref, Object> objects_;
};

template <class T>
Decoded<T> decode(std::span<const unsigned char> bytes, FileKind kind) {
    Decoded<T> result;
    Reader reader(bytes, kind);
    T value{};
    if (reader.scan() && reader.resolve(value)) {
        result.value = std::move(value);
        result.libraries = reader.libraries();
        result.nullsSkipped = reader.nullsSkipped();
    } else {
        result.error = reader.error();
    }
    return result;
}

/** The whole file, at most `cap` bytes; Missing when there is none, Broken when larger or unreadable. */
FileStatus readCapped(const fs::path& file, size_t cap, Bytes& out, std::string& error) {
    tw::FileRead read = tw::readOwnFile(file, cap);
    if (read.refusal == tw::ReadRefusal::Missing) return FileStatus::Missing;
    if (!read) {
        tw::warnRefused("Record file", file, read, "it is not used");
        error = std::move(read.reason);
        return FileStatus::Broken;
    }
    out.assign(read.bytes.begin(), read.bytes.end());
    return FileStatus::Ok;
}

template <class T>
FileRead<T> readFile(const fs::path& file, FileKind kind) {
    FileRead<T> result;
    Bytes bytes;
    result.status = readCapped(file, kMaxFileBytes, bytes, result.error);
    if (result.status != FileStatus::Ok) return result;
    auto decoded = decode<T>(bytes, kind);
    if (!decoded) {
        result.status = FileStatus::Broken;
        result.error = std::move(decoded.error);
        return result;
    }
    result.value = std::move(*decoded.value);
    result.libraries = std::move(decoded.libraries);
    result.nullsSkipped = decoded.nullsSkipped;
    // The program that wrote the file may keep null in its list; there is nothing to place for them.
    if (result.nullsSkipped > 0)
        log(escapeForLog(file.string()) + ": " + std::to_string(result.nullsSkipped) +
            " null element(s) of stickerList skipped");
    return result;
}

/** Why `libraries` cannot be written so that they read back, or empty. */
std::string unwritable(const Libraries& libraries, bool stickers) {
    for (const std::string* name : {&libraries.records, &libraries.sticker}) {
        if (!stickers && name == &libraries.sticker) continue;
        if (name->size() > kMaxStringBytes || !validUtf8(*name))
            return "a library name is longer than " + std::to_string(kMaxStringBytes) +
                   " bytes or not valid UTF-8";
    }
    if (stickers && listClassName(libraries.sticker).size() > kMaxStringBytes)
        return "the list's class name would be longer than " + std::to_string(kMaxStringBytes) + " bytes";
    return {};
}

bool writeBytes(const fs::path& file, const Bytes& bytes, std::string* why) {
    if (writeFileAtomically(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) return true;
    if (why) *why = "could not write " + file.string();
    return false;
}

}  // namespace

// Decodes each character and checks its value, because the bit patterns of the bytes alone are not
// enough. For c3 a9 the lead byte gives length 2 and cp 3, and the next byte makes (3 << 6) | 0x29
// = 0xe9. Reader::str and encode both use this test, so a name that encode accepts is not refused
// for its bytes on reading.
bool validUtf8(std::string_view text) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t cp = 0;
        if ((c & 0xe0) == 0xc0) {
            length = 2;
            cp = c & 0x1fu;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3;
            cp = c & 0x0fu;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4;
            cp = c & 0x07u;
        } else {
            return false;
        }
        if (n - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3fu);
        }
        // Each length has a smallest value it is needed for: c0 af would decode to 0x2f, which one
        // byte can hold, and is refused. So are surrogates such as ed a0 80 (0xd800) and values
        // past the last code point such as f4 90 80 80 (0x110000).
        const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (cp < smallest || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += length;
    }
    return true;
}

std::optional<Bytes> encode(const StickerData& data, std::string* why) {
    return encode(data, Libraries{}, why);
}

std::optional<Bytes> encode(const StickerData& data, const Libraries& libraries, std::string* why) {
    auto refuse = [why](std::string reason) -> std::optional<Bytes> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (auto reason = unwritable(libraries, true); !reason.empty()) return refuse(std::move(reason));
    const auto& list = data.stickerList;
    if (list.size() > static_cast<size_t>(kMaxArrayLength))
        return refuse(std::to_string(list.size()) + " stickers are more than " +
                      std::to_string(kMaxArrayLength));
    for (const Sticker& s : list)
        if (s.name && (s.name->size() > kMaxStringBytes || !validUtf8(*s.name)))
            return refuse("a sticker name is longer than " + std::to_string(kMaxStringBytes) +
                          " bytes or not valid UTF-8");

    const auto count = static_cast<int32_t>(list.size());
    // Ids in the order the platform's serializer gives them: Sticker's own library, when it has
    // one, is defined between StickerData and the list, the first record that refers to it by id.
    const bool twoLibraries = libraries.sticker != libraries.records;
    constexpr int32_t kListId = 3;
    const int32_t stickerLibraryId = twoLibraries ? kListId + 1 : kLibraryId;
    const int32_t arrayId = (twoLibraries ? stickerLibraryId : kListId) + 1;
    const int32_t firstStickerId = arrayId + 1;
    Writer w;
    // About what the records take without their names: the output grows once or twice, not ten times.
    w.out.reserve(1024 + list.size() * 40);
    w.stickerLibrary = libraries.sticker;
    w.stickerLibraryId = stickerLibraryId;
    w.header();
    w.library(kLibraryId, libraries.records);

    w.u8(kClassWithMembersAndTypes);
    w.i32(kRootId);
    w.shape(kStickerData, Kind::StickerData);
    w.i32(kLibraryId);
    w.ref(kListId);
    if (twoLibraries) w.library(stickerLibraryId, libraries.sticker);

    // The list as the platform's generic list keeps it: its backing array, the count, a change count.
    w.u8(kSystemClassWithMembersAndTypes);
    w.i32(kListId);
    w.shape(listClassName(libraries.sticker), Kind::List);
    w.ref(arrayId);
    w.i32(count);
    w.i32(count);

    w.u8(kBinaryArray);
    w.i32(arrayId);
    w.u8(kArraySingle);
    w.i32(1);
    w.i32(count);
    w.u8(kClass);
    w.str(kSticker);
    w.i32(stickerLibraryId);
    for (int32_t i = 0; i < count; ++i) w.ref(firstStickerId + i);

    int32_t nextId = firstStickerId + count;
    std::map<std::string_view, int32_t> written;  // names already in the file, by their string's id
    for (int32_t i = 0; i < count; ++i) {
        const Sticker& s = list[static_cast<size_t>(i)];
        if (i == 0) {
            w.u8(kClassWithMembersAndTypes);
            w.i32(firstStickerId);
            w.shape(kSticker, Kind::Sticker);
            w.i32(stickerLibraryId);
        } else {
            w.u8(kClassWithId);
            w.i32(firstStickerId + i);
            w.i32(firstStickerId);
        }
        w.i32(s.stickerNumber);
        w.f32(s.locationX);
        w.f32(s.locationY);
        w.f32(s.locationZ);
        if (!s.name) {
            w.u8(kObjectNull);
        } else if (auto it = written.find(*s.name); it != written.end()) {
            w.ref(it->second);
        } else {
            w.u8(kBinaryObjectString);
            w.i32(nextId);
            w.str(*s.name);
            written.emplace(*s.name, nextId++);
        }
    }
    w.u8(kMessageEnd);
    if (w.out.size() > kMaxFileBytes)
        return refuse("the sticker file would be larger than " + std::to_string(kMaxFileBytes) + " bytes");
    return std::move(w.out);
}

Bytes encode(const PlayerData& data) {
    return *encode(data, Libraries{});
}

std::optional<Bytes> encode(const PlayerData& data, const Libraries& libraries) {
    if (!unwritable(libraries, false).empty()) return std::nullopt;
    Writer w;
    w.header();
    w.library(kLibraryId, libraries.records);
    w.u8(kClassWithMembersAndTypes);
    w.i32(kRootId);
    w.shape(kPlayerData, Kind::PlayerData);
    w.i32(kLibraryId);
    w.f32(data.health);
    w.i32(data.level);
    w.u8(kMessageEnd);
    return std::move(w.out);
}

Decoded<StickerData> decodeStickerData(std::span<const unsigned char> bytes) {
    return decode<StickerData>(bytes, FileKind::Stickers);
}

Decoded<PlayerData> decodePlayerData(std::span<const unsigned char> bytes) {
    return decode<PlayerData>(bytes, FileKind::Player);
}

FileRead<StickerData> readStickerFile(const fs::path& file) {
    return readFile<StickerData>(file, FileKind::Stickers);
}

FileRead<PlayerData> readPlayerFile(const fs::path& file) {
    return readFile<PlayerData>(file, FileKind::Player);
}

bool writeStickerFile(const fs::path& file, const StickerData& data, const Libraries& libraries,
                      std::string* why) {
    auto bytes = encode(data, libraries, why);
    return bytes && writeBytes(file, *bytes, why);
}

bool writeStickerFile(const fs::path& file, const StickerData& data, std::string* why) {
    return writeStickerFile(file, data, Libraries{}, why);
}

bool writePlayerFile(const fs::path& file, const PlayerData& data, const Libraries& libraries,
                     std::string* why) {
    auto bytes = encode(data, libraries);
    if (!bytes) {
        if (why) *why = unwritable(libraries, false);
        return false;
    }
    return writeBytes(file, *bytes, why);
}

bool writePlayerFile(const fs::path& file, const PlayerData& data, std::string* why) {
    return writePlayerFile(file, data, Libraries{}, why);
}

}  // namespace tw::records
