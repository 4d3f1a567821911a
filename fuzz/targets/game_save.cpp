/* The whole game started on a fuzzed save (the preference store's document form, as a real
   save is) and played for a few seconds with the invariants checked every second. */

#include "e2e/whole_game.h"
#include "economy/currency_manager.h"
#include "fuzz_support.h"
#include "gameplay/gameplay_manager.h"
#include "platform/memory_preference_store.h"

using namespace carlot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    const std::optional<platform::Json> document = platform::ParseJson(fuzz::AsText(data, size));
    if (!document) {
        return 0;
    }
    std::optional<platform::MemoryPreferenceStore> store =
        platform::MemoryPreferenceStore::FromJson(*document);
    if (!store) {
        return 0;
    }
    test::WholeGame game(1, &*store);
    // Whatever the save holds, the game starts: a damaged record or balance is kept aside.
    const auto* gameplay = gameplay::GameplayManager::TryInstance();
    FUZZ_CHECK(gameplay != nullptr && gameplay->CurrentRunInstance() != nullptr);
    game.PlayUntil(4.0);
    FUZZ_CHECK(game.invariants.Failures() == 0);
    const auto* currency = economy::CurrencyManager::TryInstance();
    FUZZ_CHECK(currency != nullptr);
    for (const CurrencyType type : {CurrencyType::Gem, CurrencyType::Cash, CurrencyType::Gold}) {
        const foundation::IdleNumber amount = currency->GetAmount(type);
        FUZZ_CHECK(amount.IsValid() && !amount.IsNegative());
    }
    return 0;
}
