// The parameter bag of an event: string keys to boxed values (in this game always 32-bit integers).
#pragma once
#include <any>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace vq {

class GenericDictionary {
 public:
  /// Adds an entry; a key already present throws std::invalid_argument.
  template <class T>
  void Add(const std::string& key, T value) {
    if (_dict.count(key)) throw std::invalid_argument("An item with the same key has already been added: " + key);
    _dict.emplace(key, std::any(std::move(value)));
  }
  void Add(const std::string& key, const char* value) { Add(key, std::string(value ? value : "")); }

  /// The value under key as T; a missing key throws std::out_of_range, another type std::bad_any_cast.
  /// A stored null reads as null for a pointer type.
  template <class T>
  T GetValue(const std::string& key) const {
    auto it = _dict.find(key);
    if (it == _dict.end()) throw std::out_of_range("The given key was not present in the dictionary: " + key);
    if constexpr (std::is_pointer_v<T>) {
      if (it->second.type() == typeid(std::nullptr_t)) return nullptr;
    }
    return std::any_cast<T>(it->second);
  }
  bool ContainsKey(const std::string& key) const { return _dict.count(key) != 0; }
  size_t Count() const { return _dict.size(); }

 private:
  std::map<std::string, std::any> _dict;
};

}  // namespace vq
