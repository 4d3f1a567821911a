/*
 * Plays sounds by kind through a pool of players that grows on demand. PlaySound finds the kind's
 * list entry, loads its asset and clip through a cache keyed by path, checks the switches and then
 * picks a player. The clip's address is what ties a kind to its player: stopping, restarting and
 * looking up a player all compare that pointer. This works because a cached clip is never replaced
 * and at most one player holds it.
 */
#include "services/sound_manager.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "foundation/enum_names.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/resources.h"

namespace carlot::services {

namespace {

constexpr std::array<std::pair<AudioType, std::string_view>, 10> kAudioTypes = {{
    {AudioType::Button, "Button"},
    {AudioType::Theme, "Theme"},
    {AudioType::CoinCollect, "CoinCollect"},
    {AudioType::PopUp, "PopUp"},
    {AudioType::CarHorn1, "CarHorn1"},
    {AudioType::CarHorn2, "CarHorn2"},
    {AudioType::CarHorn3, "CarHorn3"},
    {AudioType::CarHorn4, "CarHorn4"},
    {AudioType::CarHorn5, "CarHorn5"},
    {AudioType::OrderComplete, "OrderComplete"},
}};

// The kinds that EnableAllSounds stops when effects are switched off; a new horn must be added
// here too.
constexpr std::array<AudioType, 5> kCarHorns = {AudioType::CarHorn1, AudioType::CarHorn2,
                                                AudioType::CarHorn3, AudioType::CarHorn4,
                                                AudioType::CarHorn5};

// Stored settings (1 = on); the names of the settings panel's toggles.
constexpr const char* kSoundKey = "Sound";
// Both keys must match what SettingsKey returns for the same switch. Otherwise SettingOn finds no
// value and falls back to on.
constexpr const char* kMusicKey = "Music";

// A failed load leaves the loader's text in `error`; a failed conversion puts the asset name
// before the exception's message. Either way the caller gets nullopt instead of an exception.
template <class T>
std::optional<T> ReadAsset(const platform::Resources& resources, const std::string& name,
                           std::string& error) {
    std::optional<platform::Json> json = resources.LoadJson(name, &error);
    if (!json) {
        return std::nullopt;
    }
    try {
        return json->get<T>();
    } catch (const std::exception& e) {
        error = name + ": " + e.what();
        return std::nullopt;
    }
}

}  // namespace

std::string_view AudioTypeName(AudioType type) {
    return EnumNameIn(kAudioTypes, type);
}

bool ParseAudioType(std::string_view name, AudioType& out) {
    return ParseEnumIn(kAudioTypes, name, out);
}

void to_json(platform::Json& json, AudioType type) {
    json = AudioTypeName(type);
}

// The string test comes first, so a number or null in the data gets this message too, not the JSON
// library's type error.
void from_json(const platform::Json& json, AudioType& type) {
    if (!json.is_string() || !ParseAudioType(json.get<std::string>(), type)) {
        throw std::invalid_argument("unknown sound kind " + json.dump());
    }
}

// When there are no resources or the list cannot be read, `_soundList` stays empty. FindEntry then
// finds nothing, so PlaySound returns before Load would dereference `_resources`.
SoundManager::SoundManager(platform::IAudioDevice* device, const platform::Resources* resources,
                           platform::IPreferenceStore* store)
    : _device(device), _resources(resources), _store(store) {
    if (_resources == nullptr) {
        platform::Log::Error("Sound Manager: no data folder, no sounds.");
        return;
    }
    std::string error;
    if (auto list = ReadAsset<SoundList>(*_resources, SoundList::kAssetName, error)) {
        _soundList = std::move(*list);
    } else {
        platform::Log::Error("Sound Manager: the sound list cannot be read: " + error);
    }
}

// The players go before the clips they play.
SoundManager::~SoundManager() {
    _audioSources.clear();
}

void SoundManager::Start() {
    PlaySound(AudioType::Theme);
}

void SoundManager::PlaySound(AudioType kind) {
    // Find the sound: the first entry of that kind; music only while the remote switch allows.
    const Sound* entry = FindEntry(kind);
    if (entry == nullptr || (entry->IsMusic && !_remoteMusicOn)) {
        return;
    }
    // Loaded before the switches are checked, so even a muted sound is read and cached on its
    // first request, and a broken asset is logged then.
    const LoadedSound* sound = Load(*entry);

    // Stop when there is none, the remote switch is off, or the player switched it off.
    if (sound == nullptr || !_soundEnableRemote ||
        !SettingOn(entry->IsMusic ? kMusicKey : kSoundKey)) {
        return;
    }

    platform::IAudioPlayer* player = PlayerFor(*sound);
    if (player == nullptr) {
        platform::Log::Error("Sound Manger PlaySound Audio Source NULL");
        return;
    }
    // The player may last have served another kind, so volume, pitch and loop are all set again,
    // not just the clip.
    player->SetClip(sound->clip);
    player->SetVolume(sound->asset.Volume);
    player->SetPitch(sound->asset.Pitch);
    player->SetLoop(kind == AudioType::Theme || sound->asset.IsLoop);
    player->Play();
}

void SoundManager::StopSound(AudioType kind) {
    const LoadedSound* sound = Loaded(kind);
    if (sound == nullptr) {
        return;
    }
    // Stopping the first match is enough, since PlayerFor never gives a clip to a second player.
    for (const auto& player : _audioSources) {
        if (player->Clip() == sound->clip.get()) {
            player->Stop();
            return;
        }
    }
}

void SoundManager::EnableAllSounds(bool enable) {
    if (enable) {
        return;  // later effects play again: the setting is read at every play
    }
    for (AudioType horn : kCarHorns) {
        StopSound(horn);
    }
}

void SoundManager::EnableAllMusic(bool enable) {
    if (enable) {
        PlaySound(AudioType::Theme);
    } else {
        StopSound(AudioType::Theme);
    }
}

const platform::IAudioPlayer* SoundManager::PlayerOf(AudioType kind) const {
    const LoadedSound* sound = Loaded(kind);
    if (sound == nullptr) {
        return nullptr;
    }
    for (const auto& player : _audioSources) {
        if (player->Clip() == sound->clip.get()) {
            return player.get();
        }
    }
    return nullptr;
}

// With duplicate entries for a kind the first one wins. The pointer leads into `_soundList`, which
// does not change after construction.
const Sound* SoundManager::FindEntry(AudioType kind) const {
    for (const Sound& entry : _soundList.SoundsList) {
        if (entry.AudioType == kind) {
            return &entry;
        }
    }
    return nullptr;
}

const SoundManager::LoadedSound* SoundManager::Load(const Sound& entry) {
    // The empty slot goes in before anything is read. If loading fails it stays empty, so later
    // calls return nullptr without reading the files or logging again. Map entries do not move, so
    // pointers handed out earlier survive later insertions.
    auto [it, fresh] = _loaded.try_emplace(entry.Path);
    if (!fresh) {
        return it->second ? &*it->second : nullptr;
    }
    std::string error;
    std::optional<Sounds> asset = ReadAsset<Sounds>(*_resources, entry.Path, error);
    std::optional<platform::AudioClip> clip;
    // Without the asset there is no clip name to load, and `error` still explains the asset's
    // failure.
    if (asset) {
        clip = platform::LoadAudioClip(*_resources, asset->Audio, &error);
    }
    if (!clip) {
        platform::Log::Error("Sound Manager: the " + std::string(AudioTypeName(entry.AudioType)) +
                             " sound cannot be played: " + error);
        return nullptr;
    }
    it->second = LoadedSound{std::move(*asset),
                             std::make_shared<const platform::AudioClip>(std::move(*clip))};
    return &*it->second;
}

// Never loads anything: a kind not played yet, or one whose load failed, gives nullptr.
const SoundManager::LoadedSound* SoundManager::Loaded(AudioType kind) const {
    const Sound* entry = FindEntry(kind);
    if (entry == nullptr) {
        return nullptr;
    }
    auto it = _loaded.find(entry->Path);
    return it != _loaded.end() && it->second ? &*it->second : nullptr;
}

// Tries the player already holding the clip, then an idle one, then a new one. While the theme
// loops, a first button press makes a second player; once that falls silent, a coin sound takes it
// over and the pool stays at two. Searching for idle players first could leave one clip in two
// players, and StopSound would reach only one of them.
platform::IAudioPlayer* SoundManager::PlayerFor(const LoadedSound& sound) {
    // The same kind reuses its player (and restarts it).
    for (const auto& player : _audioSources) {
        if (player->Clip() == sound.clip.get()) {
            return player.get();
        }
    }
    for (const auto& player : _audioSources) {
        if (!player->IsPlaying()) {
            return player.get();
        }
    }
    if (_device == nullptr) {
        return nullptr;
    }
    std::unique_ptr<platform::IAudioPlayer> made = _device->CreatePlayer();
    // A null player is never added, so the loops over the pool need no check.
    if (made == nullptr) {
        return nullptr;
    }
    _audioSources.push_back(std::move(made));
    return _audioSources.back().get();
}

bool SoundManager::SettingOn(const char* key) const {
    return _store == nullptr || _store->GetInt(key, 1) == 1;
}

}  // namespace carlot::services
