/*
 * Checks which worker WorkerFactory hands out for a point and how it counts the ones added to it.
 * The fakes stand still at a given point and carry a public busy flag, so a test sets up distances
 * and availability directly and then asks the factory. The factory is given raw pointers, and the
 * expected answers are compared by address, so the fakes have to stay in place while it is
 * queried. No scene or clock is involved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "clientsystem/worker_factory.h"

namespace carlot::clientsystem {
namespace {

/* A worker standing at a point; receiver or manufacturer. */
template <class Base>
class FakeWorker : public Base {
public:
    explicit FakeWorker(glm::vec3 p) : pos(p) {}
    glm::vec3 pos;
    bool busy = false;
    bool IsBusy() const override { return busy; }
    void SetIsBusy(bool b) override {
        busy = b;
        if (!b) {
            // Raised after the flag is cleared, so a listener that asks IsBusy already sees a free
            // worker. Writing the busy field directly, as the tests do, raises nothing.
            _onFree.Raise(this);
        }
    }
    platform::Notification<IWorker*>& OnFree() override { return _onFree; }
    // Arrival is reported before the call returns and pos stays unchanged; an empty done would
    // throw.
    void Move(const WorldObjectData&, std::function<void()> done) override { done(); }
    WorldObjectData GetWorldData() const override { return WorldObjectData(pos, pos); }

private:
    platform::Notification<IWorker*> _onFree;
};

class FakeReceiver : public FakeWorker<IReceiver> {
public:
    using FakeWorker::FakeWorker;
    void ReceiveRequestFromClient(IRequest*, std::function<void()> done) override { done(); }
    void PlayIdleSequence(float) override {}
};

class FakeManufacturer : public FakeWorker<IManufacturer> {
public:
    FakeManufacturer(glm::vec3 p, RequestType t) : FakeWorker(p), type(t) {}
    RequestType type;
    RequestType GetRequestType() const override { return type; }
    void SetRequestType(RequestType t) override { type = t; }
};

TEST(WorkerFactoryTest, NearestFreeReceiver) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> receivers;
        // Parallel to receivers: the loop reads busy[i] unchecked, so both lists need the same
        // length.
        std::vector<bool> busy;
        int expected;  // index, -1 for none
    };
    const glm::vec3 target(0.0f);
    // Distances are from the origin: in "nearest wins" they are 5, 2 and 3, so index 1 is
    // expected. In the tie all three are 2 away, so only the order of adding can decide.
    const std::vector<Case> cases = {
        {"no worker at all", {}, {}, -1},
        {"all busy", {{1, 0, 0}, {2, 0, 0}}, {true, true}, -1},
        {"nearest wins", {{5, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {false, false, false}, 1},
        {"tie: the first added wins", {{0, 0, 2}, {2, 0, 0}, {-2, 0, 0}}, {false, false, false}, 0},
        {"busy skipped even when alone", {{1, 0, 0}}, {true}, -1},
        {"busy nearest passed over", {{1, 0, 0}, {4, 0, 0}}, {true, false}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerFactory factory;
        // Held by pointer so that a growing vector does not move the fakes whose addresses the
        // factory was given.
        std::vector<std::unique_ptr<FakeReceiver>> workers;
        for (size_t i = 0; i < c.receivers.size(); ++i) {
            workers.push_back(std::make_unique<FakeReceiver>(c.receivers[i]));
            workers.back()->busy = c.busy[i];
            factory.Add(workers.back().get());
        }
        IReceiver* found = factory.GetRequestReceiver(target);
        if (c.expected < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            EXPECT_EQ(found, workers[static_cast<size_t>(c.expected)].get());
        }
    }
}

TEST(WorkerFactoryTest, ManufacturerMatchesExactlyItsOwnService) {
    WorkerFactory factory;
    FakeManufacturer all({0, 0, 0}, RequestType::All);
    FakeManufacturer paint({1, 0, 0}, RequestType::Painting);
    // The farthest of the four at 9, behind the All worker and the receiver at 0 and the painter
    // at 1, so a choice by distance alone would fail.
    FakeManufacturer wash({9, 0, 0}, RequestType::Washing);
    FakeReceiver receiver({0, 0, 0});
    factory.Add(&all);
    factory.Add(&paint);
    factory.Add(&receiver);
    factory.Add(&wash);
    EXPECT_EQ(factory.GetManufacturer(glm::vec3(0.0f), RequestType::Washing), &wash);
    EXPECT_EQ(factory.GetManufacturer(glm::vec3(0.0f), RequestType::Painting), &paint);
    // A worker tagged All serves no request; a receiver is never a manufacturer.
    EXPECT_EQ(factory.GetManufacturer(glm::vec3(0.0f), RequestType::TireFix), nullptr);
    // With the only washer busy the answer is null, although the free All worker stands right on
    // the target.
    wash.busy = true;
    EXPECT_EQ(factory.GetManufacturer(glm::vec3(0.0f), RequestType::Washing), nullptr);
}

TEST(WorkerFactoryTest, CountsAndReceiverList) {
    WorkerFactory factory;
    FakeReceiver r1({0, 0, 0});
    FakeReceiver r2({1, 0, 0});
    FakeManufacturer m1({0, 0, 0}, RequestType::Washing);
    FakeManufacturer m2({0, 0, 0}, RequestType::Washing);
    FakeManufacturer m3({0, 0, 0}, RequestType::Gas);
    int added = 0;
    platform::Object owner;
    factory.OnAdded().Add(&owner, [&](IFactory<IWorker>* sender, IWorker*) {
        EXPECT_EQ(sender, &factory);
        ++added;
    });
    // Kinds are mixed on purpose: the receivers come second and fourth, and the list below must
    // still give them in the order added.
    for (IWorker* w : std::vector<IWorker*>{&m1, &r1, &m2, &r2, &m3}) {
        factory.Add(w);
    }
    EXPECT_EQ(added, 5);
    EXPECT_EQ(factory.GetMiddlemanCount(), 2);
    EXPECT_EQ(factory.GetManufacturerCount(RequestType::Washing), 2);
    EXPECT_EQ(factory.GetManufacturerCount(RequestType::Gas), 1);
    EXPECT_EQ(factory.GetManufacturerCount(RequestType::Painting), 0);
    // A busy receiver stays in the full list, whereas GetRequestReceiver passes it over.
    r1.busy = true;
    EXPECT_EQ(factory.GetAllReceiver(), (std::vector<IWorker*>{&r1, &r2}));
}

}  // namespace
}  // namespace carlot::clientsystem
