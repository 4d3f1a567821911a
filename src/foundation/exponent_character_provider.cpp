/*
 * Builds the table of amount suffixes once, in the constructor, and answers lookups by group index
 * from it.
 */
#include "foundation/exponent_character_provider.h"

namespace carlot::foundation {

ExponentCharacterProvider::ExponentCharacterProvider() {
    _characters.reserve(kGroupCount);
    _characters = {"", "K", "M", "B", "T"};
    for (char first = 'a'; first <= 'z'; ++first) {
        for (char second = 'a'; second <= 'z'; ++second) {
            // The pairs follow the five fixed entries, so "ab" lands at index 6.
            _characters.push_back(std::string{first, second});
        }
    }
}

std::optional<std::string_view> ExponentCharacterProvider::GetCharacter(int exponent) const {
    if (exponent < 0 || exponent >= static_cast<int>(_characters.size())) {
        return std::nullopt;
    }
    // The view points into this object's table and must not outlive it.
    return _characters[static_cast<size_t>(exponent)];
}

}  // namespace carlot::foundation
