#pragma once
// A notification whose listeners may be added and removed from any thread without a lock: the
// listener list is replaced whole by compare-and-swap. Invoke calls the listeners present when it
// began, in the order they were added.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Kestrova {

template <class... Args>
class ConcurrentEvent {
  public:
    using Fn = std::function<void(Args...)>;

    // Returns the token for Remove; an empty function is not added and gives 0.
    int Add(Fn fn) {
        if (!fn) return 0;
        const int token = next_.fetch_add(1);
        Swap([&](List& list) { list.push_back({token, fn}); });
        return token;
    }

    void Remove(int token) {
        if (token == 0) return;
        Swap([&](List& list) {
            std::erase_if(list, [token](const Entry& e) { return e.token == token; });
        });
    }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> list = list_.load();
        if (!list) return;
        for (const Entry& e : *list) e.fn(args...);
    }

    size_t size() const {
        std::shared_ptr<const List> list = list_.load();
        return list ? list->size() : 0;
    }

  private:
    struct Entry {
        int token;
        Fn fn;
    };
    using List = std::vector<Entry>;

    template <class Edit>
    void Swap(Edit edit) {
        std::shared_ptr<const List> current = list_.load();
        std::shared_ptr<const List> next;
        do {
            auto copy = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            edit(*copy);
            next = std::move(copy);
        } while (!list_.compare_exchange_weak(current, next));
    }

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<int> next_{1};
};

}  // namespace Kestrova
