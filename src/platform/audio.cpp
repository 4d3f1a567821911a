/*
 * Counts plays by scanning the recorded kinds afresh on each call.
 */
#include "platform/audio.h"

#include <algorithm>

namespace carlot::platform {

int HeadlessAudioService::PlayCount(int soundType) const {
    return static_cast<int>(std::count(played.begin(), played.end(), soundType));
}

}  // namespace carlot::platform
