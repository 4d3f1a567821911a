#include "clientsystem/lot_services.h"

#include "platform/scene.h"

namespace carlot::clientsystem {

IWallet& WalletOf(const platform::Scene& scene) {
    static NullWallet nullWallet;
    IWallet* wallet = scene.GetService<IWallet>();
    return wallet != nullptr ? *wallet : nullWallet;
}

IGameContext& GameContextOf(const platform::Scene& scene) {
    static DefaultGameContext defaults;
    IGameContext* context = scene.GetService<IGameContext>();
    return context != nullptr ? *context : defaults;
}

}  // namespace carlot::clientsystem
