// One event-bus subscription: a receiver object and one of its methods taking the parameter bag.
// Two subscriptions are equal exactly when they name the same receiver and the same method, so a
// receiver can unsubscribe with a freshly made one:
//   NotificationCenter::getInstance()->Register(NotificationCenter::COIN_CHANGE,
//       DelegateNoti::bind<&CoinNode::OnCoinChange>(this));
#pragma once

namespace vq {

class GenericDictionary;

class DelegateNoti {
 public:
  template <auto Method, class C>
  static DelegateNoti bind(C* receiver) {
    DelegateNoti d;
    d.receiver_ = receiver;
    d.method_ = &methodKey<C, Method>;
    d.call_ = &trampoline<C, Method>;
    return d;
  }
  void operator()(GenericDictionary* param) const { call_(receiver_, param); }
  bool operator==(const DelegateNoti& o) const { return receiver_ == o.receiver_ && method_ == o.method_; }
  const void* receiver() const { return receiver_; }

 private:
  template <class C, auto Method>
  static inline const char methodKey = 0;  // one distinct address per receiver type and method
  template <class C, auto Method>
  static void trampoline(void* r, GenericDictionary* p) {
    (static_cast<C*>(r)->*Method)(p);
  }

  void* receiver_ = nullptr;
  const void* method_ = nullptr;
  void (*call_)(void*, GenericDictionary*) = nullptr;
};

}  // namespace vq
