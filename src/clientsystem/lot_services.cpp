#include "clientsystem/lot_services.h"

#include "platform/scene.h"

namespace carlot::clientsystem {

IWallet& WalletOf(const platform::Scene& scene) {
    static NullWallet nullWallet;  // holds nothing, so one serves every game
    IWallet* wallet = scene.GetService<IWallet>();
    return wallet != nullptr ? *wallet : nullWallet;
}

IGameContext& GameContextOf(const platform::Scene& scene) {
    static DefaultGameContext defaults;  // holds nothing, so one serves every game
    IGameContext* context = scene.GetService<IGameContext>();
    return context != nullptr ? *context : defaults;
}

}  // namespace carlot::clientsystem
