// The posed skeleton instance: setup pose, skins, world transforms and the draw output.
#include "engine/skeleton/skeleton.h"

#include <cmath>
#include <numbers>

#include "engine/log.h"

namespace lumo {
namespace {

// Replaces null with data that has no bones or slots but does have a default skin, so data_ is
// never null and skinName() and resolve() can still index skins[0].
std::shared_ptr<const SkeletonData> orEmpty(std::shared_ptr<const SkeletonData> data) {
    if (data) return data;
    auto d = std::make_shared<SkeletonData>();
    d->skins.push_back(SkinData{"default", {}});
    return d;
}

}  // namespace

// bones_ and slots_ run parallel to the data's lists and share their indexes. The pose must be set
// before the world transforms, which are computed from it.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(orEmpty(std::move(data))) {
    bones_.resize(data_->bones.size());
    slots_.resize(data_->slots.size());
    setToSetupPose();
    updateWorldTransform();
}

// Only stores the factors; the bones follow at the next updateWorldTransform().
void Skeleton::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

bool Skeleton::setSkin(std::string_view name) {
    int skin = data_->findSkin(name);
    if (skin < 0) {
        logf("skeleton: no skin \"%.*s\" in %s", int(name.size()), name.data(), data_->source.c_str());
        return false;
    }
    // Must change before the loop, since resolve() reads skin_. The slots keep their name ids and
    // only the pointers are looked up again.
    skin_ = skin;
    for (size_t i = 0; i < slots_.size(); ++i)
        slots_[i].attachment = resolve(int(i), slots_[i].attachmentName);
    return true;
}

const std::string& Skeleton::skinName() const {
    return data_->skins[size_t(skin_)].name;
}

// The pointer returned goes into the shared data, which data_ keeps alive. It is null when neither
// the current skin nor the default one has the name for this slot.
const RegionAttachment* Skeleton::resolve(int slot, int nameId) const {
    if (nameId < 0) return nullptr;
    auto find = [&](const SkinData& skin) -> const RegionAttachment* {
        if (size_t(slot) >= skin.bySlot.size()) return nullptr;
        for (const auto& [id, index] : skin.bySlot[size_t(slot)])
            if (id == nameId) return &data_->attachments[size_t(index)];
        return nullptr;
    };
    if (skin_ != 0)
        if (const RegionAttachment* a = find(data_->skins[size_t(skin_)])) return a;
    return find(data_->skins[0]);
}

void Skeleton::setSlotAttachment(int slot, int nameId) {
    Slot& s = slots_[size_t(slot)];
    // The same id is already resolved for the current skin. setSkin() calls resolve() directly
    // because this early return would keep the old skin's attachment.
    if (s.attachmentName == nameId) return;
    s.attachmentName = nameId;
    s.attachment = resolve(slot, nameId);
}

bool Skeleton::setAttachment(std::string_view slot, std::optional<std::string_view> attachment) {
    int index = data_->findSlot(slot);
    if (index < 0) {
        logf("skeleton: no slot \"%.*s\" in %s", int(slot.size()), slot.data(), data_->source.c_str());
        return false;
    }
    // An unknown attachment name is logged and ends up as -1, which empties the slot; the call
    // still returns true because the slot exists.
    int id = attachment ? data_->findAttachmentName(*attachment) : -1;
    if (attachment && id < 0)
        logf("skeleton: no attachment \"%.*s\" in %s", int(attachment->size()), attachment->data(),
             data_->source.c_str());
    setSlotAttachment(index, id);
    return true;
}

std::optional<std::string> Skeleton::attachmentName(std::string_view slot) const {
    int index = data_->findSlot(slot);
    if (index < 0 || slots_[size_t(index)].attachmentName < 0) return std::nullopt;
    return data_->attachmentNames[size_t(slots_[size_t(index)].attachmentName)];
}

// Restores local values, colours and attachments only; the world transforms stay as they were
// until updateWorldTransform().
void Skeleton::setToSetupPose() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& bd = data_->bones[i];
        Bone& b = bones_[i];
        b.x = bd.x;
        b.y = bd.y;
        b.rotation = bd.rotation;
        b.scaleX = bd.scaleX;
        b.scaleY = bd.scaleY;
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].color = data_->slots[i].color;
        setSlotAttachment(int(i), data_->slots[i].attachment);
    }
}

void Skeleton::updateWorldTransform() {
    constexpr float kRad = std::numbers::pi_v<float> / 180.f;
    // Parents are listed before children, so one forward pass finds each parent's transform
    // already up to date.
    for (size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = bones_[i];
        const float r = b.rotation * kRad;
        const float cs = std::cos(r), sn = std::sin(r);
        // Rotation times scale, as a 2 x 2 matrix. Rotation 90 with scale (2, 1) gives about la 0,
        // lb -1, lc 2, ld 0: the bone's x axis points along the parent's y axis at twice the
        // length.
        const float la = cs * b.scaleX, lb = -sn * b.scaleY, lc = sn * b.scaleX, ld = cs * b.scaleY;
        // For a root bone the root scale stands in for the parent. With scale (1, -1) a root at
        // (10, 20) lands at (10, -20), and its children inherit the flip.
        float pa = scaleX_, pb = 0, pc = 0, pd = scaleY_, px = 0, py = 0;
        if (int parent = data_->bones[i].parent; parent >= 0) {
            const Bone& p = bones_[size_t(parent)];
            pa = p.a, pb = p.b, pc = p.c, pd = p.d, px = p.worldX, py = p.worldY;
        }
        b.a = pa * la + pb * lc;
        b.b = pa * lb + pb * ld;
        b.c = pc * la + pd * lc;
        b.d = pc * lb + pd * ld;
        b.worldX = pa * b.x + pb * b.y + px;
        b.worldY = pc * b.x + pd * b.y + py;
    }
}

void Skeleton::collectQuads(std::vector<SkeletonQuad>& out) const {
    // clear() keeps the capacity, so reusing one vector each frame avoids new allocations once it
    // has grown.
    out.clear();
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        const RegionAttachment* att = s.attachment;
        if (!att) continue;
        SkeletonColor c{s.color.r * att->color.r, s.color.g * att->color.g, s.color.b * att->color.b,
                        s.color.a * att->color.a};
        if (c.a <= 0) continue;
        const Bone& b = bones_[size_t(data_->slots[i].bone)];
        SkeletonQuad& q = out.emplace_back();
        q.color = c;
        for (size_t k = 0; k < 4; ++k) {
            // Corners are stored as x, y pairs: corner 2 is at elements 4 and 5.
            const float lx = att->corners[k * 2], ly = att->corners[k * 2 + 1];
            q.corners[k] = SkeletonVertex{b.a * lx + b.b * ly + b.worldX, b.c * lx + b.d * ly + b.worldY,
                                          att->uvs[k * 2], att->uvs[k * 2 + 1]};
        }
    }
}

// Changes to the local values of the bone returned show in the quads only after the next
// updateWorldTransform().
Bone* Skeleton::findBone(std::string_view name) {
    int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[size_t(i)];
}

const Bone* Skeleton::findBone(std::string_view name) const {
    int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[size_t(i)];
}

}  // namespace lumo
