#pragma once

#include <optional>
#include <utility>

// The first element for which `test` is true, or nothing.
template<typename Container, typename Test>
auto firstWhereOr(const Container &items, Test &&test) -> std::optional<std::decay_t<decltype(*std::begin(items))>>
{
    for (const auto &item : items)
        if (test(item))
            return item;
    return std::nullopt;
}
