#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carlot::foundation {

/* The suffix shown after an amount for each group of three decimal exponents. */
class IExponentCharacterProvider {
public:
    virtual ~IExponentCharacterProvider() = default;
    /* The suffix for group index `exponent` (a number's exponent / 3); nothing when the group has
       no suffix, in which case the formatter falls back to a scientific form. */
    virtual std::optional<std::string_view> GetCharacter(int exponent) const = 0;
};

/* The game's suffixes: none for group 0, K, M, B and T for groups 1 to 4, then the two letters aa
   to zz for groups 5 to 680 (5 + 26 × i + j is 'a' + i followed by 'a' + j). */
class ExponentCharacterProvider final : public IExponentCharacterProvider {
public:
    /* Group indices 0 to kGroupCount - 1 have a suffix. */
    static constexpr int kGroupCount = 681;

    ExponentCharacterProvider();
    std::optional<std::string_view> GetCharacter(int exponent) const override;

private:
    /* Suffix by group index, filled once. */
    std::vector<std::string> _characters;
};

}  // namespace carlot::foundation
