#pragma once

// Keeps a value for the length of a scope, however the scope ends.
template <typename T> class Scoped {
public:
    Scoped(T &variable, T value) : variable_(variable), saved_(variable) { variable_ = value; }
    ~Scoped() { variable_ = saved_; }
    Scoped(const Scoped &) = delete;
    Scoped &operator=(const Scoped &) = delete;

private:
    T &variable_;
    T saved_;
};
