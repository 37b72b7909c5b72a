/*
 * Lends out at most size_ connections at once, reusing the last one returned and connecting only
 * when no healthy idle one is left. A lease's destructor returns its connection through Give,
 * which wakes one waiter in Take.
 */
#include "store/sql.h"

namespace tolvane::server {

ConnectionPool::ConnectionPool(Factory factory, int size)
    : factory_(std::move(factory)), size_(size < 1 ? 1 : size) {}

ConnectionPool::Lease::~Lease() {
    if (pool_) pool_->Give(std::move(c_));
}

ConnectionPool::Lease ConnectionPool::Take() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || outstanding_ < size_; });
    // Counted before the lock is released, so that other callers cannot exceed size_ during a slow
    // connect.
    ++outstanding_;
    while (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        if (c->Healthy()) return Lease(*this, std::move(c));
    }
    lock.unlock();
    try {
        return Lease(*this, factory_());  // connect outside the lock: it can take a while
    } catch (...) {
        // Frees the place counted above; otherwise each failed connect would shrink the pool for
        // good.
        Give(nullptr);
        throw;
    }
}

void ConnectionPool::DropIdle() {
    // Outlives the lock below, so the connections are closed without holding up other callers.
    std::vector<std::unique_ptr<SqlConnection>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(idle_);
    }
}

void ConnectionPool::Give(std::unique_ptr<SqlConnection> c) {
    {
        std::lock_guard lock(mutex_);
        --outstanding_;
        if (c) idle_.push_back(std::move(c));
    }
    freed_.notify_one();
}

}  // namespace tolvane::server
