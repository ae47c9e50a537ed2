/*
 * Decodes a single CBOR item from a byte span into a JSON value in one recursive pass, and throws
 * FormatError with a byte offset when the input is malformed or over a limit. decodeItem reads the
 * initial byte and its argument, then passes on to the reader for that type; arrays and maps call
 * back into it one level deeper. All of them share one read position and one item count, so bytes
 * have to be consumed strictly in order. Byte strings, tags, indefinite lengths and non-text keys
 * are refused.
 */
#include "nodetree/CborDecoder.h"

#include "nodetree/FormatError.h"
#include "nodetree/NodeTreeDocument.h"

#include <cmath>
#include <cstring>
#include <string>

namespace engine::nodetree {

namespace {

using nlohmann::json;

// The lead byte gives the number of continuation bytes and the top bits, and each continuation
// byte adds six more: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
bool isValidUtf8(const std::uint8_t* s, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = s[i];
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte, at i + extra, must lie inside the buffer; a sequence cut off
        // at the end is refused before it is read.
        if (n - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // The table is indexed by `extra`: C0 80 decodes to 0, below the 0x80 that a two-byte form
        // must reach.
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// std::bit_cast, which the libc++ of some toolchains (emscripten 3.1.6's) lacks.
template <class To, class From> To bitsAs(From bits) {
    static_assert(sizeof(To) == sizeof(From));
    To value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Half precision has 5 exponent and 10 mantissa bits. The 1024 is the implicit leading one, and 25
// is the bias of 15 plus the 10 mantissa bits: 0x3E00 has exponent 15 and mantissa 512, so 1536 *
// 2^-10 gives 1.5. Exponent 0 has no leading one and covers zero and the subnormals.
double halfToDouble(std::uint16_t h) {
    const int exponent = (h >> 10) & 0x1F;
    const int mantissa = h & 0x3FF;
    double value;
    if (exponent == 0)
        value = std::ldexp(mantissa, -24);
    else if (exponent == 31)
        value = mantissa == 0 ? INFINITY : NAN;
    else
        value = std::ldexp(mantissa + 1024, exponent - 25);
    return (h & 0x8000) ? -value : value;
}

class Decoder {
public:
    explicit Decoder(std::span<const std::uint8_t> data) : data_(data) {}

    json decodeDocument() {
        json value = decodeItem(0);
        if (pos_ != data_.size())
            fail(pos_, "unexpected bytes after the end of the document");
        return value;
    }

private:
    [[noreturn]] static void fail(std::size_t offset, const std::string& message) {
        throw FormatError("CBOR offset " + std::to_string(offset), message);
    }

    // Cannot wrap, because reads check their bounds before they advance pos_.
    std::size_t remaining() const { return data_.size() - pos_; }

    std::uint8_t byte() {
        if (pos_ >= data_.size())
            fail(pos_, "the data ends in the middle of an item");
        return data_[pos_++];
    }

    std::uint64_t bigEndian(int bytes) {
        if (remaining() < static_cast<std::size_t>(bytes))
            fail(pos_, "the data ends in the middle of an item");
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | data_[pos_++];
        return v;
    }

    // The argument that follows an initial byte: a count, a length or a number.
    std::uint64_t argument(std::uint8_t info, std::size_t at) {
        // Below 24 the info bits are the argument itself; 24 to 27 mean that 1, 2, 4 or 8 bytes
        // follow. For example, 19 01 F4 has info 25 and yields 500.
        if (info < 24)
            return info;
        switch (info) {
        case 24:
            return bigEndian(1);
        case 25:
            return bigEndian(2);
        case 26:
            return bigEndian(4);
        case 27:
            return bigEndian(8);
        default:
            fail(at, "indefinite lengths and reserved values are not used in node-tree files");
        }
    }

    json decodeItem(int depth) {
        // Bounds the recursion and with it the stack. The root has depth 0, and an item at exactly
        // kMaxCborDepth is still accepted.
        if (depth > Limits::kMaxCborDepth)
            fail(pos_, "nested too deeply");
        if (++items_ > Limits::kMaxCborItems)
            fail(pos_, "too many items");
        const std::size_t at = pos_;
        const std::uint8_t initial = byte();
        const std::uint8_t major = initial >> 5;
        const std::uint8_t info = initial & 0x1F;
        // Branches off before argument(), which would consume the bytes of a float as an integer;
        // here the info bits select a constant or a float width.
        if (major == 7)
            return simpleOrFloat(info, at);
        const std::uint64_t arg = argument(info, at);
        switch (major) {
        case 0:
            return json(static_cast<std::uint64_t>(arg));
        case 1:
            // CBOR stores a negative number as -1 - arg, so an argument of 499 means -500.
            // INT64_MAX gives INT64_MIN, the lowest value that fits, so anything larger must be
            // refused before the cast.
            if (arg > static_cast<std::uint64_t>(INT64_MAX))
                fail(at, "negative integer out of range");
            return json(-1 - static_cast<std::int64_t>(arg));
        case 2:
            fail(at, "byte strings are not used in node-tree files");
        case 3:
            return json(text(arg, at));
        case 4:
            return array(arg, at, depth);
        case 5:
            return map(arg, at, depth);
        default:
            fail(at, "tags are not used in node-tree files");
        }
    }

    json simpleOrFloat(std::uint8_t info, std::size_t at) {
        switch (info) {
        case 20:
            return json(false);
        case 21:
            return json(true);
        case 22:
            return json(nullptr);
        case 25:
            return json(halfToDouble(static_cast<std::uint16_t>(bigEndian(2))));
        case 26:
            return json(
                static_cast<double>(bitsAs<float>(static_cast<std::uint32_t>(bigEndian(4)))));
        case 27:
            return json(bitsAs<double>(bigEndian(8)));
        default:
            fail(at, "unsupported simple value");
        }
    }

    std::string text(std::uint64_t length, std::size_t at) {
        if (length > Limits::kMaxStringBytes)
            fail(at, "text longer than " + std::to_string(Limits::kMaxStringBytes) + " bytes");
        if (length > remaining())
            fail(at, "the data ends in the middle of a text");
        // Within what is left of the data, so it fits a size_t on every ABI.
        const auto bytes = static_cast<std::size_t>(length);
        const std::uint8_t* start = data_.data() + pos_;
        if (!isValidUtf8(start, bytes))
            fail(at, "text is not valid UTF-8");
        pos_ += bytes;
        // Copied, so the decoded value does not need the input buffer afterwards.
        return std::string(reinterpret_cast<const char*>(start), bytes);
    }

    json array(std::uint64_t count, std::size_t at, int depth) {
        // Every element takes at least one byte: a count beyond what is left is a lie.
        if (count > remaining())
            fail(at, "array count larger than the data");
        json result = json::array();
        for (std::uint64_t i = 0; i < count; ++i)
            result.push_back(decodeItem(depth + 1));
        return result;
    }

    json map(std::uint64_t count, std::size_t at, int depth) {
        // A pair takes at least two bytes, one for the key and one for the value. Halving what is
        // left avoids the overflow that doubling a huge count could cause.
        if (count > remaining() / 2)
            fail(at, "map count larger than the data");
        json result = json::object();
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::size_t keyAt = pos_;
            const std::uint8_t initial = byte();
            if ((initial >> 5) != 3)
                fail(keyAt, "map keys must be text");
            // Keys do not pass through decodeItem, so they are counted against the shared limit
            // here.
            if (++items_ > Limits::kMaxCborItems)
                fail(keyAt, "too many items");
            std::string key = text(argument(initial & 0x1F, keyAt), keyAt);
            if (result.contains(key))
                fail(keyAt, "duplicate key \"" + key + "\"");
            result[std::move(key)] = decodeItem(depth + 1);
        }
        return result;
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::size_t items_ = 0;
};

} // namespace

json decodeCbor(std::span<const std::uint8_t> data) {
    return Decoder(data).decodeDocument();
}

} // namespace engine::nodetree
