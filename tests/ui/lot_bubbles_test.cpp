#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clientsystem/handler.h"
#include "clientsystem/handler_factory.h"
#include "clientsystem/lot_feedback.h"
#include "clientsystem/request.h"
#include "clientsystem/request_service_manager.h"
#include "game/full_lot.h"
#include "ui/game_fixture.h"
#include "ui/request_bubbles.h"
#include "ui/run_hand_over.h"

namespace carlot::ui {
namespace {

using clientsystem::IProductionProgress;
using clientsystem::IRequest;
using clientsystem::VehicleRequest;
using RequestPtr = std::shared_ptr<IRequest>;

/* The lot's progress bars with a look-out that is told of every bar before it is made. */
class WatchedBars final : public IProductionProgress {
public:
    WatchedBars(IProductionProgress& bars, std::function<void(const platform::GameObject&)> onStart)
        : _bars(bars), _onStart(std::move(onStart)) {}

    void StartProductionProgress(float duration, const platform::GameObject& anchor,
                                 std::function<void()> onComplete,
                                 const glm::vec3& yOffset) override {
        _onStart(anchor);
        _bars.StartProductionProgress(duration, anchor, std::move(onComplete), yOffset);
    }
    void DeInit() override { _bars.DeInit(); }

private:
    IProductionProgress& _bars;
    std::function<void(const platform::GameObject&)> _onStart;
};

/* A lot played by its own clients (the first one, past the tutorial, unless `stored` says
   otherwise), its first station open, with every request the receivers take kept (so no later
   request can take its address) and every service start seen: a bar that starts at the slot a
   request stands at is that request's service. */
class LotBubblesTest : public testing::GameSceneWithScreensTest {
protected:
    /* A service that started: its request and the bubbles then listed over its vehicle. */
    struct ServiceStart {
        RequestPtr request;
        size_t bubblesOverVehicle = 0;
    };

    explicit LotBubblesTest(testing::StoredProgress stored = testing::PastTheTutorial)
        : GameSceneWithScreensTest({}, stored) {
        bubbles = Scene().FindObjectOfType<RequestBubbleBaseCanvas>();
        bars = Scene().GetService<IProductionProgress>();
        if (bubbles == nullptr || bars == nullptr) {
            return;
        }
        // The first station open and its gift boxes tapped, as a player does first.
        Currency().AddResource(foundation::IdleNumber(1.0, 6), CurrencyType::Cash,
                               SourceType::Default);
        clientsystem::HandlerFactory* first = CurrentRun().GetFirstFactory();
        first->Unlock();
        for (clientsystem::Handler* slot : first->GetAllHandler()) {
            if (slot->GetStateMachine().CurrentState() == slot->GetBoxState()) {
                slot->SetActiveState();
            }
        }
        watched.emplace(*bars, [this](const platform::GameObject& anchor) { OnBar(anchor); });
        Scene().Services().Set<IProductionProgress>(&*watched);
        VehicleRequest::OnRequestAppear(Scene()).Add(platform::ListenerKey{this, 1},
                                                     [this](const void*, IRequest* request) {
                                                         if (RequestPtr kept = Open(request)) {
                                                             taken.push_back(kept);
                                                         }
                                                     });
        VehicleRequest::OnRequestDisappear(Scene()).Add(
            platform::ListenerKey{this, 2},
            [this](const void*, IRequest* request) { gone.push_back(request); });
    }
    ~LotBubblesTest() override {
        VehicleRequest::OnRequestAppear(Scene()).Remove(platform::ListenerKey{this, 1});
        VehicleRequest::OnRequestDisappear(Scene()).Remove(platform::ListenerKey{this, 2});
        if (watched && Scene().GetService<IProductionProgress>() == &*watched) {
            Scene().Services().Set<IProductionProgress>(bars);
        }
    }

