#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "foundation/exponent_character_provider.h"
#include "foundation/idle_number.h"

namespace carlot::foundation {

/* Turns amounts into the compact money texts shown everywhere in the game ("6", "1.23K",
   "12.3K", "123K", "1T", "1aa").

   For an exponent e >= 0 the suffix is that of group e / 3 and the remainder e % 3 picks the
   shown number and its pattern:
     1: mantissa × 10 as "0.#" (at most one decimal, trailing zero dropped),
     0: the mantissa as "0.##" (at most two decimals),
     2: mantissa × 100 as "000" (whole, at least three digits with leading zeros),
   followed by the suffix without a space. A negative exponent (a fraction such as 5 with exponent
   -1) shows its plain value as "0.##" without a suffix, so 0.5 reads "0.5" however it is stored.
   A group without a suffix (exponents above 2042 with the game's table) shows a scientific form,
   "1.23e2045"; so does a shown number beyond the double range. A NaN mantissa shows "NaN", an
   infinite one "inf" or "-inf".

   Rounding: the shown number is first taken to 15 significant digits (nearest, ties to even),
   the precision doubles are displayed with; that decimal is then rounded half away from zero
   to the pattern's decimals, so 1.005 reads "1.01" and 9.996 with exponent 5 reads "1000K". The
   decimal separator is '.', there is no thousands separator, and a number that rounds to zero
   shows no minus sign. */
class IdleNumberFormatter {
public:
    /* Room for any text formatted with suffixes of up to 32 characters, terminator included. */
    static constexpr size_t kBufferSize = 352;
    using Buffer = std::array<char, kBufferSize>;

    /* Formats with the given suffix table (the game's `ExponentCharacterProvider` if null). */
    explicit IdleNumberFormatter(std::shared_ptr<const IExponentCharacterProvider> provider);

    /* The shared formatter with the game's suffixes, created on first use. */
    static const IdleNumberFormatter& Default();

    /* Writes the text of `number` into `out` without allocating: as much as fits, always
       terminated with '\0' when `out` is not empty. Returns the full length of the text (more
       than out.size() - 1 when it was cut short). */
    size_t Format(const IdleNumber& number, std::span<char> out) const;
    /* The text of `number` as a string. */
    std::string Format(const IdleNumber& number) const;

private:
    std::shared_ptr<const IExponentCharacterProvider> _provider;
};

}  // namespace carlot::foundation
