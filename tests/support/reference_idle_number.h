#pragma once

#include <string_view>

#include "foundation/idle_number.h"

/* The reference implementation of the money arithmetic: IdleNumber's normalisation, arithmetic,
   comparison and parsing as they stood before they were made faster. The tests compare every
   result of IdleNumber with these, bit for bit. Test code only. */
namespace carlot::test::reference {

foundation::IdleNumber Normalized(const foundation::IdleNumber& number);
foundation::IdleNumber Add(const foundation::IdleNumber& a, const foundation::IdleNumber& b);
foundation::IdleNumber Sub(const foundation::IdleNumber& a, const foundation::IdleNumber& b);
foundation::IdleNumber Mul(const foundation::IdleNumber& a, const foundation::IdleNumber& b);
foundation::IdleNumber Div(const foundation::IdleNumber& a, const foundation::IdleNumber& b);
int CompareTo(const foundation::IdleNumber& a, const foundation::IdleNumber& b);
bool TryParse(std::string_view text, foundation::IdleNumber& out);

}  // namespace carlot::test::reference
