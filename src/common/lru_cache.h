#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace spectrum {

// Values kept for reuse under a bound on the bytes they cost, least recently used evicted first so
// that the bytes held never exceed the bound. A value costing more than the whole bound is not
// kept. Safe for several threads. Value is cheap to copy (a shared pointer, typically): find hands
// out a copy, so a value evicted while a reader holds it lives on with the reader.
template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
 public:
  explicit LruCache(std::size_t byteBound) : byteBound_(byteBound) {}
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The value, now the most recently used, or Value{}.
  Value find(const Key& key) {
    const std::lock_guard lock(mutex_);
    const auto found = index_.find(key);
    if (found == index_.end()) return Value{};
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->value;
  }

  bool contains(const Key& key) const {
    const std::lock_guard lock(mutex_);
    return index_.count(key) != 0;
  }

  // Keeps the value as the most recently used, in place of any under the same key.
  void insert(const Key& key, Value value, std::size_t bytes) {
    if (bytes > byteBound_) return;
    const std::lock_guard lock(mutex_);
    if (const auto found = index_.find(key); found != index_.end()) {
      bytes_ -= found->second->bytes;
      entries_.erase(found->second);
      index_.erase(found);
    }
    evictDownTo(byteBound_ - bytes);
    entries_.push_front({key, std::move(value), bytes});
    index_.emplace(key, entries_.begin());
    bytes_ += bytes;
  }

  void clear() {
    const std::lock_guard lock(mutex_);
    evictDownTo(0);
  }

  std::size_t bytes() const {
    const std::lock_guard lock(mutex_);
    return bytes_;
  }
  std::size_t byteBound() const { return byteBound_; }
  std::size_t count() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
  }

 private:
  struct Entry {
    Key key;
    Value value;
    std::size_t bytes;
  };

  void evictDownTo(std::size_t bytes) {
    while (bytes_ > bytes && !entries_.empty()) {
      bytes_ -= entries_.back().bytes;
      index_.erase(entries_.back().key);
      entries_.pop_back();
    }
  }

  const std::size_t byteBound_;
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
  std::size_t bytes_ = 0;
};

}  // namespace spectrum
