#pragma once

namespace engine {

// Base of every shared engine object (nodes, actions, textures, frames, listeners). The count
// is intrusive and changed only on the engine's thread; hold objects through RefPtr<T>.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++referenceCount_; }
    // Destroys the object when the last reference goes.
    void release() {
        if (--referenceCount_ == 0) {
            delete this;
        }
    }
    int referenceCount() const { return referenceCount_; }

  protected:
    Ref() = default;
    virtual ~Ref() = default;

  private:
    int referenceCount_ = 0;
};

}  // namespace engine
