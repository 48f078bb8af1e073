#pragma once
// One visitor from several lambdas, for std::visit over the codec's variants.

namespace netcode {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace netcode
