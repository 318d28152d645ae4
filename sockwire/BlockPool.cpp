/*
 * Hands out and takes back blocks through one mutex-guarded, last-in-first-out list, going to the
 * heap only when that list is empty.
 */
#include "sockwire/BlockPool.h"

#include <new>

BlockPool &BlockPool::Instance() {
    static BlockPool pool;
    return pool;
}

BlockPool::~BlockPool() {
    while (free) {
        Block *next = free->next;
        delete free;
        free = next;
    }
}

Block *BlockPool::Take() {
    {
        std::lock_guard<std::mutex> hold(lock);
        if (free) {
            Block *block = free;
            free = block->next;
            --pooled;
            block->next = nullptr;
            return block;
        }
    }
    // Reached with the mutex released, so a slow or failing allocation holds up no other user of
    // the pool.
    Block *block = new Block;
    block->next = nullptr;
    return block;
}

void BlockPool::Give(Block *first) {
    if (!first)
        return;
    // The chain is walked before locking, so the lock is held only for the splice.
    std::size_t count = 1;
    Block *last = first;
    for (; last->next; last = last->next)
        ++count;
    std::lock_guard<std::mutex> hold(lock);
    last->next = free;
    free = first;
    pooled += count;
}

std::size_t BlockPool::Pooled() const {
    std::lock_guard<std::mutex> hold(lock);
    return pooled;
}
