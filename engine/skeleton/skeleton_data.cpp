// Skeleton data: JSON parsing, region attachments prepared for drawing, and the parsed-data cache.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <list>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <unordered_map>

#include "engine/json.h"
#include "engine/log.h"
#include "engine/skeleton/skeleton.h"

namespace lumo {
namespace {

// Turns skeleton JSON and a parsed atlas into SkeletonData whose parts refer to one another by
// index, and keeps recently loaded results for sharing. Parser::run fills the result in dependency
// order: bones, slots, skins, then animations, since each stage looks names up in the earlier
// ones. Region attachments get their corner positions and page uvs here, once, so drawing needs no
// atlas lookup for them. Faulty members are logged and then skipped or given a default, so one bad
// entry does not lose the rest. loadSkeletonData ties it together: cache lookup, reading both
// texts, parsing, then storing any result that is not empty.
class Parser {
  public:
    // Both arguments are borrowed, not copied, so the atlas and the text behind where must outlive
    // run().
    Parser(const Atlas& atlas, std::string_view where) : atlas_(atlas), where_(where) {}

    // One Parser serves one run: names_ and pageSize_ fill up during it and are not cleared
    // afterwards.
    std::shared_ptr<SkeletonData> run(std::string_view text);

  private:
    void warn(const std::string& what) const {
        // where_ is a view and need not end in a null character, hence the explicit length.
        logf("skeleton: %s in %.*s", what.c_str(), int(where_.size()), where_.data());
    }
    float num(const Json& o, const char* key, float def, const std::string& ctx) const;
    std::string str(const Json& o, const char* key, const std::string& ctx) const;
    SkeletonColor color(const Json& o, const char* key, const std::string& ctx) const;
    CurveType curve(const Json& key, const std::string& ctx) const;
    int intern(const std::string& name);

    void bones(const Json& j);
    void slots(const Json& j);
    void skins(const Json& j);
    int regionAttachment(const std::string& name, const Json& j, const std::string& ctx);
    void animation(const std::string& name, const Json& j);
    // Key objects of a timeline array, sorted by time (stable), with their times.
    std::vector<std::pair<float, const Json*>> keys(const Json& arr, const std::string& ctx) const;

