/*
 * Turns the text of a particle definition into a ParticleDefinition, driven by one table of rules,
 * kRules. load() finds and reads the file and hands the text to parse(), which lets PlistReader
 * split it into flat key/value entries. Each entry is then looked up with ruleFor(), tested for
 * type and range by check(), and stored by the rule's apply function. The first problem ends the
 * work with a message, and the caller's definition is replaced only after the last entry has
 * passed. Keys the text leaves out keep the defaults of ParticleDefinition.
 */
#include "ParticleDefinitionParser.h"

#include "PlistReader.h"
#include "engine/files/FileSystem.h"

#include <fstream>

namespace engine {

namespace {

using Type = PlistEntry::Type;

// One key a definition file may hold: what it sets and the values it accepts.
struct KeyRule {
    std::string_view key;
    Type type; // Real keys also take an <integer>
    // Both bounds are inclusive and are compared with PlistEntry::number. String rules carry 0, 0
    // here, which check() does not look at.
    double min;
    double max;
    // Runs only after check() has accepted the entry, so it may rely on the type and range.
    // Returning false makes parse() report "bad value for" the key.
    bool (*apply)(ParticleDefinition&, const PlistEntry&);
};

// The member pointer is a template argument, so each field gets a plain function of its own that
// fits KeyRule::apply without any captured state.
template <float ParticleDefinition::*Field>
bool setReal(ParticleDefinition& d, const PlistEntry& e) {
    d.*Field = static_cast<float>(e.number);
    return true;
}

// Does the same for a field one level down: Outer picks the vector or colour inside the
// definition, Inner its component, as in gravity and then x.
template <auto Outer, auto Inner> bool setPart(ParticleDefinition& d, const PlistEntry& e) {
    (d.*Outer).*Inner = static_cast<float>(e.number);
    return true;
}

bool setMaxParticles(ParticleDefinition& d, const PlistEntry& e) {
    // Reads `integer`, not `number`: the rule's type is Integer, so only parseInteger() can have
    // filled the entry. The rule's minimum of 0 keeps a negative value from wrapping round in the
    // cast to an unsigned type.
    d.maxParticles = static_cast<std::size_t>(e.integer);
    return true;
}

bool setDuration(ParticleDefinition& d, const PlistEntry& e) {
    // -1 means "until stopped"; other negative values are typos.
    if (e.number < 0 && e.number != -1.0)
        return false;
    // The rule's range already stops at -1, so the test above is left to catch values between -1
    // and 0: -0.5 passes check() and is refused here.
    d.duration = static_cast<float>(e.number);
    return true;
}

// A negative end size tells the emitter to let a particle keep the size it started with. As with
// the duration, -1 is the one negative value accepted, and fractions such as -0.5 are refused.
bool setEndSize(ParticleDefinition& d, const PlistEntry& e) {
    if (e.number < 0 && e.number != -1.0)
        return false;
    d.endSize = static_cast<float>(e.number);
    return true;
}

bool setTexture(ParticleDefinition& d, const PlistEntry& e) {
    // Pictures are assets: a relative name inside the asset folders. An absolute
    // path or a climb out (a device file, someone else's file) is refused.
    const std::string& name = e.text;
    // The search for ".." is a plain substring test, so a harmless name like "a..b.png" is refused
    // as well.
    if (name.size() > 255 || name.starts_with('/') || name.find("..") != std::string::npos)
        return false;
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 name would be negative
    // there and count as control characters. Backslash and colon are refused because they separate
    // folders and mark drives on Windows.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':')
            return false;
    d.textureFileName = name;
    return true;
}

// The match is exact: case counts, and PlistReader does not trim strings, so "Free" or " free" is
// a bad value.
bool setPositionType(ParticleDefinition& d, const PlistEntry& e) {
    // "grouped" is the older name for particles that move with their emitter.
    if (e.text == "free") {
        d.positionType = ParticlePositionType::Free;
    } else if (e.text == "relative" || e.text == "grouped") {
        d.positionType = ParticlePositionType::Relative;
    } else {
        return false;
    }
    return true;
}

constexpr double kBig = 1e6;
// Angles are in degrees, so this allows a hundred full turns either way.
constexpr double kAngle = 36000.0;
constexpr double kSize = 4096.0;
constexpr double kSeconds = 3600.0;

// Supporting another key takes one row here, as lookup, type check, range check and storing all
// work from the table. Row order has no effect on the result as long as keys stay unique.
// Variances start at 0 because the emitter multiplies them by a random factor between -1 and 1,
// which already covers both directions. Colour channels run from 0 to 1, not to 255.
constexpr KeyRule kRules[] = {
    {"maxParticles", Type::Integer, 0, double(ParticleDefinition::kMaxParticlesCap),
     setMaxParticles},
    {"emissionRate", Type::Real, 0, 100000, setReal<&ParticleDefinition::emissionRate>},
    {"duration", Type::Real, -1, kSeconds, setDuration},
    {"life", Type::Real, 0, kSeconds, setReal<&ParticleDefinition::life>},
    {"lifeVariance", Type::Real, 0, kSeconds, setReal<&ParticleDefinition::lifeVariance>},
    {"speed", Type::Real, -kBig, kBig, setReal<&ParticleDefinition::speed>},
    {"speedVariance", Type::Real, 0, kBig, setReal<&ParticleDefinition::speedVariance>},
    {"angle", Type::Real, -kAngle, kAngle, setReal<&ParticleDefinition::angle>},
    {"angleVariance", Type::Real, 0, kAngle, setReal<&ParticleDefinition::angleVariance>},
    {"gravityX", Type::Real, -kBig, kBig, setPart<&ParticleDefinition::gravity, &Vec2::x>},
    {"gravityY", Type::Real, -kBig, kBig, setPart<&ParticleDefinition::gravity, &Vec2::y>},
    {"positionVarianceX", Type::Real, 0, kBig,
     setPart<&ParticleDefinition::positionVariance, &Vec2::x>},
    {"positionVarianceY", Type::Real, 0, kBig,
     setPart<&ParticleDefinition::positionVariance, &Vec2::y>},
    {"startSize", Type::Real, 0, kSize, setReal<&ParticleDefinition::startSize>},
    {"startSizeVariance", Type::Real, 0, kSize, setReal<&ParticleDefinition::startSizeVariance>},
    {"endSize", Type::Real, -1, kSize, setEndSize},
    {"endSizeVariance", Type::Real, 0, kSize, setReal<&ParticleDefinition::endSizeVariance>},
    {"startColorRed", Type::Real, 0, 1, setPart<&ParticleDefinition::startColor, &Color4F::r>},
    {"startColorGreen", Type::Real, 0, 1, setPart<&ParticleDefinition::startColor, &Color4F::g>},
    {"startColorBlue", Type::Real, 0, 1, setPart<&ParticleDefinition::startColor, &Color4F::b>},
    {"startColorAlpha", Type::Real, 0, 1, setPart<&ParticleDefinition::startColor, &Color4F::a>},
    {"startColorVarianceRed", Type::Real, 0, 1,
     setPart<&ParticleDefinition::startColorVariance, &Color4F::r>},
    {"startColorVarianceGreen", Type::Real, 0, 1,
     setPart<&ParticleDefinition::startColorVariance, &Color4F::g>},
    {"startColorVarianceBlue", Type::Real, 0, 1,
     setPart<&ParticleDefinition::startColorVariance, &Color4F::b>},
    {"startColorVarianceAlpha", Type::Real, 0, 1,
     setPart<&ParticleDefinition::startColorVariance, &Color4F::a>},
    {"endColorRed", Type::Real, 0, 1, setPart<&ParticleDefinition::endColor, &Color4F::r>},
    {"endColorGreen", Type::Real, 0, 1, setPart<&ParticleDefinition::endColor, &Color4F::g>},
    {"endColorBlue", Type::Real, 0, 1, setPart<&ParticleDefinition::endColor, &Color4F::b>},
    {"endColorAlpha", Type::Real, 0, 1, setPart<&ParticleDefinition::endColor, &Color4F::a>},
    {"endColorVarianceRed", Type::Real, 0, 1,
     setPart<&ParticleDefinition::endColorVariance, &Color4F::r>},
    {"endColorVarianceGreen", Type::Real, 0, 1,
     setPart<&ParticleDefinition::endColorVariance, &Color4F::g>},
    {"endColorVarianceBlue", Type::Real, 0, 1,
     setPart<&ParticleDefinition::endColorVariance, &Color4F::b>},
    {"endColorVarianceAlpha", Type::Real, 0, 1,
     setPart<&ParticleDefinition::endColorVariance, &Color4F::a>},
    {"startRotation", Type::Real, -kAngle, kAngle, setReal<&ParticleDefinition::startRotation>},
    {"startRotationVariance", Type::Real, 0, kAngle,
     setReal<&ParticleDefinition::startRotationVariance>},
    {"endRotation", Type::Real, -kAngle, kAngle, setReal<&ParticleDefinition::endRotation>},
    {"endRotationVariance", Type::Real, 0, kAngle,
     setReal<&ParticleDefinition::endRotationVariance>},
    {"textureFileName", Type::String, 0, 0, setTexture},
    {"positionType", Type::String, 0, 0, setPositionType},
};

// Compares the key with each row in turn, case included. The pointer refers to the static table,
// so it stays valid; nullptr means the key is unknown, which parse() turns into an error.
const KeyRule* ruleFor(std::string_view key) {
    for (const KeyRule& rule : kRules)
        if (rule.key == key)
            return &rule;
    return nullptr;
}

const char* typeName(Type type) {
    switch (type) {
    case Type::Real:
        return "<real>";
    case Type::Integer:
        return "<integer>";
    case Type::String:
        return "<string>";
    case Type::Boolean:
        return "<true/> or <false/>";
    }
    // Reached only by a value outside the enumerators. With no default case above, compilers can
    // warn when a new Type has no name here.
    return "?";
}

std::string place(int line, int column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Why the entry does not fit its rule, or "" when it does.
std::string check(const KeyRule& rule, const PlistEntry& e) {
    // The widening goes one way. <integer>5</integer> is fine for speed, because parseInteger()
    // fills `number` too, but <real>5</real> is refused for maxParticles.
    const bool typeOk = e.type == rule.type || (rule.type == Type::Real && e.type == Type::Integer);
    if (!typeOk)
        return PlistReader::excerpt(e.key) + " needs " + typeName(rule.type);
    const bool numeric = rule.type == Type::Real || rule.type == Type::Integer;
    // The bounds themselves pass: a startColorRed of 1 is accepted, 1.2 is out of range.
    if (numeric && (e.number < rule.min || e.number > rule.max))
        return PlistReader::excerpt(e.key) + " out of range";
    return "";
}

} // namespace

bool ParticleDefinitionParser::parse(std::string_view text, ParticleDefinition& out,
                                     std::string& error) {
    // The reader keeps a view of `text` instead of a copy, so it must not outlive this call's
    // argument.
    PlistReader reader;
    if (!reader.read(text)) {
        error = place(reader.error().line, reader.error().column) + ": " + reader.error().message;
        return false;
    }
    // Filled in place of `out`, so an error at a late entry cannot leave the caller with a
    // half-changed definition.
    ParticleDefinition definition;
    for (const PlistEntry& entry : reader.entries()) {
        const KeyRule* rule = ruleFor(entry.key);
        // An unknown key always gives a non-empty message, so the `why.empty()` test below also
        // guarantees that `rule` is not null before it is used.
        std::string why =
            rule ? check(*rule, entry) : "unknown key " + PlistReader::excerpt(entry.key);
        if (why.empty() && !rule->apply(definition, entry))
            why = "bad value for " + PlistReader::excerpt(entry.key);
        if (!why.empty()) {
            // The position is that of the entry's <key> tag, even when the value is at fault.
            error = place(entry.line, entry.column) + ": " + why;
            return false;
        }
    }
    out = std::move(definition);
    return true;
}

bool ParticleDefinitionParser::load(const std::string& file, ParticleDefinition& out,
                                    std::string& error) {
    const std::string path = FileSystem::instance().fullPathForFilename(file);
    if (path.empty()) {
        error = "file not found";
        return false;
    }
    // Binary mode avoids newline translation, so the size limit applies to the bytes as stored.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open";
        return false;
    }
    // One byte past the cap tells an oversized file from one exactly at it,
    // without reading a hostile file whole.
    std::string text(PlistReader::kMaxInputBytes + 1, '\0');
    // A file shorter than the buffer sets the stream's fail state, which is the normal case here;
    // gcount() tells how much arrived.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cuts off the unused zero bytes, which the reader would otherwise take for text after
    // </plist>. An oversized file still leaves one byte more than the cap, and PlistReader::read()
    // refuses it.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parse(text, out, error);
}

} // namespace engine
