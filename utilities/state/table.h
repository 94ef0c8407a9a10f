// A table indexed from 1, as lake numbers, years and file-name entries are counted.
#pragma once

#include <cassert>
#include <cstdint>
#include <vector>

template <class T>
struct Table {
  std::vector<T> v;

  void resize(std::int32_t n) { v.assign(n > 0 ? static_cast<std::size_t>(n) : 0, T{}); }
  std::int32_t size() const { return static_cast<std::int32_t>(v.size()); }
  T& operator()(std::int32_t i) {
    assert(i >= 1 && i <= size());
    return v[static_cast<std::size_t>(i - 1)];
  }
  const T& operator()(std::int32_t i) const {
    assert(i >= 1 && i <= size());
    return v[static_cast<std::size_t>(i - 1)];
  }
};