    const Atlas& atlas_;
    std::string_view where_;
    std::shared_ptr<SkeletonData> d_;
    // Attachment name to its index in d_->attachmentNames; only intern() adds to the two, which
    // keeps them in step.
    std::unordered_map<std::string, int> names_;
    std::vector<std::pair<int, int>> pageSize_;  // per atlas page: size used for uvs
};

// An absent or null member gives def quietly; a wrong type or a non-finite value gives def with a
// log line.
float Parser::num(const Json& o, const char* key, float def, const std::string& ctx) const {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return def;
    if (it->is_number()) {
        double v = it->get<double>();
        if (std::isfinite(v)) return float(v);
    }
    warn(ctx + ": \"" + key + "\" is not a number");
    return def;
}

// An empty result stands for absent, null, wrong type and a truly empty text alike; callers treat
// them all as "not given".
std::string Parser::str(const Json& o, const char* key, const std::string& ctx) const {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    warn(ctx + ": \"" + key + "\" is not a text");
    return {};
}

// Takes 6 or 8 hex digits after an optional '#'. Anything missing or bad yields a default
// SkeletonColor.
SkeletonColor Parser::color(const Json& o, const char* key, const std::string& ctx) const {
    SkeletonColor c;
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return c;
    // A value that is not a string becomes empty text, so it fails the length test below and is
    // logged there.
    std::string s = it->is_string() ? it->get<std::string>() : std::string();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    bool ok = (s.size() == 6 || s.size() == 8) &&
              std::all_of(s.begin(), s.end(), [](char ch) { return std::isxdigit((unsigned char)ch); });
    // Past this check std::stoi cannot throw: each pair it gets lies inside the string and holds
    // two hex digits.
    if (!ok) {
        warn(ctx + ": bad colour");
        return c;
    }
    // For "ff8000", byte(1) reads the characters at 2 and 3, "80", giving 128 / 255, about 0.502;
    // without a fourth pair, alpha is 1.
    auto byte = [&](int i) { return float(std::stoi(s.substr(size_t(i) * 2, 2), nullptr, 16)) / 255.f; };
    c.r = byte(0);
    c.g = byte(1);
    c.b = byte(2);
    c.a = s.size() == 8 ? byte(3) : 1.f;
    return c;
}

// A curve that is neither "linear" nor "stepped" does not drop its key; the key stays and is
// interpolated linearly.
CurveType Parser::curve(const Json& key, const std::string& ctx) const {
    auto it = key.find("curve");
    if (it == key.end() || it->is_null()) return CurveType::Linear;
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        if (s == "linear") return CurveType::Linear;
        if (s == "stepped") return CurveType::Stepped;
    }
    warn(ctx + ": unknown curve, linear used");
    return CurveType::Linear;
}

// Gives each distinct name one index. emplace leaves an existing entry alone, so a repeated name
// gets its first index back; a new one gets the list's size before it is appended. A name may be
// interned even if no skin has an attachment for it.
int Parser::intern(const std::string& name) {
    auto [it, added] = names_.emplace(name, int(d_->attachmentNames.size()));
    if (added) d_->attachmentNames.push_back(name);
    return it->second;
}

std::shared_ptr<SkeletonData> Parser::run(std::string_view text) {
    d_ = std::make_shared<SkeletonData>();
    d_->source = std::string(where_);
    // The default skin goes in first, so index 0 exists even when the JSON has no skins.
    d_->skins.push_back(SkinData{"default", {}});
    Json root = jsonDecode(text, where_);
    if (!root.is_object()) {
        warn("no skeleton (malformed or not an object)");
        return d_;
    }
    for (const AtlasPage& page : atlas_.pages) pageSize_.emplace_back(page.width, page.height);
    // A page without a size: fall back to the extent of its regions so uvs stay within 0..1.
    for (size_t p = 0; p < pageSize_.size(); ++p) {
        if (pageSize_[p].first > 0 && pageSize_[p].second > 0) continue;
        // Starting from 1 keeps the later division valid for a page that has no regions either.
        int w = 1, h = 1;
        for (const AtlasRegion& r : atlas_.regions) {
            if (r.page != int(p)) continue;
            // A rotated region takes up height x width on the page: 24 x 16 at (32, 16) reaches x
            // = 48 and y = 40.
            w = std::max(w, r.x + (r.rotated ? r.height : r.width));
            h = std::max(h, r.y + (r.rotated ? r.width : r.height));
        }
        pageSize_[p] = {w, h};
    }

    // This order matters: slots look up bones, skins look up slots, and animations look up both.
    if (auto it = root.find("bones"); it != root.end()) bones(*it);
    // Slots cannot exist without a bone, so parsing stops here, with the same content emptyData()
    // gives.
    if (d_->bones.empty()) {
        warn("no bones");
        auto empty = std::make_shared<SkeletonData>();
        empty->source = d_->source;
        empty->skins.push_back(SkinData{"default", {}});
        return empty;
    }
    if (auto it = root.find("slots"); it != root.end()) slots(*it);
    // The default skin was made before the slot count was known. It must be sized before skins()
    // runs, which indexes bySlot without a range check.
    for (SkinData& s : d_->skins) s.bySlot.resize(d_->slots.size());
    if (auto it = root.find("skins"); it != root.end()) skins(*it);
    if (auto it = root.find("animations"); it != root.end()) {
        if (!it->is_object()) {
            warn("\"animations\" is not an object");
        } else {
            for (auto& [name, a] : it->items()) animation(name, a);
        }
    }
    return d_;
}

// Parents are searched only among bones already kept, so a parent's index is lower than its
// child's and no cycle can form. One forward pass over the list therefore meets parents first.
// Skipping a bone also drops every bone below it.
void Parser::bones(const Json& j) {
    if (!j.is_array()) {
        warn("\"bones\" is not an array");
        return;
    }
    for (const Json& b : j) {
        if (!b.is_object()) {
            warn("a bone is not an object");
            continue;
        }
        BoneData bd;
        // The name is not known yet, so the log context is just "bone".
        bd.name = str(b, "name", "bone");
        std::string ctx = "bone \"" + bd.name + "\"";
        if (bd.name.empty()) {
            warn("a bone without a name skipped");
            continue;
        }
        if (d_->findBone(bd.name) >= 0) {
            warn(ctx + " listed twice, skipped");
            continue;
        }
        std::string parent = str(b, "parent", ctx);
        if (!parent.empty()) {
            bd.parent = d_->findBone(parent);
            if (bd.parent < 0) {
                warn(ctx + ": parent \"" + parent + "\" is not listed before it, bone skipped");
                continue;
            }
        }
        // A missing or bad number costs only that value: offsets fall back to 0 and scales to 1,
        // and the bone stays.
        bd.x = num(b, "x", 0, ctx);
        bd.y = num(b, "y", 0, ctx);
        bd.rotation = num(b, "rotation", 0, ctx);
        bd.scaleX = num(b, "scaleX", 1, ctx);
        bd.scaleY = num(b, "scaleY", 1, ctx);
        bd.length = num(b, "length", 0, ctx);
        d_->bones.push_back(std::move(bd));
    }
}

// Slots keep their file order, and a slot's index is also its index into each skin's bySlot.
void Parser::slots(const Json& j) {
    if (!j.is_array()) {
        warn("\"slots\" is not an array");
        return;
    }
    for (const Json& s : j) {
        if (!s.is_object()) {
            warn("a slot is not an object");
            continue;
        }
        SlotData sd;
        sd.name = str(s, "name", "slot");
        std::string ctx = "slot \"" + sd.name + "\"";
        if (sd.name.empty()) {
            warn("a slot without a name skipped");
            continue;
        }
        if (d_->findSlot(sd.name) >= 0) {
            warn(ctx + " listed twice, skipped");
            continue;
        }
        std::string bone = str(s, "bone", ctx);
        // A missing "bone" arrives here as empty text and is not found either, because bones
        // without a name are never stored.
        sd.bone = d_->findBone(bone);
        if (sd.bone < 0) {
            warn(ctx + ": unknown bone \"" + bone + "\", slot skipped");
            continue;
        }
        std::string att = str(s, "attachment", ctx);
        // -1 means nothing is attached. Skins are not read yet, so a name without any matching
        // attachment goes through here unnoticed.
        sd.attachment = att.empty() ? -1 : intern(att);
        sd.color = color(s, "color", ctx);
        d_->slots.push_back(std::move(sd));
    }
}

void Parser::skins(const Json& j) {
    if (!j.is_object()) {
        warn("\"skins\" is not an object");
        return;
    }
    for (auto& [skinName, skin] : j.items()) {
        std::string ctx = "skin \"" + skinName + "\"";
        if (!skin.is_object()) {
            warn(ctx + " is not an object");
            continue;
        }
        // A "default" skin in the JSON is found here and fills the entry made by run() instead of
        // adding a second one.
        int index = d_->findSkin(skinName);
        if (index < 0) {
            index = int(d_->skins.size());
            d_->skins.push_back(
                SkinData{skinName, std::vector<std::vector<std::pair<int, int>>>(d_->slots.size())});
        }
        for (auto& [slotName, atts] : skin.items()) {
            // A slot that slots() skipped counts as unknown too, so its attachments are logged and
            // left out.
            int slot = d_->findSlot(slotName);
            if (slot < 0) {
                warn(ctx + ": unknown slot \"" + slotName + "\"");
                continue;
            }
            if (!atts.is_object()) {
                warn(ctx + ", slot \"" + slotName + "\" is not an object");
                continue;
            }
            for (auto& [attName, att] : atts.items()) {
                // Built before the name is interned, so an attachment that fails here adds no name
                // of its own.
                int a = regionAttachment(attName, att, ctx + ", attachment \"" + attName + "\"");
                if (a < 0) continue;
                auto& list = d_->skins[size_t(index)].bySlot[size_t(slot)];
                int id = intern(attName);
                // The pairs are (name index, attachment index), and a slot's list holds at most
                // one pair per name.
                auto same = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.first == id; });
                if (same != list.end()) {
                    same->second = a;
                } else {
                    list.emplace_back(id, a);
                }
            }
        }
    }
}

