/*
 * Turns the command line into a RuntimeOptions value and builds the help text. The main parser
 * walks the arguments once, left to right, writes into the caller's object and stops at the first
 * bad argument with a message. Sizes, times and seeds go through strict helpers that refuse a
 * value unless the whole text fits. A separate scan spots requests for help or version without
 * needing the rest of the line to be valid. The help text is written by hand, so a new option
 * needs a branch in the parser and a line in the text.
 */
#include "engine/runtime/RuntimeOptions.h"

#include "base/DecimalNumber.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace engine {

namespace {

// Splits at the first 'x' and reads a whole number on each side, so "960x640" gives 960 and 640.
// The numbers are stored before the range check: "0x640" returns false with w already 0, so w and
// h count only when the result is true.
bool parseSize(std::string_view text, int& w, int& h) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    const char* end = text.data() + text.size();
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, end, h);
    // The error codes catch an empty or overflowing half, as in "960x". The end pointers catch
    // leftovers: in "960x640x2" the second read stops at the second 'x', short of the end. A minus
    // sign is legal for int, hence the test above zero; 16384 itself still passes.
    return a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() && b.ptr == end &&
           w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

// Zero is accepted and a negative time is not. t is written only on success.
bool parseTime(std::string_view text, double& t) {
    const std::optional<double> read = readDecimal(text);
    if (!read || *read < 0)
        return false;
    t = *read;
    return true;
}

// Reading into an unsigned type refuses a minus sign, and from_chars accepts no leading space or
// plus. A number too large for 64 bits fails through the error code, and "12abc" fails because
// reading stops at the 'a'.
bool parseSeed(std::string_view text, std::uint64_t& seed) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, seed);
    return r.ec == std::errc() && r.ptr == end;
}

} // namespace

// Options apply in order, so the last one wins: "--fullscreen --windowed" ends with fullscreen
// false. Fields whose option is absent keep what the caller put there. On false, error holds the
// message and out may be partly filled, so it should not be used.
bool RuntimeOptions::parse(int argc, const char* const* argv, RuntimeOptions& out,
                           std::string& error) {
    // Starts at 1 because argv[0] is by convention the program name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Options with a value take it from the next argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            // i is captured by reference, so this also moves the loop past the value. The value is
            // taken whatever it looks like: "--script --fast" names a script "--fast" and does not
            // turn on fast mode.
            into = argv[++i];
            return true;
        };
        // Holds the raw value of options that need converting, so that the error messages can
        // quote it.
        std::string text;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--fullscreen") {
            out.fullscreen = true;
        } else if (arg == "--windowed") {
            out.fullscreen = false;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--fast") {
            out.fast = true;
        } else if (arg == "--offline") {
            out.offline = true;
        } else if (arg == "--data-dir") {
            if (!value(out.dataDir))
                return false;
        } else if (arg == "--assets") {
            if (!value(out.assetRoot))
                return false;
        } else if (arg == "--asset-package") {
            if (!value(out.assetPackage))
                return false;
        } else if (arg == "--script") {
            if (!value(out.scriptFile))
                return false;
        } else if (arg == "--shots") {
            if (!value(out.shotsDir))
                return false;
        } else if (arg == "--scene") {
            if (!value(out.scene))
                return false;
        } else if (arg == "--trace") {
            if (!value(out.traceFile))
                return false;
        } else if (arg == "--until") {
            double t = 0;
            if (!value(text))
                return false;
            if (!parseTime(text, t)) {
                error = "--until needs a time in seconds, not '" + text + "'";
                return false;
            }
            out.until = t;
        } else if (arg == "--window") {
            if (!value(text))
                return false;
            if (!parseSize(text, out.windowWidth, out.windowHeight)) {
                error = "--window needs WIDTHxHEIGHT, not '" + text + "'";
                return false;
            }
        } else if (arg == "--seed") {
            if (!value(text))
                return false;
            if (!parseSeed(text, out.seed)) {
                error = "--seed needs a whole number, not '" + text + "'";
                return false;
            }
        } else {
            // Arguments are compared whole, so "--seed=5" ends up here, as does a bare word that
            // no option consumed.
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    return true;
}

