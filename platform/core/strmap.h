// String-keyed maps of the runtime (Texts, AvailableLanguages, Languages) and the order they list in.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>

// Lists built from these maps (the language rows, the uninstaller's fallback language) follow the
// map's own order, so that order is part of the contract: 512 chains, visited from 0 to 511, and
// within a chain the entry created last comes first. A key's chain is h mod 512 with h = h * 65599
// + u for each UTF-16 code unit u of the key, in wrapping 32-bit arithmetic. Keys are UTF-8 and
// compared byte for byte; overwriting a value never moves its entry.

uint32_t StringMapHash(const std::string& key);
inline int StringMapChain(const std::string& key) { return static_cast<int>(StringMapHash(key) & 511u); }

template <class V>
struct StringMap {
  static constexpr int kChains = 512;

  // The value of key, created (value-initialised) when missing. References stay valid until Clear.
  V& FindOrCreate(const std::string& key) {
    uint32_t h = StringMapHash(key);
    int32_t i = Lookup(key, h);
    if (i >= 0) return nodes_[static_cast<size_t>(i)].value;
    int chain = static_cast<int>(h & 511u);
    nodes_.push_back(Node{key, V{}, h, heads_[chain]});
    heads_[chain] = static_cast<int32_t>(nodes_.size() - 1);
    return nodes_.back().value;
  }

  // The value of key, or nullptr when missing; never creates an entry.
  V* Find(const std::string& key) {
    int32_t i = Lookup(key, StringMapHash(key));
    return i >= 0 ? &nodes_[static_cast<size_t>(i)].value : nullptr;
  }
  const V* Find(const std::string& key) const {
    int32_t i = Lookup(key, StringMapHash(key));
    return i >= 0 ? &nodes_[static_cast<size_t>(i)].value : nullptr;
  }

  // The value of key, or an empty value when missing; never creates an entry.
  const V& GetOrEmpty(const std::string& key) const {
    static const V empty{};
    const V* v = Find(key);
    return v ? *v : empty;
  }

  // fn(key, value) for every entry, in the map's order.
  template <class Fn>
  void ForEach(Fn&& fn) {
    for (int c = 0; c < kChains; ++c)
      for (int32_t i = heads_[c]; i >= 0; i = nodes_[static_cast<size_t>(i)].next)
        fn(static_cast<const std::string&>(nodes_[static_cast<size_t>(i)].key),
           nodes_[static_cast<size_t>(i)].value);
  }
  template <class Fn>
  void ForEach(Fn&& fn) const {
    for (int c = 0; c < kChains; ++c)
      for (int32_t i = heads_[c]; i >= 0; i = nodes_[static_cast<size_t>(i)].next)
        fn(nodes_[static_cast<size_t>(i)].key, nodes_[static_cast<size_t>(i)].value);
  }

  // The map's own cursor, as the runtime's iterator operations use it: ResetIterator puts it
  // before the first entry; NextElement steps on and says whether an entry is current.
  void ResetIterator() {
    iterChain_ = -1;
    iterNode_ = -1;
  }
  bool NextElement() {
    if (iterNode_ >= 0) iterNode_ = nodes_[static_cast<size_t>(iterNode_)].next;
    while (iterNode_ < 0 && iterChain_ < kChains - 1) iterNode_ = heads_[++iterChain_];
    if (iterNode_ < 0) iterChain_ = kChains;  // stays at the end until the next reset
    return iterNode_ >= 0;
  }
  // Only while NextElement last returned true.
  const std::string& CurrentKey() const { return nodes_[static_cast<size_t>(iterNode_)].key; }
  V& CurrentValue() { return nodes_[static_cast<size_t>(iterNode_)].value; }
  bool HasCurrent() const { return iterNode_ >= 0; }

  int Size() const { return static_cast<int>(nodes_.size()); }
  void Clear() {
    nodes_.clear();
    heads_.fill(-1);
    ResetIterator();
  }

 private:
  struct Node {
    std::string key;
    V value;
    uint32_t hash;
    int32_t next;  // the entry created before this one in the same chain; -1 at the chain's end
  };

  int32_t Lookup(const std::string& key, uint32_t h) const {
    for (int32_t i = heads_[h & 511u]; i >= 0; i = nodes_[static_cast<size_t>(i)].next) {
      const Node& n = nodes_[static_cast<size_t>(i)];
      if (n.hash == h && n.key == key) return i;
    }
    return -1;
  }

  std::deque<Node> nodes_;  // a deque, so that references to values survive later insertions
  std::array<int32_t, kChains> heads_ = MakeEmptyHeads();
  int iterChain_ = -1;
  int32_t iterNode_ = -1;

  static std::array<int32_t, kChains> MakeEmptyHeads() {
    std::array<int32_t, kChains> a;
    a.fill(-1);
    return a;
  }
};

// The runtime's map operations under their own names, for code written against them.
template <class V> void NewStringMap(StringMap<V>& map) { map.Clear(); }
template <class V> V& MapElementAt(StringMap<V>& map, const std::string& key) { return map.FindOrCreate(key); }
template <class V> V* MapFindElement(StringMap<V>& map, const std::string& key) { return map.Find(key); }
template <class V> const V& MapElementOrEmpty(const StringMap<V>& map, const std::string& key) {
  return map.GetOrEmpty(key);
}
template <class V> void MapResetIterator(StringMap<V>& map) { map.ResetIterator(); }
// 1 when an entry is current after the step, 0 at the end.
template <class V> int MapNextElement(StringMap<V>& map) { return map.NextElement() ? 1 : 0; }
template <class V> const std::string& MapCurrentKey(const StringMap<V>& map) { return map.CurrentKey(); }
template <class V> V& MapCurrentElement(StringMap<V>& map) { return map.CurrentValue(); }
template <class V> int MapSize(const StringMap<V>& map) { return map.Size(); }
