#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tambrisk::general {

// A first-in, first-out list of free objects over a vector whose buffer is kept: taking moves the
// front on, putting packs the list when the buffer is full. A deque turning over would allocate at
// each of its blocks.
template <class T>
class FifoPool {
public:
    [[nodiscard]] bool empty() const { return _head == _items.size(); }
    [[nodiscard]] std::size_t size() const { return _items.size() - _head; }
    [[nodiscard]] std::size_t capacity() const { return _items.capacity(); }
    [[nodiscard]] const T& front() const { return _items[_head]; }
    [[nodiscard]] auto begin() const { return _items.begin() + static_cast<std::ptrdiff_t>(_head); }
    [[nodiscard]] auto end() const { return _items.end(); }
    [[nodiscard]] bool contains(const T& item) const { return std::find(begin(), end(), item) != end(); }

    // The oldest; the pool must not be empty.
    T take() {
        T item = std::move(_items[_head++]);
        if (empty()) clear();
        return item;
    }
    void put(T item) {
        if (_head > 0 && _items.size() == _items.capacity()) {
            _items.erase(_items.begin(), _items.begin() + static_cast<std::ptrdiff_t>(_head));
            _head = 0;
        }
        _items.push_back(std::move(item));
    }
    void reserve(std::size_t n) { _items.reserve(_head + n); }
    void clear() {
        _items.clear();
        _head = 0;
    }

private:
    std::vector<T> _items;
    std::size_t _head = 0;
};

}  // namespace tambrisk::general
