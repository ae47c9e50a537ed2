#pragma once

#include "nodetree/NodeTreeDocument.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine::nodetree {

// Turns the human-edited JSON sources of node trees into documents, ready to
// be written as compiled files. Sources live under one root with the compiled
// file's relative name and ".json" instead of ".csb" ("promotion/BigBannerland.json"
// becomes "promotion/BigBannerland.csb"). On top of the document form a source may
// use two conveniences that the compiler resolves:
//  - a node {"kind": "include", "file": "Other.csb", ...} is replaced by the root of
//    that source, with the include's own keys (name, position, ...) laid over it;
//  - a source with a timeline and no tree says which tree it drives,
//    "timeline": {"drives": {"file": "Level1.csb", "node": "bg"}, ...}, so its
//    keyframe targets can be checked against that node.
// Every error throws a FormatError whose place starts with the source's name.
class NodeTreeCompiler {
public:
    explicit NodeTreeCompiler(std::filesystem::path sourceRoot);

    // `name` is the source's path under the root ("Level1.json") or its compiled name.
    Document compile(const std::string& name);
    // The same for a source given as text; includes and drives are looked up under the root.
    Document compileText(std::string_view text, const std::string& name);

    // "a/b.json" or "a/b.csb" → "a/b.csb"
    static std::string compiledName(const std::string& name);
    static std::string sourceName(const std::string& name);
    // Every "*.json" under the root, as relative paths, sorted.
    std::vector<std::string> listSources() const;

private:
    nlohmann::json loadSource(const std::string& sourceName);
    nlohmann::json includedRoot(const std::string& file, const std::string& place);
    void expandIncludes(nlohmann::json& node, const std::string& place, int depth);
    Document compileJson(nlohmann::json source, const std::string& name);

    std::filesystem::path root_;
    std::vector<std::string> stack_; // sources being compiled, to catch include cycles
};

// Parses JSON text strictly (a key twice in one object is an error) and
// reports syntax errors with line and column, under the name given.
nlohmann::json parseSourceJson(std::string_view text, const std::string& name);

} // namespace engine::nodetree
