#pragma once
// Growable array: data, count and capacity. Adding to a full array doubles the
// capacity, and an array without capacity starts at 256 elements. Elements are
// copy-constructed and destroyed one by one, so it holds strings as well as units.
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class OVArrayEx {
 public:
  OVArrayEx() = default;
  OVArrayEx(const OVArrayEx& other) { CopyFrom(other); }
  OVArrayEx(OVArrayEx&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        count_(std::exchange(other.count_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  OVArrayEx& operator=(const OVArrayEx& other) {
    if (this != &other) {
      Free();
      CopyFrom(other);
    }
    return *this;
  }
  OVArrayEx& operator=(OVArrayEx&& other) noexcept {
    if (this != &other) {
      Free();
      data_ = std::exchange(other.data_, nullptr);
      count_ = std::exchange(other.count_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  virtual ~OVArrayEx() { Free(); }

  uint32_t GetCount() const { return count_; }
  uint32_t GetCapacity() const { return capacity_; }
  T* GetData() { return data_; }
  const T* GetData() const { return data_; }
  // The caller keeps the index below the count.
  T& operator[](uint32_t i) { return data_[i]; }
  const T& operator[](uint32_t i) const { return data_[i]; }

  // Appends one element (growth rule); false when memory runs out.
  bool Add(const T& item) {
    if (count_ == capacity_) {
      T copy(item);  // item may live in the buffer about to move
      if (!Grow()) return false;
      new (data_ + count_) T(std::move(copy));
    } else {
      new (data_ + count_) T(item);
    }
    ++count_;
    return true;
  }

  // Inserts at the index; an index at or past the count appends.
  bool Insert(uint32_t index, const T& item) {
    if (index >= count_) return Add(item);
    T copy(item);
    if (count_ == capacity_ && !Grow()) return false;
    new (data_ + count_) T(std::move(data_[count_ - 1]));
    for (uint32_t i = count_ - 1; i > index; --i) data_[i] = std::move(data_[i - 1]);
    data_[index] = std::move(copy);
    ++count_;
    return true;
  }

  // Removes up to n elements at the index; nothing when the index is past the end.
  void Remove(uint32_t index, uint32_t n) {
    if (index >= count_ || n == 0) return;
    if (n > count_ - index) n = count_ - index;
    for (uint32_t i = index; i + n < count_; ++i) data_[i] = std::move(data_[i + n]);
    for (uint32_t i = count_ - n; i < count_; ++i) data_[i].~T();
    count_ -= n;
  }

  // Index of the first element equal to item in [from, to), or -1.
  int Find(const T& item, uint32_t from, uint32_t to) const {
    if (to > count_) to = count_;
    for (uint32_t i = from; i < to; ++i) {
      if (data_[i] == item) return static_cast<int>(i);
    }
    return -1;
  }

  // Reallocates to n elements (256 when n is 0) keeping min(count, n); unchanged when
  // memory runs out.
  bool SetCapacity(uint32_t n) {
    if (n == 0) n = 256;
    if (n > UINT32_MAX / sizeof(T)) return false;
    T* fresh = static_cast<T*>(::operator new(sizeof(T) * n, std::nothrow));
    if (!fresh) return false;
    const uint32_t keep = count_ < n ? count_ : n;
    for (uint32_t i = 0; i < keep; ++i) new (fresh + i) T(std::move(data_[i]));
    for (uint32_t i = 0; i < count_; ++i) data_[i].~T();
    ::operator delete(data_);
    data_ = fresh;
    count_ = keep;
    capacity_ = n;
    return true;
  }

  // Drops every element and the buffer.
  void Free() {
    for (uint32_t i = 0; i < count_; ++i) data_[i].~T();
    ::operator delete(data_);
    data_ = nullptr;
    count_ = capacity_ = 0;
  }

 protected:
  // Drops every element but keeps the buffer.
  void RemoveAll() {
    for (uint32_t i = 0; i < count_; ++i) data_[i].~T();
    count_ = 0;
  }

 private:
  bool Grow() {
    if (capacity_ > UINT32_MAX / 2) return false;
    return SetCapacity(capacity_ ? capacity_ * 2 : 256);
  }
  void CopyFrom(const OVArrayEx& other) {
    if (!other.count_ || !SetCapacity(other.capacity_)) return;
    for (uint32_t i = 0; i < other.count_; ++i) new (data_ + i) T(other.data_[i]);
    count_ = other.count_;
  }

  T* data_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};
