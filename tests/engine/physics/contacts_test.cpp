/*
 * Checks which trigger and collision notifications are sent, in what order and to whom, when
 * bodies pass through, land on, leave or vanish from other shapes. ContactLog components write
 * each notification as a line into the fixture's shared `log`, and the tests step the host and
 * compare those lines. A contact should give one enter, a stay for each further step and one exit,
 * whether it ends by movement or by removal. Tests clear the log between phases so that a
 * comparison covers just the steps after it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

// Slides its kinematic body along x by `speed` per second.
class Slider : public Component {
public:
    // At 0.02 s a step this is 0.1 per step.
    float speed = 5;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody2D>();
        rb->MovePosition(rb->position() + Vector2{speed * Time::fixedDeltaTime(), 0});
    }
};

class ContactsTest : public ::testing::Test {
protected:
    std::vector<std::string> log;  // outlives the host: shutting down sends exits too
    engine::testing::TestHost host{OneStepPerFrame()};

    ContactLog* Listen(Collider2D* c) { return Listen(c->gameObject()); }
    // A ContactLog writes through `out` without checking it, so the pointer is set here, before a
    // step can send it anything.
    ContactLog* Listen(GameObject* go) {
        auto* l = go->AddComponent<ContactLog>();
        l->out = &log;
        return l;
    }
};

struct SliderCase {
    const char* name;
    // When true, the box sits on a child object while the body stays on the mover, so the
    // notifications have two objects to reach.
    bool collider_on_child;
};

class TriggerTest : public ContactsTest, public ::testing::WithParamInterface<SliderCase> {};

}  // namespace

TEST_P(TriggerTest, KinematicBodyThroughTriggerEntersStaysAndExitsOnce) {
    BoxCollider2D* gate = Box("gate", {0, 0}, {1, 1});
    gate->SetIsTrigger(true);
    Listen(gate);

    GameObject* mover = Spawn("mover", {-3, 0});
    auto* rb = mover->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    mover->AddComponent<Slider>();
    Listen(mover);
    // The object that carries the collider. The gate's log names this one, not the object with the
    // body.
    GameObject* shape_owner = mover;
    if (GetParam().collider_on_child) {
        shape_owner = Spawn("part", {-3, 0}, 0, mover->transform());
        Listen(shape_owner);
    }
    auto* box = shape_owner->AddComponent<BoxCollider2D>();
    box->SetSize({0.5f, 0.5f});

    bool touched_midway = false;
    // 60 steps of 0.1 carry the mover from -3 to 3, well clear of the gate on both sides.
    for (int i = 0; i < 60; ++i) {
        host.Step();
        if (std::fabs(rb->position().x) < 0.2f) touched_midway = gate->IsTouching(box);
    }
    EXPECT_NEAR(rb->position().x, 3, 1e-3);
    EXPECT_NEAR(mover->transform()->position().x, 3, 1e-3);
    EXPECT_TRUE(touched_midway);
    EXPECT_FALSE(gate->IsTouching(box));

    std::string other = shape_owner->name();
    // Runs merges the repeated stays, so a lost and regained contact would show as a second enter.
    // Only picks one listener's lines, because the order between listeners is not checked here.
    EXPECT_EQ(Runs(Only(log, "gate.")),
              (std::vector<std::string>{"gate.TriggerEnter:" + other, "gate.TriggerStay:" + other,
                                        "gate.TriggerExit:" + other}));
    // Overlapping while |x| < 0.75 at 0.1 per step: about 15 steps.
    auto stays = std::count(log.begin(), log.end(), "gate.TriggerStay:" + other);
    // The half widths 0.5 + 0.25 give the 0.75, and 1.5 / 0.1 the 15. The margin of two allows for
    // the steps at the boundaries.
    EXPECT_GE(stays, 13);
    EXPECT_LE(stays, 17);
    // The body's object hears about its child's collider too, naming the gate.
    const std::vector<std::string> seen{"mover.TriggerEnter:gate", "mover.TriggerStay:gate",
                                        "mover.TriggerExit:gate"};
    EXPECT_EQ(Runs(Only(log, "mover.")), seen);
    if (GetParam().collider_on_child) {
        EXPECT_EQ(Runs(Only(log, "part.")),
                  (std::vector<std::string>{"part.TriggerEnter:gate", "part.TriggerStay:gate",
                                            "part.TriggerExit:gate"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, TriggerTest,
                         ::testing::Values(SliderCase{"ColliderOnBody", false},
                                           SliderCase{"ColliderOnChild", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactsTest, FallingBallEntersStaysAndExitsTheGround) {
    BoxCollider2D* ground = Box("ground", {0, 0}, {10, 1});
    CircleCollider2D* ball = Ball("ball", {0, 3}, 0.5f);
    ContactLog* ground_log = Listen(ground);
    ContactLog* ball_log = Listen(ball);

    // StepUntil returns after the frame of the first line. Both sides are told in that same frame,
    // so the log then holds exactly two entries, the ground's first.
    ASSERT_TRUE(host.StepUntil([&] { return !log.empty(); }, 200));
    ASSERT_EQ(log, (std::vector<std::string>{"ground.CollisionEnter:ball",
                                             "ball.CollisionEnter:ground"}));

    // Each listener gets its own view of the hit: `collider` is the other side and `otherCollider`
    // its own. The ground has no Rigidbody2D, hence the null body.
    const Collision2D& hit = ball_log->collisions.at(0);
    EXPECT_EQ(hit.collider, ground);
    EXPECT_EQ(hit.otherCollider, ball);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.otherRigidbody, ball->attachedRigidbody());
    EXPECT_EQ(hit.gameObject(), ground->gameObject());
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].normal.x, 0, 1e-4);
    EXPECT_NEAR(hit.contacts[0].normal.y, 1, 1e-4);  // from the ground towards the ball
    EXPECT_NEAR(hit.contacts[0].point.y, 0.5f, 0.05f);
    EXPECT_GT(hit.relativeVelocity.y, 5);  // the ground, seen from a ball falling at ~7 m/s

    // The same hit seen from the ground: the colliders swap places, and the normal and the
    // relative velocity change sign.
    const Collision2D& felt = ground_log->collisions.at(0);
    EXPECT_EQ(felt.collider, ball);
    EXPECT_EQ(felt.rigidbody, ball->attachedRigidbody());
    EXPECT_NEAR(felt.contacts.at(0).normal.y, -1, 1e-4);
    EXPECT_LT(felt.relativeVelocity.y, -5);

    host.Step(20);
    EXPECT_TRUE(ball->IsTouching(ground));
    // Ground top 0.5 plus radius 0.5.
    EXPECT_NEAR(ball->transform()->position().y, 1.0f, 0.03f);
    EXPECT_EQ(Runs(log).back(), "ball.CollisionStay:ground");

    // Bodies follow their transforms: lifting the ball ends the contact at the next step.
    log.clear();
    ball->transform()->SetPosition({0, 3, 0});
    host.Step();
    EXPECT_EQ(log,
              (std::vector<std::string>{"ground.CollisionExit:ball", "ball.CollisionExit:ground"}));
    EXPECT_FALSE(ball->IsTouching(ground));
    // On exit the shapes no longer touch, so handlers must not expect a contact point.
    EXPECT_TRUE(ball_log->collisions.back().contacts.empty());

    log.clear();
    ASSERT_TRUE(host.StepUntil([&] { return !log.empty(); }, 200));
    EXPECT_EQ(log.front(), "ground.CollisionEnter:ball");
}

namespace {

// The ways a contact can end without the shapes moving apart. Disabling, deactivating and
// destroying at once send their exit during the call itself. The in-frame destruction and the
// stopped simulation need a step, which the test's switch takes for them.
enum class Removal {
    DisableCollider,
    DeactivateObject,
    DestroyObjectInFrame,
    DestroyColliderNow,
    StopSimulating
};

struct RemovalCase {
    const char* name;
    Removal how;
    bool trigger;
    // The removed side still hears its own exit (its object stays active).
    bool removed_side_hears;
};

class SelfDestroyer : public Component {
public:
    // Armed by the test just before a step, so that Destroy is called from Update, in the middle
    // of a frame, instead of between frames.
    bool armed = false;
    void Update() override {
        if (armed) Destroy(gameObject());
    }
};

class RemovalTest : public ContactsTest, public ::testing::WithParamInterface<RemovalCase> {};

}  // namespace

TEST_P(RemovalTest, RemovingWhileTouchingSendsOneExit) {
    const RemovalCase& p = GetParam();
    BoxCollider2D* ground = Box("ground", {0, 0}, {10, 1});
    ground->SetIsTrigger(p.trigger);
    // Both variants start in contact. The solid ball rests at 0.5 + 0.5 = 1. The trigger variant
    // puts the centre on the ground's top edge and turns gravity off, since nothing would hold the
    // ball there.
    CircleCollider2D* ball = Ball("ball", {0, p.trigger ? 0.5f : 1.0f}, 0.5f);
    ball->attachedRigidbody()->SetGravityScale(p.trigger ? 0.0f : 1.0f);
    auto* destroyer = ball->gameObject()->AddComponent<SelfDestroyer>();
    Listen(ground);
    Listen(ball);
    // Turns empty once the collider is destroyed, which is how the end of the test knows whether
    // it may still use the ball.
    Ref<CircleCollider2D> ball_ref(ball);

    host.Step(5);
    ASSERT_TRUE(ground->IsTouching(ball));
    log.clear();

    switch (p.how) {
        case Removal::DisableCollider:
            ball->SetEnabled(false);
            break;
        case Removal::DeactivateObject:
            ball->gameObject()->SetActive(false);
            break;
        case Removal::DestroyObjectInFrame:
            destroyer->armed = true;
            host.Step();
            break;
        case Removal::DestroyColliderNow:
            DestroyImmediate(ball);
            break;
        case Removal::StopSimulating:
            ball->attachedRigidbody()->SetSimulated(false);
            host.Step();
            break;
    }
    // A removal inside a frame comes after that frame's step and its stays.
    auto first_exit = std::find_if(log.begin(), log.end(),
                                   [](auto& l) { return l.find("Exit") != std::string::npos; });
    ASSERT_NE(first_exit, log.end());
    // Nothing but stays may come before the exit. They are then cut off, so the comparison below
    // starts at the first exit and would show a duplicate.
    for (auto it = log.begin(); it != first_exit; ++it)
        EXPECT_NE(it->find("Stay"), std::string::npos) << *it;
    log.erase(log.begin(), first_exit);

    const std::string kind = p.trigger ? "TriggerExit" : "CollisionExit";
    // The ball's name is expected even when the ball is being destroyed, so its collider must
    // still be readable while the exit is sent.
    std::vector<std::string> expected{"ground." + kind + ":ball"};
    if (p.removed_side_hears) expected.push_back("ball." + kind + ":ground");
    EXPECT_EQ(log, expected);

    log.clear();
    // Further steps must bring neither a late second exit nor a stay for the removed pair.
    host.Step(3);
    EXPECT_TRUE(log.empty()) << log.front();
    if (ball_ref) {
        EXPECT_FALSE(ground->IsTouching(ball_ref.get()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Removals, RemovalTest,
    ::testing::Values(
        RemovalCase{"DisableCollider", Removal::DisableCollider, false, true},
        RemovalCase{"DisableTrigger", Removal::DisableCollider, true, true},
        RemovalCase{"DeactivateObject", Removal::DeactivateObject, false, false},
        RemovalCase{"DeactivateInTrigger", Removal::DeactivateObject, true, false},
        RemovalCase{"DestroyObjectInFrame", Removal::DestroyObjectInFrame, false, false},
        RemovalCase{"DestroyObjectInTrigger", Removal::DestroyObjectInFrame, true, false},
        RemovalCase{"DestroyColliderNow", Removal::DestroyColliderNow, false, true},
        RemovalCase{"StopSimulating", Removal::StopSimulating, false, true},
        RemovalCase{"StopSimulatingInTrigger", Removal::StopSimulating, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Destroys the other side as soon as it is touched.
class Crusher : public Component, public ICollisionHandler2D {
public:
    std::vector<std::string>* out = nullptr;
    void OnCollisionEnter2D(const Collision2D& c) override {
        // The name is read first, because the next line destroys the collider that `c` points to.
        out->push_back("crush:" + c.collider->name());
        DestroyImmediate(c.collider->gameObject());
    }
};

}  // namespace

TEST_F(ContactsTest, HandlerDestroyingTheOtherSideStopsItsNotifications) {
    BoxCollider2D* ground = Box("ground", {0, 0}, {10, 1});
    // The ground's handler runs before the ball's, as the landing test above shows, so the ball is
    // gone when its own turn would come.
    ground->gameObject()->AddComponent<Crusher>()->out = &log;
    CircleCollider2D* ball = Ball("ball", {0, 2}, 0.5f);
    Listen(ball);
    Ref<GameObject> ball_go(ball->gameObject());

    ASSERT_TRUE(host.StepUntil([&] { return !log.empty(); }, 200));
    host.Step(3);
    EXPECT_FALSE(ball_go);
    // The ball's own handler was not called after its object went.
    EXPECT_EQ(log, (std::vector<std::string>{"crush:ball"}));
}

TEST_F(ContactsTest, LayerMatrixDecidesWhoCollides) {
    const int walls = LayerMask::NameToLayer("LabyrinthWalls");
    const int grid = LayerMask::NameToLayer("GridS");
    const int target = LayerMask::NameToLayer("GridRayTarget");
    Box("ground", {0, 0}, {20, 1}, walls);
    CircleCollider2D* ghost = Ball("ghost", {-3, 2}, 0.5f, grid);
    CircleCollider2D* solid = Ball("solid", {3, 2}, 0.5f, target);
    BoxCollider2D* sensor = Box("sensor", {-3, 4}, {1, 1}, walls);
    sensor->SetIsTrigger(true);
    Listen(sensor);

    // Set as (grid, walls) and read back as (walls, grid): the order of a pair does not matter.
    Physics2D::IgnoreLayerCollision(grid, walls);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(walls, grid));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(target, walls));

    // The ghost starts below the sensor and falls away; put it through the sensor first.
    ghost->transform()->SetPosition({-3, 4, 0});
    host.StepSeconds(1.5f);
    // In 1.5 s a free fall covers about 11 units, from 4 down to about -7, through both the sensor
    // and the ground.
    EXPECT_LT(ghost->transform()->position().y, -2);
    EXPECT_NEAR(solid->transform()->position().y, 1, 0.03f);
    EXPECT_TRUE(log.empty()) << "an ignored pair does not trigger either";

    // A layer change is picked up at the next step.
    solid->gameObject()->SetLayer(grid);
    host.StepSeconds(1);
    EXPECT_LT(solid->transform()->position().y, -1);

    // Collisions resume once the pair is no longer ignored.
    Physics2D::IgnoreLayerCollision(grid, walls, false);
    solid->transform()->SetPosition({3, 2, 0});
    // Setting the position keeps the velocity, and the ball has been falling for a second. Without
    // this reset it would hit the ground at a much higher speed.
    solid->attachedRigidbody()->SetVelocity({0, 0});
    host.StepSeconds(1.5f);
    EXPECT_NEAR(solid->transform()->position().y, 1, 0.03f);
}
