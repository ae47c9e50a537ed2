/*
 * Reads a small part of the XML property list format: one <plist> holding one flat <dict> of keys
 * with boolean, string, real or integer values. read() resets a cursor made of an offset, a line
 * and a column, then descends through readDict(), readEntry() and readValue(), which all move that
 * cursor forward. A step that fails records its position and message in error_ and returns false,
 * and its callers pass the false up without a message of their own. Finished entries collect in
 * entries_ in document order and own their strings, while the input itself is only viewed and must
 * stay alive during read().
 */
#include "PlistReader.h"

#include "base/DecimalNumber.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace engine {

namespace {

// Just the four characters XML counts as white space; unlike std::isspace this does not depend on
// the locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns a view into the same characters, so the string behind `s` must outlive the result. Text
// that is all blanks gives an empty view.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Writes one to four bytes by the size of the code point. U+20AC, for example, takes the
// three-byte branch and becomes E2 82 AC. The caller has to rule out surrogates and values above
// 0x10FFFF, since nothing is checked here.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

bool PlistReader::read(std::string_view text) {
    // All state is set afresh, so one reader can be used for several documents in turn.
    text_ = text;
    pos_ = 0;
    line_ = 1;
    column_ = 1;
    entries_.clear();
    error_ = {};
    if (text.size() > kMaxInputBytes)
        return fail("document larger than 64 KiB");
    if (startsWith("\xEF\xBB\xBF"))
        advance(3); // a byte-order mark some editors write
    // The chain stops at the first step that fails, so error_ keeps that step's message. The order
    // of the calls is the grammar of the document.
    if (!skipMisc() || !readPlistOpen() || !skipMisc() || !readDict() || !skipMisc() ||
        !expect("</plist>") || !skipMisc())
        return false;
    if (!atEnd())
        return fail("unexpected text after </plist>");
    return true;
}

// Makes text from the document fit for a log line: line breaks, control bytes and non-ASCII bytes
// become '?', one for each byte. A 30-byte key is shown as its first 24 bytes and "...".
std::string PlistReader::excerpt(std::string_view text) {
    constexpr std::size_t kMax = 24;
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    if (text.size() > kMax)
        out += "...";
    return out + "'";
}

// Reports the current cursor position, so call it before moving past the offending text. It
// returns false so that callers can fail and return in one statement.
bool PlistReader::fail(const std::string& message) {
    error_ = {line_, column_, message};
    entries_.clear();
    return false;
}

// Every move of the cursor goes through here, which keeps line_ and column_ in step with pos_.
// Columns count bytes, so a two-byte UTF-8 character moves two columns. Only '\n' starts a new
// line, which makes "\r\n" count once. Stops at the end of the text even if `n` asks for more.
void PlistReader::advance(std::size_t n) {
    for (; n > 0 && pos_ < text_.size(); --n, ++pos_) {
        if (text_[pos_] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
    }
}

void PlistReader::skipWhitespace() {
    while (!atEnd() && isSpace(text_[pos_]))
        advance(1);
}

// Whitespace, comments, the XML declaration and a DOCTYPE may stand between elements.
bool PlistReader::skipMisc() {
    // Goes round until nothing skippable is left, so these items may come in any number and order.
    // The end of the text also returns true; the caller's next expect() or atEnd() deals with it.
    for (;;) {
        skipWhitespace();
        if (startsWith("<!--")) {
            // The search starts behind the four opening characters, otherwise the dashes of
            // "<!-->" would serve as both start and end of the comment.
            if (!skipUntil(4, "-->", "comment"))
                return false;
        } else if (startsWith("<?")) {
            if (!skipUntil(2, "?>", "processing instruction"))
                return false;
        } else if (startsWith("<!DOCTYPE")) {
            // Plist DOCTYPEs carry no internal subset, so the first '>' ends it.
            if (!skipUntil(9, ">", "DOCTYPE"))
                return false;
        } else {
            return true;
        }
    }
}

bool PlistReader::skipUntil(std::size_t openerLength, std::string_view terminator,
                            const char* what) {
    // When the terminator is missing the cursor has not moved, so the error points at the opener
    // and not at the end of the document.
    const std::size_t end = text_.find(terminator, pos_ + openerLength);
    if (end == std::string_view::npos)
        return fail(std::string("unterminated ") + what);
    // The opener is still part of the distance. For "<!--a-->" at offset 10 the terminator is
    // found at 15, and 15 + 3 - 10 moves the cursor by all 8 characters.
    advance(end + terminator.size() - pos_);
    return true;
}

// Consumes the token or leaves the cursor where it was, so the error names the place where the
// token should have stood.
bool PlistReader::expect(std::string_view token) {
    if (!startsWith(token))
        return fail("expected " + std::string(token));
    advance(token.size());
    return true;
}

// <plist> or <plist version="1.0">: attributes are skipped, not interpreted.
bool PlistReader::readPlistOpen() {
    if (!expect("<plist"))
        return false;
    // Without this test a longer element name such as <plistx> would pass as <plist> with
    // something to skip.
    if (!atEnd() && text_[pos_] != '>' && !isSpace(text_[pos_]))
        return fail("expected <plist>");
    // A '<' before the closing '>' means the tag was never finished. If the text runs out instead,
    // the expect() after the loop reports it.
    while (!atEnd() && text_[pos_] != '>') {
        if (text_[pos_] == '<')
            return fail("unterminated <plist> tag");
        advance(1);
    }
    return expect(">");
}

bool PlistReader::readDict() {
    // An empty dictionary is valid and gives no entries.
    if (startsWith("<dict/>")) {
        advance(7);
        return true;
    }
    if (!expect("<dict>"))
        return false;
    // Cannot run on at the end of the text: with no </dict> there, readEntry() fails on its
    // missing <key>.
    for (;;) {
        if (!skipMisc())
            return false;
        if (startsWith("</dict>")) {
            advance(7);
            return true;
        }
        if (!readEntry())
            return false;
    }
}

bool PlistReader::readEntry() {
    // Checked when another entry is about to start, so a dictionary holding exactly kMaxEntries is
    // still accepted.
    if (entries_.size() >= kMaxEntries)
        return fail("more than 256 entries");
    PlistEntry entry;
    // Taken before the tag is consumed, so the entry points at its <key>. ParticleDefinitionParser
    // uses this position in its own messages.
    entry.line = line_;
    entry.column = column_;
    if (!expect("<key>") || !readText("</key>", entry.key))
        return false;
    if (entry.key.empty()) {
        // Sets error_ directly because the cursor is already behind </key>, and fail() would
        // report that place. The duplicate check below does the same.
        error_ = {entry.line, entry.column, "empty key"};
        return false;
    }
    // Keys are compared after decoding, so "a&#98;" and "ab" are duplicates. The scan over all
    // earlier entries stays cheap because their number is capped.
    for (const PlistEntry& earlier : entries_) {
        if (earlier.key == entry.key) {
            error_ = {entry.line, entry.column, "duplicate key " + excerpt(entry.key)};
            return false;
        }
    }
    if (!skipMisc() || !readValue(entry))
        return false;
    // Added only once key and value are both complete.
    entries_.push_back(std::move(entry));
    return true;
}

bool PlistReader::readValue(PlistEntry& entry) {
    // Remembers where the value's tag begins. A malformed number is noticed only after its closing
    // tag has been consumed, so valueError() uses this position instead of the cursor's.
    const int line = line_, column = column_;
    std::string text;
    auto valueError = [&](const std::string& message) {
        error_ = {line, column, message};
        entries_.clear();
        return false;
    };
    if (startsWith("<true/>") || startsWith("<false/>")) {
        entry.type = PlistEntry::Type::Boolean;
        // Must be read before advance(), which moves past the tag being tested.
        entry.boolean = startsWith("<true/>");
        advance(entry.boolean ? 7 : 8);
        return true;
    }
    if (startsWith("<string/>")) {
        entry.type = PlistEntry::Type::String;
        advance(9);
        return true;
    }
    if (startsWith("<string>")) {
        advance(8);
        entry.type = PlistEntry::Type::String;
        // The text is kept with its surrounding blanks, while the two number parsers trim theirs.
        return readText("</string>", entry.text);
    }
    if (startsWith("<real>")) {
        advance(6);
        if (!readText("</real>", text))
            return false;
        if (!parseReal(text, entry))
            return valueError("bad <real> " + excerpt(text));
        return true;
    }
    if (startsWith("<integer>")) {
        advance(9);
        if (!readText("</integer>", text))
            return false;
        if (!parseInteger(text, entry))
            return valueError("bad <integer> " + excerpt(text));
        return true;
    }
    // Nested containers and other plist types, such as <dict>, <array> or <date>, end up here too.
    return fail("expected a value after key " + excerpt(entry.key));
}

// Character data up to `closeTag`, with the five XML entities and character
// references decoded. Markup inside is an error: values here are flat.
bool PlistReader::readText(std::string_view closeTag, std::string& out) {
    out.clear();
    for (;;) {
        if (atEnd())
            return fail("unexpected end of document, expected " + std::string(closeTag));
        if (out.size() >= kMaxTextBytes)
            return fail("text longer than 1024 bytes");
        const char c = text_[pos_];
        if (c == '<') {
            // Only the matching closing tag ends the text. Any other '<', a comment included, is
            // an error.
            if (startsWith(closeTag)) {
                advance(closeTag.size());
                return true;
            }
            return fail("expected " + std::string(closeTag));
        }
        if (c == '&') {
            // readEntity() appends the decoded character and moves past the ';' itself, so the
            // loop goes on without another advance().
            if (!readEntity(out))
                return false;
            continue;
        }
        // readEntity() refuses &#0; too, so decoded text never holds a NUL that would cut it short
        // when used as a C string.
        if (c == '\0')
            return fail("NUL byte in text");
        out += c;
        advance(1);
    }
}

// Decodes one entity at the cursor in a single pass: "&amp;lt;" gives the text "&lt;", not "<".
bool PlistReader::readEntity(std::string& out) {
    static constexpr struct {
        std::string_view name;
        char value;
    } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& named : kNamed) {
        if (startsWith(named.name)) {
            out += named.value;
            advance(named.name.size());
            return true;
        }
    }
    if (!startsWith("&#"))
        return fail("unknown entity");
    // Looks ahead with its own index and leaves the cursor on the '&', so a bad reference is
    // reported where it starts.
    std::size_t i = pos_ + 2;
    int base = 10;
    if (i < text_.size() && text_[i] == 'x') {
        base = 16;
        ++i;
    }
    const std::size_t digitsStart = i;
    // Eight digits at most keep the value within 32 bits, even for FFFFFFFF. Hex digits are
    // gathered for decimal references as well; from_chars then stops early and the reference is
    // refused, as with "&#1F;". A ninth digit fails because a ';' has to follow. The cast is
    // needed because isxdigit is undefined for negative values.
    while (i < text_.size() && i - digitsStart < 8 &&
           std::isxdigit(static_cast<unsigned char>(text_[i])))
        ++i;
    std::uint32_t cp = 0;
    const auto [end, ec] = std::from_chars(text_.data() + digitsStart, text_.data() + i, cp, base);
    // The test of `i` against the size has to come before text_[i] is read. Zero, surrogates and
    // values beyond 0x10FFFF are refused, which is what appendUtf8() relies on.
    if (ec != std::errc() || end != text_.data() + i || i == digitsStart || i >= text_.size() ||
        text_[i] != ';' || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return fail("bad character reference");
    appendUtf8(out, cp);
    // Covers the whole reference with its ';'. For "&#65;" at offset 20, `i` ends at 24, and 24 +
    // 1 - 20 moves 5 characters.
    advance(i + 1 - pos_);
    return true;
}

// Leaves the entry alone on failure; readValue() then builds the message, as these number parsers
// set no error themselves.
bool PlistReader::parseReal(const std::string& text, PlistEntry& entry) {
    std::string_view s = trimmed(text);
    // A definition may write "+0.5"; the reader of numbers takes no '+'.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-')
        s.remove_prefix(1);
    const std::optional<double> value = readDecimal(s);
    if (!value)
        return false;
    entry.type = PlistEntry::Type::Real;
    entry.number = *value;
    return true;
}

bool PlistReader::parseInteger(const std::string& text, PlistEntry& entry) {
    std::string_view s = trimmed(text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+')
        return false;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Both tests are needed: `ec` catches missing digits and values beyond 64 bits, while `end`
    // catches leftovers such as the ".5" of "12.5".
    if (ec != std::errc() || end != s.data() + s.size())
        return false;
    entry.type = PlistEntry::Type::Integer;
    entry.integer = value;
    // Filled alongside `integer` so that range checks and Real rules can read `number` whichever
    // tag was used.
    entry.number = static_cast<double>(value);
    return true;
}

} // namespace engine