// Appends to d_->attachments and returns the new index, or -1 if the attachment cannot be used.
// The list only grows, so indices handed out earlier stay valid.
int Parser::regionAttachment(const std::string& name, const Json& j, const std::string& ctx) {
    if (!j.is_object()) {
        warn(ctx + " is not an object");
        return -1;
    }
    std::string regionName = str(j, "region", ctx);
    // The region defaults to the attachment's own name. Naming another one lets a skin swap the
    // image under the same name, as with "hat" drawn from "hat_red", so slots and animation keys
    // need no change.
    if (regionName.empty()) regionName = name;
    const AtlasRegion* r = atlas_.findRegion(regionName);
    if (!r) {
        warn(ctx + ": no region \"" + regionName + "\" in the atlas");
        return -1;
    }
    RegionAttachment ra;
    ra.name = name;
    ra.region = regionName;
    ra.color = color(j, "color", ctx);
    // Without an original size the stripped size is used, as if nothing had been trimmed.
    const float origW = float(r->origWidth > 0 ? r->origWidth : r->width);
    const float origH = float(r->origHeight > 0 ? r->origHeight : r->height);
    // Width and height describe the whole original image, not just the stripped part that the page
    // stores.
    const float w = num(j, "width", origW, ctx), h = num(j, "height", origH, ctx);
    const float x = num(j, "x", 0, ctx), y = num(j, "y", 0, ctx);
    const float rot = num(j, "rotation", 0, ctx) * std::numbers::pi_v<float> / 180.f;
    const float sx = num(j, "scaleX", 1, ctx), sy = num(j, "scaleY", 1, ctx);

    // The stripped image inside the original one (offsets from its left and bottom edges), y up.
    const float ux = origW > 0 ? w / origW : 0, uy = origH > 0 ? h / origH : 0;
    // Example: a 20 x 10 piece, offset (5, 25), of a 40 x 40 image drawn at that size has left =
    // -20 + 5 = -15 and bottom = -20 + 25 = 5, so right = 5 and top = 15.
    const float left = -w / 2 + float(r->offsetX) * ux, bottom = -h / 2 + float(r->offsetY) * uy;
    const float right = left + float(r->width) * ux, top = bottom + float(r->height) * uy;
    // Top-left, top-right, bottom-right, bottom-left: the uvs below must keep this order, or the
    // image is drawn twisted.
    const float local[8] = {left, top, right, top, right, bottom, left, bottom};
    const float cs = std::cos(rot), sn = std::sin(rot);
    for (int i = 0; i < 4; ++i) {
        // Scale, then rotate, then move. Scaling after the rotation would skew the image when sx
        // and sy differ, and moving first would swing x and y around the origin.
        float px = local[i * 2] * sx, py = local[i * 2 + 1] * sy;
        ra.corners[size_t(i) * 2] = cs * px - sn * py + x;
        ra.corners[size_t(i) * 2 + 1] = sn * px + cs * py + y;
    }

    // Page uvs of the image's TL, TR, BR, BL. A rotated region was turned 90 degrees clockwise: its top
    // edge runs down the right side of a height x width rectangle.
    const auto [pw, ph] = (r->page >= 0 && size_t(r->page) < pageSize_.size()) ? pageSize_[size_t(r->page)]
                                                                               : std::pair<int, int>{1, 1};
    const float x0 = float(r->x), y0 = float(r->y);
    float px[4], py[4];
    if (!r->rotated) {
        const float x1 = x0 + float(r->width), y1 = y0 + float(r->height);
        // Page y grows downwards, so y0 is the image's top edge here, while in the corners above
        // the top has the larger y.
        float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        std::copy(xs, xs + 4, px);
        std::copy(ys, ys + 4, py);
    } else {
        // Example: 24 x 16 stored at (32, 16) gives x1 = 48 and y1 = 40, so the corners run (48,
        // 16), (48, 40), (32, 40), (32, 16).
        const float x1 = x0 + float(r->height), y1 = y0 + float(r->width);
        float xs[4] = {x1, x1, x0, x0}, ys[4] = {y0, y1, y1, y0};
        std::copy(xs, xs + 4, px);
        std::copy(ys, ys + 4, py);
    }
    // Neither divisor can be zero: run() replaced page sizes that were not positive, and an
    // invalid page index uses 1 x 1.
    for (int i = 0; i < 4; ++i) {
        ra.uvs[size_t(i) * 2] = px[i] / float(pw);
        ra.uvs[size_t(i) * 2 + 1] = py[i] / float(ph);
    }
    d_->attachments.push_back(std::move(ra));
    return int(d_->attachments.size()) - 1;
}