    const std::vector<RequestPtr>& OpenRequests() {
        return CurrentRun().GetRequestServiceManager()->GetRequests();
    }
    RequestPtr Open(const IRequest* request) {
        for (const RequestPtr& r : OpenRequests()) {
            if (r.get() == request) {
                return r;
            }
        }
        return nullptr;
    }
    static parking::Vehicle* VehicleOf(const IRequest& request) {
        const auto* vehicleRequest = dynamic_cast<const VehicleRequest*>(&request);
        return vehicleRequest != nullptr ? vehicleRequest->Vehicle() : nullptr;
    }

    /* Bubbles in the canvas's list that show the request. */
    size_t ListedFor(const IRequest* request) const {
        return static_cast<size_t>(
            std::count_if(bubbles->Bubbles().begin(), bubbles->Bubbles().end(),
                          [request](const platform::Handle<RequestBubbleUi>& b) {
                              return b.Get() != nullptr && b->Request() == request;
                          }));
    }
    /* Bubble objects anywhere in the scene that show the request, shrinking ones included. */
    size_t DrawnFor(const IRequest* request) {
        const std::vector<RequestBubbleUi*> all = Scene().FindObjectsOfType<RequestBubbleUi>(true);
        return static_cast<size_t>(std::count_if(
            all.begin(), all.end(), [request](auto* b) { return b->Request() == request; }));
    }

    void OnBar(const platform::GameObject& anchor) {
        for (const RequestPtr& request : OpenRequests()) {
            const clientsystem::Handler* slot = request->GetHandler();
            if (slot == nullptr || (slot->m_vehicleTargetPoint.Get() != &anchor &&
                                    &slot->GetGameObject() != &anchor)) {
                continue;
            }
            parking::Vehicle* vehicle = VehicleOf(*request);
            const size_t over = static_cast<size_t>(
                std::count_if(bubbles->Bubbles().begin(), bubbles->Bubbles().end(),
                              [vehicle](const platform::Handle<RequestBubbleUi>& b) {
                                  return b.Get() != nullptr && b->Vehicle() == vehicle;
                              }));
            starts.push_back(ServiceStart{request, over});
        }
    }
    const ServiceStart* StartOf(const IRequest* request) const {
        for (const ServiceStart& s : starts) {
            if (s.request.get() == request) {
                return &s;
            }
        }
        return nullptr;
    }

    /* Requests whose order was taken, still open and not yet in service: the ones that should
       have a bubble. */
    std::set<const IRequest*> Waiting() {
        std::set<const IRequest*> waiting;
        for (const RequestPtr& request : taken) {
            if (Open(request.get()) != nullptr &&
                std::find(gone.begin(), gone.end(), request.get()) == gone.end()) {
                waiting.insert(request.get());
            }
        }
        return waiting;
    }
    std::multiset<const IRequest*> Listed() const {
        std::multiset<const IRequest*> listed;
        for (const platform::Handle<RequestBubbleUi>& bubble : bubbles->Bubbles()) {
            if (bubble.Get() != nullptr) {
                listed.insert(bubble->Request());
            }
        }
        return listed;
    }

    /* Plays frame by frame until `done` or `seconds` have passed; true when `done`. */
    bool PlayUntil(const std::function<bool()>& done, double seconds) {
        const int frames = static_cast<int>(seconds * 30.0);
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            driver.RunFrames(1);
        }
        return done();
    }

