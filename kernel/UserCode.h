#pragma once

// The registry of installed user-code objects. Installing user code arrives with its own issue;
// until then nothing is ever installed.
class UserCode {
public:
    // Deletes every installed user-code object; done after every reset of the modules.
    static void DeleteAll() {}
};
