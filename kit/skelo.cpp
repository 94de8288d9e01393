/*
 * Builds characters from their files and moves them on frame by frame. loadSkeleton returns a
 * posed but hidden character in a handle; SkeletonList keeps copies of such handles, all sharing
 * the one character, and its update shows, advances and poses them, called by the listener that
 * start installs or by the scene directly. Each step is the difference from last_, which start and
 * stop do not reset, so the first update after a pause covers the whole gap.
 */
#include "kit/skelo.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/resources.h"

namespace lumo {

SkeletonHandle loadSkeleton(Group* parent, const std::string& name, double x, double y, double scaleX,
                            double scaleY, const std::string& animation, double speed,
                            const std::optional<std::string>& skin) {
    const std::string dir = "skelo/" + name + "/" + name;
    auto data = loadSkeletonData(dir + ".json", dir + ".atlas",
                                 [](const std::string& p) { return resources::readText(p); });
    if (data->empty()) logf("character %s: no skeleton data, it draws nothing", name.c_str());

    auto ch = std::make_shared<SkeletonCharacter>();
    ch->display = std::make_shared<SkeletonDisplay>(data, dir + ".png");
    ch->display->skeleton().setScale(float(scaleX), float(-scaleY));
    ch->group = display::newGroup(nullptr);
    ch->group->insert(ch->display);
    ch->group->x = x;
    ch->group->y = y;
    ch->animSpeed = speed;
    if (parent) parent->insert(ch->group);

    AnimationState& st = ch->display->state();
    st.setDefaultMix(0.5f);
    ch->group->isVisible = false;
    if (skin && !data->empty()) ch->display->skeleton().setSkin(*skin);
    if (!data->empty()) st.setAnimation(0, animation, true);
    // Pose once so that bounds are meaningful before the first frame; the group stays hidden.
    ch->display->pose();

    SkeletonHandle h;
    // Points at the state inside the display while sharing ownership of the display, so the state
    // stays valid as long as this pointer does. Must precede the move of ch.
    h.state = std::shared_ptr<AnimationState>(ch->display, &st);
    h.skeleton = std::move(ch);
    return h;
}

SkeletonList::SkeletonList(Start start, std::optional<SkeletonDecay> decay)
    : decay_(decay), last_(start == Start::ModuleLoad ? runtime::now() : 0) {}

SkeletonList::~SkeletonList() {
    // The listener captures this, so it must not outlive the list.
    stop();
}

void SkeletonList::add(const SkeletonHandle& h) {
    if (h) handles_.push_back(h);
}

void SkeletonList::remove(const SkeletonHandle& h) {
    // Handles compare by character, so this drops every entry for it; add accepts duplicates,
    // which would advance twice per frame.
    handles_.erase(std::remove(handles_.begin(), handles_.end(), h), handles_.end());
}

void SkeletonList::clear() {
    handles_.clear();
}

void SkeletonList::update(double frameTimeMs) {
    double dt = (frameTimeMs - last_) / 1000.0;
    last_ = frameTimeMs;
    // A callback below may change the list (a character removed); walk a copy.
    auto list = handles_;
    for (auto& h : list) {
        SkeletonCharacter& c = *h.skeleton;
        c.group->isVisible = true;
        h.state->update(float(dt * c.animSpeed));
        c.display->pose();
        // The test comes before the multiplication, so the last step may land just under the
        // floor: 0.9 with factor 0.9991 and floor 0.8 settles near 0.7999 after 131 frames.
        if (decay_ && c.animSpeed > decay_->floor) c.animSpeed *= decay_->factor;
    }
}

void SkeletonList::start(const Lifetime& owner) {
    // A second start replaces the listener; otherwise update would run twice per frame.
    stop();
    listener_ = runtime::addEnterFrame(owner, [this](double t) { update(t); });
}

void SkeletonList::stop() {
    if (listener_) runtime::remove(listener_);
    listener_ = {};
}

}  // namespace lumo