    RequestBubbleBaseCanvas* bubbles = nullptr;
    IProductionProgress* bars = nullptr;
    std::optional<WatchedBars> watched;
    std::vector<RequestPtr> taken;
    std::vector<const IRequest*> gone;
    std::vector<ServiceStart> starts;
};

TEST_F(LotBubblesTest, OneRequestsBubbleShowsFromItsOrderUntilItsServiceStarts) {
    ASSERT_NE(bubbles, nullptr);
    ASSERT_TRUE(watched.has_value());
    ASSERT_TRUE(PlayUntil([&] { return !taken.empty(); }, 60.0));
    const RequestPtr first = taken.front();
    EXPECT_EQ(ListedFor(first.get()), 1u);
    EXPECT_EQ(DrawnFor(first.get()), 1u);

    // Waiting for its slot and its worker, the bubble stays, one of it.
    ASSERT_TRUE(PlayUntil(
        [&] {
            if (StartOf(first.get()) == nullptr) {
                EXPECT_EQ(ListedFor(first.get()), 1u);
            }
            return StartOf(first.get()) != nullptr;
        },
        120.0));
    // The service starts: no bubble over its vehicle any more, and the hidden one shrinks away.
    EXPECT_EQ(StartOf(first.get())->bubblesOverVehicle, 0u);
    EXPECT_EQ(ListedFor(first.get()), 0u);
    EXPECT_EQ(std::count(gone.begin(), gone.end(), first.get()), 1);
    driver.RunSeconds(0.3);
    EXPECT_EQ(DrawnFor(first.get()), 0u);

    // Paid and gone: nothing comes back for it.
    ASSERT_TRUE(PlayUntil([&] { return Open(first.get()) == nullptr; }, 60.0));
    driver.RunSeconds(1.0);
    EXPECT_EQ(DrawnFor(first.get()), 0u);
}

/* The second lot full of clients (every station open, cars waiting at the parking places for
   their station): vehicles wait beside and behind vehicles in service, and every frame the
   bubbles are exactly those of the orders taken and not yet in service. */
class BusyLotBubblesTest : public LotBubblesTest {
protected:
    BusyLotBubblesTest() : LotBubblesTest(testing::OnTheSecondLot) {}
};

TEST_F(BusyLotBubblesTest, EveryFrameTheBubblesAreThoseOfTheOrdersWaitingForTheirService) {
    ASSERT_NE(bubbles, nullptr);
    ASSERT_TRUE(watched.has_value());
    std::string error;
    ASSERT_TRUE(game::FillLot(Scene(), 1.0f / 30.0f, error)) << error;
    starts.clear();
    size_t mostWaiting = 0;
    for (int frame = 0; frame < 30 * 90; ++frame) {
        driver.RunFrames(1);
        const std::set<const IRequest*> waiting = Waiting();
        const std::multiset<const IRequest*> listed = Listed();
        ASSERT_EQ(listed, std::multiset<const IRequest*>(waiting.begin(), waiting.end()))
            << "frame " << frame;
        mostWaiting = std::max(mostWaiting, waiting.size());
    }
    // A busy lot: many services started, several orders waited at once.
    EXPECT_GT(starts.size(), 20u);
    EXPECT_GE(mostWaiting, 3u);
    for (const ServiceStart& start : starts) {
        EXPECT_EQ(start.bubblesOverVehicle, 0u);
    }
}

TEST_F(BusyLotBubblesTest, CompletingTheLevelRemovesEveryBubbleAtOnce) {
    ASSERT_NE(bubbles, nullptr);
    std::string error;
    ASSERT_TRUE(game::FillLot(Scene(), 1.0f / 30.0f, error)) << error;
    ASSERT_TRUE(PlayUntil([&] { return bubbles->Bubbles().size() >= 2; }, 60.0));

    // The lot finished and paid for, then handed over to the next one.
    Currency().AddResource(foundation::IdleNumber(1.0, 40), CurrencyType::Cash,
                           SourceType::Default);
    for (clientsystem::HandlerFactory* station : CurrentRun().GetHandlerFactories()) {
        for (int i = 0; i < 400 && !station->IsMaxLevel(); ++i) {
            station->Upgrade();
        }
    }
    ASSERT_GE(bubbles->Bubbles().size(), 2u);
    ASSERT_TRUE(HandOverCompletedRun(Scene()));
    EXPECT_TRUE(bubbles->Bubbles().empty());
    driver.RunFrames(1);
    EXPECT_TRUE(Scene().FindObjectsOfType<RequestBubbleUi>(true).empty());
}

}  // namespace
}  // namespace carlot::ui
