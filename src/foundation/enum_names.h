#pragma once

#include <string_view>

namespace carlot {

/* Looks up names in a table of (value, name) pairs, as the enumerations of the game data are
   written: the name of a value ("" when absent) and the value of a name. */
template <class Table, class E>
std::string_view EnumNameIn(const Table& table, E value) {
    for (const auto& [v, name] : table) {
        if (v == value) {
            return name;
        }
    }
    return {};
}

template <class Table, class E>
bool ParseEnumIn(const Table& table, std::string_view text, E& out) {
    for (const auto& [v, name] : table) {
        if (name == text) {
            out = v;
            return true;
        }
    }
    return false;
}

}  // namespace carlot