// The pointers lead into arr, so they hold only while the JSON tree owned by run() is alive and
// unchanged.
std::vector<std::pair<float, const Json*>> Parser::keys(const Json& arr, const std::string& ctx) const {
    std::vector<std::pair<float, const Json*>> out;
    if (!arr.is_array()) {
        warn(ctx + " is not an array");
        return out;
    }
    for (const Json& k : arr) {
        if (!k.is_object()) {
            warn(ctx + ": a key is not an object");
            continue;
        }
        // A missing or bad time counts as 0 and a negative one is raised to 0.
        out.emplace_back(std::max(0.f, num(k, "time", 0, ctx)), &k);
    }
    // Files may list keys in any order: times 1, 2, 0 come out as 0, 1, 2. Keys with equal times
    // keep their file order.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return out;
}

// Each timeline is stored as parallel arrays with one time per key, so every loop below must push
// to all of a timeline's arrays for each key. Unknown bones, slots and timelines are skipped, and
// the animation is still added, even with nothing in it.
void Parser::animation(const std::string& name, const Json& j) {
    std::string ctx = "animation \"" + name + "\"";
    if (!j.is_object()) {
        warn(ctx + " is not an object");
        return;
    }
    Animation anim;
    anim.name = name;
    // Latest key time over all timelines, used as the duration when none is given.
    float last = 0;

    auto bonesIt = j.find("bones");
    if (bonesIt != j.end() && !bonesIt->is_object()) warn(ctx + ": \"bones\" is not an object");
    if (bonesIt != j.end() && bonesIt->is_object()) {
        for (auto& [boneName, tls] : bonesIt->items()) {
            std::string bctx = ctx + ", bone \"" + boneName + "\"";
            int bone = d_->findBone(boneName);
            if (bone < 0) {
                warn(bctx + ": unknown bone, skipped");
                continue;
            }
            if (!tls.is_object()) {
                warn(bctx + " is not an object");
                continue;
            }
            for (auto& [tlName, arr] : tls.items()) {
                BoneTimeline tl;
                tl.bone = bone;
                if (tlName == "rotate") {
                    tl.property = BoneProperty::Rotate;
                } else if (tlName == "translate") {
                    tl.property = BoneProperty::Translate;
                } else if (tlName == "scale") {
                    tl.property = BoneProperty::Scale;
                } else {
                    warn(bctx + ": unknown timeline \"" + tlName + "\"");
                    continue;
                }
                std::string tctx = bctx + " " + tlName;
                // A key that leaves out x or y gets the value that changes nothing: 1 for scale, 0
                // for translation.
                const float def = tl.property == BoneProperty::Scale ? 1.f : 0.f;
                for (auto& [time, k] : keys(arr, tctx)) {
                    tl.times.push_back(time);
                    // Rotation stores one value per key and the others two, so key i of a
                    // translation sits at values[2 * i] and values[2 * i + 1].
                    if (tl.property == BoneProperty::Rotate) {
                        tl.values.push_back(num(*k, "angle", 0, tctx));
                    } else {
                        tl.values.push_back(num(*k, "x", def, tctx));
                        tl.values.push_back(num(*k, "y", def, tctx));
                    }
                    tl.curves.push_back(curve(*k, tctx));
                    last = std::max(last, time);
                }
                // Timelines without keys are dropped, so a stored one has at least one key to
                // read.
                if (!tl.times.empty()) anim.bones.push_back(std::move(tl));
            }
        }
    }

    auto slotsIt = j.find("slots");
    if (slotsIt != j.end() && !slotsIt->is_object()) warn(ctx + ": \"slots\" is not an object");
    if (slotsIt != j.end() && slotsIt->is_object()) {
        for (auto& [slotName, tls] : slotsIt->items()) {
            std::string sctx = ctx + ", slot \"" + slotName + "\"";
            int slot = d_->findSlot(slotName);
            if (slot < 0) {
                warn(sctx + ": unknown slot, skipped");
                continue;
            }
            if (!tls.is_object()) {
                warn(sctx + " is not an object");
                continue;
            }
            for (auto& [tlName, arr] : tls.items()) {
                std::string tctx = sctx + " " + tlName;
                if (tlName == "attachment") {
                    AttachmentTimeline tl;
                    tl.slot = slot;
                    for (auto& [time, k] : keys(arr, tctx)) {
                        tl.times.push_back(time);
                        std::string n = str(*k, "name", tctx);
                        // A null or missing name becomes -1, which hides the attachment from this
                        // key on.
                        tl.names.push_back(n.empty() ? -1 : intern(n));
                        last = std::max(last, time);
                    }
                    if (!tl.times.empty()) anim.attachments.push_back(std::move(tl));
                } else if (tlName == "color") {
                    ColorTimeline tl;
                    tl.slot = slot;
                    for (auto& [time, k] : keys(arr, tctx)) {
                        tl.times.push_back(time);
                        // A key without a usable colour is kept with the default colour, so the
                        // arrays stay aligned.
                        tl.colors.push_back(color(*k, "color", tctx));
                        tl.curves.push_back(curve(*k, tctx));
                        last = std::max(last, time);
                    }
                    if (!tl.times.empty()) anim.colors.push_back(std::move(tl));
                } else {
                    warn(sctx + ": unknown timeline \"" + tlName + "\"");
                }
            }
        }
    }

    anim.duration = last;
    if (auto it = j.find("duration"); it != j.end() && !it->is_null()) {
        // The default of -1 sends a value that is not a number down the same path as a negative
        // one. An explicit 0 is accepted, and a duration may be shorter or longer than the last
        // key's time; a pose with a single key at 0 can last 1 second this way.
        float dur = num(j, "duration", -1, ctx);
        if (dur >= 0) {
            anim.duration = dur;
        } else {
            warn(ctx + ": bad duration, the last key's time used");
        }
    }
    d_->animations.push_back(std::move(anim));
}

