/*
 * Checks the behaviour of the node tree as seen through its public calls: enter and exit order,
 * scene switches and fades, draw order, coordinate conversion, opacity and refused parenting. The
 * fixture supplies a running scene and a frame clock, and time passes only when a test calls step.
 * For the order of hooks, watched nodes write to a shared journal that the fixture points at its
 * own event list for the length of a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/resources/Texture2D.h"
#include "engine/actions/MoveBy.h"
#include "tests/engine/support/EngineTestSupport.h"
#include "tests/engine/support/FrameClockFixture.h"

using namespace engine;

namespace {

// Points at the current fixture's list between SetUp and TearDown and is null otherwise. The hooks
// below use it unchecked, so a watched node may enter or exit only in that span.
std::vector<std::string>* journal = nullptr;

// A node that notes its enter and exit hooks, and whether its children run at that moment.
class Watched : public Node {
  public:
    static RefPtr<Watched> create(const std::string& name) {
        RefPtr<Watched> node = makeInitialized<Watched>();
        node->name_ = name;
        return node;
    }
    void onEnter() override {
        // The base call brings the children in, so noting the node afterwards puts their lines
        // before its own.
        Node::onEnter();
        journal->push_back(name_ + " enter");
    }
    void onExit() override {
        // Noted before the base call, which takes the children out, so the parent's line comes
        // first. Swapping the two statements would change the order the tests expect.
        journal->push_back(name_ + " exit");
        Node::onExit();
    }

  private:
    std::string name_;
};

class SceneGraph : public enginetest::FrameClockTest {
  protected:
    void SetUp() override {
        FrameClockTest::SetUp();
        journal = &events;
    }
    void TearDown() override {
        // The base goes first while the journal is still set, so exit hooks that run during its
        // teardown have somewhere to write.
        FrameClockTest::TearDown();
        journal = nullptr;
    }
    std::vector<std::string> events;
};

TEST_F(SceneGraph, EnterAndExitRunChildrenFirstOnEnterAndParentFirstOnExit) {
    RefPtr<Scene> next = Scene::create();
    RefPtr<Watched> layer = Watched::create("layer");
    layer->addChild(Watched::create("child"));
    next->addChild(layer);
    EXPECT_TRUE(events.empty()) << "nothing enters outside the running scene";

    Director::getInstance()->replaceScene(next);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), &scene())
        << "the switch waits for the next frame";
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next.get());
    EXPECT_EQ(events, (std::vector<std::string>{"child enter", "layer enter"}));
    EXPECT_TRUE(layer->isRunning());

    events.clear();
    // The parent is already running, so the new child enters within the call, without a step.
    layer->addChild(Watched::create("late"));
    EXPECT_EQ(events, (std::vector<std::string>{"late enter"}));

    events.clear();
    layer->removeFromParent();
    // After the parent, the children exit in the order they were added.
    EXPECT_EQ(events, (std::vector<std::string>{"layer exit", "child exit", "late exit"}));
    EXPECT_FALSE(layer->isRunning());
}

TEST_F(SceneGraph, ReplacedSceneLeavesAndItsActionsStop) {
    RefPtr<Node> mover = Node::create();
    scene().addChild(mover);
    mover->runAction(MoveBy::create(1.0f, {60, 0}));
    step(30);
    // This reference keeps the replaced scene alive so that it can be run again below.
    RefPtr<Scene> keep(&scene());
    Director::getInstance()->replaceScene(Scene::create());
    step();
    EXPECT_FALSE(mover->isRunning());
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);
    // A kept scene can run again and starts fresh.
    Director::getInstance()->replaceScene(keep);
    step(60);
    EXPECT_TRUE(mover->isRunning());
    // 60 units in one second is one unit a frame. The node moved during the 30 steps and the one
    // that switched scenes, hence 31; the 60 steps after its return add nothing, because its
    // action was dropped on leaving.
    EXPECT_NEAR(mover->getPositionX(), 31.0f, 0.01f);
}

TEST_F(SceneGraph, CrossFadeKeepsBothScenesRunningUntilItEnds) {
    RefPtr<Scene> old(&scene());
    RefPtr<Scene> next = Scene::create();
    Director::getInstance()->replaceScene(next, 0.5f);
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next.get());
    EXPECT_TRUE(Director::getInstance()->isSceneTransitioning());
    EXPECT_TRUE(old->isRunning());
    EXPECT_TRUE(next->isRunning());
    // Half a second is 30 frames. With the first step above this makes 30 steps, and the old scene
    // still runs; the next one ends the fade.
    step(29);
    EXPECT_TRUE(old->isRunning());
    step();
    EXPECT_FALSE(old->isRunning());
    EXPECT_FALSE(Director::getInstance()->isSceneTransitioning());
}

TEST_F(SceneGraph, ChildrenDrawInZOrderThenInOrderOfArrival) {
    RefPtr<Node> root = Node::create();
    std::vector<RefPtr<Node>> nodes;
    struct Placement {
        int z;
        int tag;
    };
    for (Placement p : {Placement{1, 10}, Placement{-1, 20}, Placement{1, 30}, Placement{0, 40},
                        Placement{-5, 50}}) {
        RefPtr<Node> node = Node::create();
        root->addChild(node, p.z, p.tag);
        nodes.push_back(node);
    }
    root->reorderChild(root->getChildByTag(10), 1);  // moves behind its equal
    std::vector<int> order;
    root->walkInDrawOrder([&](Node* node) { order.push_back(node->getTag()); });
    // Children with negative z come before the parent, which appears here as invalidTag because it
    // was given no tag; those at zero and above follow it. Reordering tag 10 to the z it already
    // had makes it the latest arrival at that level, so it now comes after 30.
    EXPECT_EQ(order, (std::vector<int>{50, 20, Node::invalidTag, 40, 30, 10}));
    EXPECT_EQ(root->getChildByTag(40), nodes[3].get());
    EXPECT_EQ(root->getChildByTag(99), nullptr);
}

TEST_F(SceneGraph, HigherZOrderPaintsOnTop) {
    auto square = [](Color4B color) {
        return Sprite::createWithTexture(
            Texture2D::createWithImage(enginetest::solidImage(20, 20, color)));
    };
    RefPtr<Sprite> red = square(Color4B(255, 0, 0, 255));
    RefPtr<Sprite> green = square(Color4B(0, 255, 0, 255));
    red->setPosition(32, 32);
    green->setPosition(32, 32);
    scene().addChild(red, 2);
    scene().addChild(green, 1);
    Image frame = session().captureFrame();
    EXPECT_EQ(frame.pixel(32, 32), Color4B(255, 0, 0, 255));
    // Now below the green square's 1. The second capture follows without a step, so the new order
    // must take effect on the next drawing.
    red->setLocalZOrder(0);
    frame = session().captureFrame();
    EXPECT_EQ(frame.pixel(32, 32), Color4B(0, 255, 0, 255));
}

TEST_F(SceneGraph, TransformsAnchorsAndSpaceConversions) {
    RefPtr<Node> parent = Node::create();
    parent->setContentSize({100, 50});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(200, 100);
    parent->setScale(2.0f);
    parent->setRotation(90.0f);  // clockwise on screen
    RefPtr<Node> child = Node::create();
    child->setContentSize({10, 10});
    child->setPosition(100, 50);  // the parent's top-right corner
    parent->addChild(child);
    // The parent's centre stays at (200, 100); its top-right corner is 2 × (50, 25) away,
    // turned a quarter clockwise: (50, 25) → (25, −50).
    Vec2 corner = child->convertToWorldSpace({0, 0});
    // Relative to the parent's centre the child sits at (50, 25), scaled to (100, 50) and turned
    // to (50, -100); added to (200, 100) this gives (250, 0).
    EXPECT_NEAR(corner.x, 250.0f, 1e-3);
    EXPECT_NEAR(corner.y, 0.0f, 1e-3);
    Vec2 back = child->convertToNodeSpace(corner);
    EXPECT_NEAR(back.x, 0.0f, 1e-3);
    EXPECT_NEAR(back.y, 0.0f, 1e-3);

    Rect box = parent->getBoundingBox();
    // A quarter turn swaps the sides: 100 × 50 at scale 2 becomes 100 wide and 200 high, still
    // centred on the position.
    EXPECT_NEAR(box.size.width, 100.0f, 1e-3) << "turned: 50 × 2 wide";
    EXPECT_NEAR(box.size.height, 200.0f, 1e-3);
    EXPECT_NEAR(box.getMidX(), 200.0f, 1e-3);

    // A layer's position is its corner; it scales about its centre.
    RefPtr<Layer> layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(64, 64));
    layer->setScale(2.0f);
    // The centre (32, 32) is the fixed point of the scale, while the corner moves to 32 + 2 * (0 -
    // 32) = -32.
    EXPECT_NEAR(layer->convertToWorldSpace({32, 32}).x, 32.0f, 1e-3);
    EXPECT_NEAR(layer->convertToWorldSpace({0, 0}).x, -32.0f, 1e-3);
    layer->setPosition(10, 0);
    EXPECT_NEAR(layer->convertToWorldSpace({32, 32}).x, 42.0f, 1e-3);
}

TEST_F(SceneGraph, OpacityIsTheNodesOwnUnlessTheParentCascades) {
    RefPtr<LayerColor> parent = LayerColor::create(Color4B(0, 0, 0, 255), 10, 10);
    RefPtr<Node> child = Node::create();
    parent->addChild(child);
    parent->setOpacity(100);
    child->setOpacity(200);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    // Integer division: 20000 / 255 gives 78.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 100 / 255);
}

TEST_F(SceneGraph, TreeMistakesAreRefused) {
    RefPtr<Node> a = Node::create();
    RefPtr<Node> b = Node::create();
    a->addChild(b);
    // Refused because a is already b's parent; the child count of b stays at zero.
    b->addChild(a);
    EXPECT_EQ(b->getChildrenCount(), 0u) << "no cycles";
    RefPtr<Node> c = Node::create();
    // Adding a node that has a parent does not move it: b stays with a until it is removed there.
    c->addChild(b);
    EXPECT_EQ(b->getParent(), a.get()) << "one parent at a time";
    a->addChild(a);
    // The one child is b, so adding a to itself changed nothing.
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

}  // namespace
