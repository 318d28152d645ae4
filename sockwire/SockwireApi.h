#pragma once

// The library is built with hidden symbols; only what this marks is visible to its users.
#define SOCKWIRE_API __attribute__((visibility("default")))
