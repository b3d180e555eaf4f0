#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

namespace engine {

// One finger (or the mouse) on the screen, in design points. getLocation() has the origin at
// the bottom left and y up; the "InView" forms have the origin at the top left and y down.
class Touch : public Ref {
  public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // Movement since the previous event of this touch.
    Vec2 getDelta() const { return location_ - previous_; }
    Vec2 getLocationInView() const { return {location_.x, viewHeight_ - location_.y}; }
    Vec2 getPreviousLocationInView() const { return {previous_.x, viewHeight_ - previous_.y}; }
    Vec2 getStartLocationInView() const { return {start_.x, viewHeight_ - start_.y}; }

    Touch(int id, Vec2 location, float viewHeight)
        : id_(id),
          location_(location),
          previous_(location),
          start_(location),
          viewHeight_(viewHeight) {}
    void moveTo(Vec2 location, float viewHeight) {
        previous_ = location_;
        location_ = location;
        viewHeight_ = viewHeight;
    }

  private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
    float viewHeight_ = 0.0f;
};

}  // namespace engine
