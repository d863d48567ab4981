#pragma once
// A multicast callback list. Listeners added or removed while it is raised
// take effect from the next raise.
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener) {
        int id = mNextId++;
        mListeners.push_back({id, std::move(listener)});
        return id;
    }
    void Remove(int id) {
        std::erase_if(mListeners, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { mListeners.clear(); }
    bool Empty() const { return mListeners.empty(); }
    size_t Count() const { return mListeners.size(); }

    void Raise(Args... args) {
        auto listeners = mListeners;
        for (auto& entry : listeners) entry.listener(args...);
    }

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> mListeners;
    int mNextId = 1;
};

} // namespace eng
