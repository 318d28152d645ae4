#pragma once

// Counts the runs that are reading model code right now (DURV functions, also those a cycle
// calls back): while one runs, a command that would clear the model under it is refused.
class ModelInUse {
public:
    static bool Active() { return Depth() > 0; }

    // Marks one run for its lifetime, also when an exception passes.
    class Scope {
    public:
        Scope() { ++Depth(); }
        ~Scope() { --Depth(); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };

private:
    static int &Depth() {
        static int depth = 0;
        return depth;
    }
};