// Small most-recently-used cache of parsed data.
struct CacheEntry {
    std::string key;
    // Shared with the callers, so dropping an entry does not free data that is still in use.
    std::shared_ptr<const SkeletonData> data;
};
constexpr size_t kCacheSize = 32;
// The most recently used entry is at the front; lookups and inserts both keep it that way.
std::list<CacheEntry>& cache() {
    static std::list<CacheEntry> c;
    return c;
}

std::shared_ptr<const SkeletonData> emptyData(const std::string& source) {
    auto d = std::make_shared<SkeletonData>();
    d->source = source;
    d->skins.push_back(SkinData{"default", {}});
    return d;
}

}  // namespace

// The parser also calls these lookups on half-built data, where they see only what has been kept
// so far; its checks for duplicates and for parent order rely on that.
int SkeletonData::findBone(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findSkin(std::string_view name) const {
    for (size_t i = 0; i < skins.size(); ++i)
        if (skins[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findAttachmentName(std::string_view name) const {
    for (size_t i = 0; i < attachmentNames.size(); ++i)
        if (attachmentNames[i] == name) return int(i);
    return -1;
}

// The pointer leads into the animations vector, so it is valid only while this data lives and the
// vector is unchanged.
const Animation* SkeletonData::findAnimation(std::string_view name) const {
    for (const Animation& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Parses afresh on each call and does not touch the cache; the temporary Parser lasts until run()
// has returned.
std::shared_ptr<const SkeletonData> SkeletonData::parse(std::string_view json, const Atlas& atlas,
                                                        std::string_view where) {
    return Parser(atlas, where).run(json);
}

std::optional<std::string> readTextFileFromDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file sets the fail state on ss, not on in, so it returns empty text and not
    // nullopt.
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& jsonPath,
                                                     const std::string& atlasPath, const TextLoader& loader) {
    // The newline keeps the two paths apart: without it "ab" + "c" and "a" + "bc" would share a
    // key.
    const std::string key = jsonPath + '\n' + atlasPath;
    auto& c = cache();
    for (auto it = c.begin(); it != c.end(); ++it) {
        if (it->key != key) continue;
        // splice relinks the node without copying it, so the hit becomes the most recent entry and
        // is then at the front.
        c.splice(c.begin(), c, it);
        return c.front().data;
    }
    // An empty loader means reading from disk.
    auto read = [&](const std::string& path) { return loader ? loader(path) : readTextFileFromDisk(path); };
    // The atlas comes first, so if both files are missing only the atlas is logged.
    std::optional<std::string> atlasText = read(atlasPath);
    if (!atlasText) {
        logf("skeleton: cannot read atlas %s", atlasPath.c_str());
        // Read failures are not cached, so the next call tries the files again.
        return emptyData(jsonPath);
    }
    std::optional<std::string> jsonText = read(jsonPath);
    if (!jsonText) {
        logf("skeleton: cannot read %s", jsonPath.c_str());
        return emptyData(jsonPath);
    }
    // The parsed atlas is a temporary that lives to the end of this statement, which covers the
    // whole parse.
    std::shared_ptr<const SkeletonData> data =
        SkeletonData::parse(*jsonText, parseAtlas(*atlasText, atlasPath), jsonPath);
    if (data->empty()) return data;  // logged by the parser; not cached, so a fixed file loads next time
    c.push_front(CacheEntry{key, data});
    // Each call adds at most one entry, so removing one from the back, the least recently used,
    // restores the limit.
    if (c.size() > kCacheSize) c.pop_back();
    return data;
}

// Later loads read and parse their files again; data already handed out stays alive with its
// holders.
void clearSkeletonDataCache() {
    cache().clear();
}

}  // namespace lumo
