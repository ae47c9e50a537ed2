/*
 * Reads and writes typed keys in the engine's single StoredSettings instance and builds the names
 * of the numbered key families. The key's type picks the overload, and with it the matching getter
 * or setter.
 */
#include "base/StoredKeys.h"

#include "engine/settings/StoredSettings.h"

namespace snugglevale {

namespace {
engine::StoredSettings& store() {
    return engine::StoredSettings::instance();
}
} // namespace

bool read(const BoolKey& key) {
    // The fallback travels with the key on each read and is not stored. GrownUpSettings relies on
    // this when it passes a copy of a key with another default.
    return store().getBool(key.name, key.fallback);
}
int read(const IntKey& key) {
    return store().getInt(key.name, key.fallback);
}
std::string read(const StringKey& key) {
    return store().getString(key.name, key.fallback);
}
void write(const BoolKey& key, bool value) {
    store().setBool(key.name, value);
}
void write(const IntKey& key, int value) {
    store().setInt(key.name, value);
}
void write(const StringKey& key, const std::string& value) {
    store().setString(key.name, value);
}

namespace keys {

StringKey gameName(int i) {
    return {"gameName" + std::to_string(i), ""};
}
BoolKey downloadComplete1gameName(int i) {
    return {"downloadComplete1gameName" + std::to_string(i), false};
}
StringKey ImagePathgameName(int i) {
    // The index stands before the extension, which is part of the key: 3 gives
    // "ImagePathgameName3.png".
    return {"ImagePathgameName" + std::to_string(i) + ".png", ""};
}
StringKey moregameName(int i) {
    return {"moregameName" + std::to_string(i), ""};
}
StringKey moregamelinkget(int i) {
    return {"moregamelinkget" + std::to_string(i), ""};
}
BoolKey downloadCompletemoregameName(int i) {
    return {"downloadCompletemoregameName" + std::to_string(i), false};
}
StringKey ImagePathmoregameName(int i) {
    return {"ImagePathmoregameName" + std::to_string(i) + ".jpg", ""};
}

} // namespace keys
} // namespace snugglevale
