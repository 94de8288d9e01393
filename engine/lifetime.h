#pragma once
// Ownership of callbacks. Every timer, tween, listener and audio completion names an
// owner (a scene, a display object, or the app). The owner holds a Lifetime; the
// registries keep only a LifeRef and drop entries whose owner has ended, so no
// callback ever runs after the scene or object it belongs to is gone.
#include <memory>

namespace lumo {

class LifeRef {
public:
    LifeRef() = default;
    explicit LifeRef(std::weak_ptr<const bool> w) : w_(std::move(w)) {}
    bool alive() const {
        auto p = w_.lock();
        return p && *p;
    }

private:
    std::weak_ptr<const bool> w_;
};

class Lifetime {
public:
    Lifetime() : flag_(std::make_shared<bool>(true)) {}
    ~Lifetime() { *flag_ = false; }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // Ends the owner's life early (a display object removed from the tree).
    void end() { *flag_ = false; }
    bool alive() const { return *flag_; }
    LifeRef ref() const { return LifeRef(std::weak_ptr<const bool>(flag_)); }

private:
    std::shared_ptr<bool> flag_;
};

// The app itself: lives for the whole run (start-up timers, shell listeners).
const Lifetime& appLife();

}  // namespace lumo