// Looks at the raw arguments without checking them, so "--bogus --help" gives true although parse
// would stop at "--bogus".
bool RuntimeOptions::asksForTextOnly(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "--version")
            return true;
    }
    return false;
}

// The defaults quoted here, such as 960x640 and seed 1, are plain text and do not follow a change
// to the fields.
std::string RuntimeOptions::usage(const std::string& program,
                                  const std::vector<std::string>& scenes) {
    std::string text =
        "usage: " + program +
        " [options]\n"
        "  --headless        no visible window (offscreen video), silent recorder audio\n"
        "  --data-dir DIR    writable directory: stored settings and written files\n"
        "  --assets DIR      asset root instead of the assets beside the program\n"
        "  --asset-package DIR  read the assets from DIR as from the Android package\n"
        "                    (through SDL's files) and install them in the data directory\n"
        "  --script FILE     play an input script (lines below; see docs/runtime.md)\n"
        "  --shots DIR       where the script's shots go (default: current directory)\n"
        "  --trace FILE      write the trace (JSON lines) to FILE\n"
        "  --scene NAME      start at that scene instead of the first one, touches open\n"
        "  --fast            run the clock as fast as possible; draw only for pictures\n"
        "  --until T         stop at simulated time T seconds (exit status 0)\n"
        "  --window WxH      window size in pixels (default 960x640)\n"
        "  --fullscreen      fill the screen (F11 switches in the window)\n"
        "  --windowed        a window, whatever game.conf says\n"
        "  --seed N          seed for particles and rand() (default 1)\n"
        "  --offline         every network transfer fails at once\n"
        "  --help            this text\n"
        "  --version         the version and the commit it was built from\n";
    // With no scenes the heading is left out too; with "a" and "b" the line reads "scenes for
    // --scene: a b".
    if (!scenes.empty()) {
        text += "scenes for --scene:";
        for (const std::string& name : scenes)
            text += " " + name;
        text += "\n";
    }
    // Script commands and exit statuses are only described here, so a change to either where it is
    // carried out must be repeated in this text by hand.
    text += "script lines (T: seconds since start; X Y: design units, 960x640, y up;\n"
            "              @NAME: the centre of a node, found when the line starts):\n"
            "  at T tap X Y|@NAME\n"
            "  at T drag X1 Y1 X2 Y2|@FROM @TO [moves N] [over S]   (default 10 over 0.5)\n"
            "  at T press X Y|@NAME          a finger goes down and stays down\n"
            "  at T move X Y|@NAME [moves N] [over S]\n"
            "                                the finger moves there (default 10 over 0.5)\n"
            "  at T rub X Y|@NAME [moves N] [over S] [width W]\n"
            "                                back and forth across the point, W wide\n"
            "                                (default 300 moves over 10, width 40)\n"
            "  at T release | at T cancel    the finger lifts, or the touch is cancelled\n"
            "  at T key back|backspace|enter|space\n"
            "  at T shot NAME\n"
            "  at T background | at T foreground   the application leaves and comes back\n"
            "                                (the frame loop stops, sound holds; T counts on)\n"
            "  at T device-reset             the GPU lost everything (a GL context lost)\n"
            "  at T later S                  S seconds go by at once, without frames (the\n"
            "                                calendar moves on; bedtime's rest with it)\n"
            "  one finger: no tap, drag or press while it is down or before the touch\n"
            "  before is over; no move, rub, release or cancel without it or before the\n"
            "  move or rub before is over\n"
            "exit status: 0 ok, 1 the platform did not start or the installation is\n"
            "             damaged, 2 bad options, scene or script, 3 the script named a\n"
            "             node that is not there; a scripted or headless run also ends\n"
            "             with 4 a shot could not be written, 5 the trace could not be\n"
            "             written in full, 130, 143 or 129 stopped by SIGINT, SIGTERM or SIGHUP;\n"
            "             6 another copy of the game is using the data folder\n";
    return text;
}

} // namespace engine
