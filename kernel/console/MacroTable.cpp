/*
 * Keeps named text macros in an ordered map and answers token lookups from it. Define and Delete
 * change the same map, and Restore passes the pairs that Save wrote back through Define, so the
 * rules for empty names and texts hold for loaded macros too. Save and List walk the map in its
 * own order.
 */
#include "kernel/console/MacroTable.h"

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"

#include <iomanip>

namespace {
const ErrorMessage NotFoundText("Macro %1 not found");
const GeneralMessage ListTitle("List of All Macros ...");
const GeneralMessage ListHeader("Name                 Contents\n-------------------- ------------------\n");
constexpr int MaxForcedName = 256;
constexpr int NameWidth = 20;
} // namespace

const String *MacroTable::Lookup(const String &token) const {
    if (token.IsEmpty())
        return nullptr;
    const bool forced = token[0] == '#';
    if (!forced && safeConversion_)
        return nullptr;
    // At most 256 characters after the "#" count: from a token of 301 characters, the last 44 are
    // ignored. A lone "#" gives an empty name, which Define never stores, so it ends in the
    // exception below.
    const String name = forced ? token.Substr(1, std::min(token.Length() - 1, MaxForcedName)) : token;
    const auto found = macros_.find(name);
    if (found != macros_.end())
        return &found->second;
    if (forced)
        throw TVRExcept(FormatMessageArgs(NotFoundText.Text(), name.Text()));
    return nullptr;
}

void MacroTable::Define(const String &name, const String &text) {
    if (name.IsEmpty())
        return;
    if (text.IsEmpty()) {
        Delete(name);
        return;
    }
    const auto found = macros_.find(name);
    if (found != macros_.end())
        found->second = text;
    else
        macros_.emplace(name, text);
}

void MacroTable::Delete(const String &name) { macros_.erase(name); }

void MacroTable::Clear() {
    macros_.clear();
    safeConversion_ = 0;
}

void MacroTable::Save(File &stream) const {
    stream.WriteI32(static_cast<std::int32_t>(macros_.size()));
    for (const auto &[name, text] : macros_) {
        WriteStringToStream(stream, name);
        WriteStringToStream(stream, text);
    }
}

void MacroTable::Restore(File &stream) {
    // The old macros go first, so the result is the saved set and not a merge. A zero or negative
    // count leaves the table empty.
    macros_.clear();
    const std::int32_t count = stream.ReadI32();
    for (std::int32_t i = 0; i < count; ++i) {
        String name, text;
        ReadStringFromStream(stream, name);
        ReadStringFromStream(stream, text);
        Define(name, text);
    }
}

void MacroTable::List(Console &console) const {
    PaginationScope scope(console);
    console << ListTitle << '\n';
    console.flush();
    console << ListHeader;
    console.flush();
    console.SetPageHeader(String(ListHeader));
    console << std::left;
    for (const auto &[name, text] : macros_) {
        // The width is set again for each row because a standard stream resets it after a
        // formatted output, while std::left stays in force.
        console << std::setw(NameWidth) << name;
        console << " '" << text << "'\n";
    }
    console.flush();
}
