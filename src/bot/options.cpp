// SPDX-License-Identifier: GPL-3.0-or-later
#include "bot/options.h"

#include <charconv>

#include "private/invitation.h"

namespace parlino::bot {

namespace {

// True only if the whole text is one number that fits the type of `out`: "12x", " 12", "+12" and
// an empty text all fail, and so does "-1" for an unsigned type. On failure `out` may already have
// changed, since "12x" stores 12 before the end is compared, so callers must report an error and
// not go on with the value.
template <typename T>
bool ReadWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && at == end && !text.empty();
}

// 'random', 'default' or 'strong', from the table of levels.
std::string LevelChoices() {
    // The separator is chosen by what follows: the last entry gets " or " and those between get a
    // comma. With three levels, i = 1 adds ", " and i = 2 adds " or ", giving 'random', 'default'
    // or 'strong'.
    std::string text;
    for (std::size_t i = 0; i < kLevels.size(); ++i) {
        if (i > 0) text += i + 1 == kLevels.size() ? " or " : ", ";
        text += std::string("'") + kLevels[i].id + "'";
    }
    return text;
}

}  // namespace

// Reads the arguments from left to right and stops at the first error, so `error` describes the
// earliest problem. When an option is repeated the later value replaces the earlier one. Rules
// that involve several options wait until the loop is over, which lets them be given in any order.
// The program's own name must not be in `args`.
Parsed ParseOptions(const std::vector<std::string>& args) {
    Parsed p;
    Options& o = p.options;
    bool connect = false;
    for (std::size_t i = 0; i < args.size() && p.error.empty(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves `i` past it, so the loop does
        // not read it as an option. It is taken whatever it looks like: in "--port --serve" the
        // text "--serve" becomes the port's value and is then refused as a number. When nothing
        // follows, it sets the error itself.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                p.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Reading goes on after this, so a later bad option can still set an error; main looks at
        // `help` and `version` before it looks at the error.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--serve") {
            o.serve = true;
        } else if (a == "--connect") {
            connect = value(o.host);
            if (connect && o.host.empty()) p.error = "--connect needs a host";
        } else if (a == "--socket-fd") {
            // The value must be fetched first: if it is missing, && skips the rest and the "needs
            // a value" message is not overwritten. The numeric options below follow the same
            // pattern. A negative number is refused because the check after the loop takes a
            // descriptor below 0 to mean that the option was not given.
            if (value(v) && (!ReadWhole(v, o.socketFd) || o.socketFd < 0))
                p.error = "--socket-fd wants a descriptor number, not '" + v + "'";
        } else if (a == "--port") {
            // Port 0 passes here because --serve may use it; --connect refuses it after the loop,
            // when both options are known.
            if (value(v) && (!ReadWhole(v, o.port) || o.port < 0 || o.port > 65535))
                p.error = "--port wants a number from 0 to 65535, not '" + v + "'";
        } else if (a == "--bind") {
            value(o.bind);
        } else if (a == "--games") {
            if (value(v) && (!ReadWhole(v, o.games) || o.games < 0))
                p.error = "--games wants a number of games, not '" + v + "'";
        } else if (a == "--think-ms") {
            if (value(v) && (!ReadWhole(v, o.thinkMs) || o.thinkMs < 0))
                p.error = "--think-ms wants milliseconds, not '" + v + "'";
        } else if (a == "--seed") {
            // Read into a local first, so that a half-read number such as "12x" never reaches the
            // options.
            std::uint64_t s = 0;
            if (value(v)) {
                if (ReadWhole(v, s)) {
                    o.seed = s;
                } else {
                    p.error = "--seed wants a whole number, not '" + v + "'";
                }
            }
        } else if (a == "--level") {
            if (value(v)) {
                // The id must match exactly, capitals included: "Strong" is refused.
                const auto level = ParseLevel(v);
                if (level) {
                    o.level = *level;
                } else {
                    p.error = "--level is " + LevelChoices() + ", not '" + v + "'";
                }
            }
        } else if (a == "--samples") {
            if (value(v) && (!ReadWhole(v, o.samples) || o.samples < 1))
                p.error = "--samples wants a number of deals of at least 1, not '" + v + "'";
        } else if (a == "--threads") {
            if (value(v) && (!ReadWhole(v, o.threads) || o.threads < 1 || o.threads > 256))
                p.error = "--threads wants a number from 1 to 256, not '" + v + "'";
        } else if (a == "--trace") {
            // The result can be ignored: a missing value has already set the error, and that ends
            // the loop.
            value(o.trace);
        } else if (a == "--code") {
            if (value(v)) {
                // The normalised form is what is kept, not the text as typed. An empty result
                // counts as a refusal, and the message then quotes the original text.
                o.code = NormaliseCode(v);
                if (o.code.empty())
                    p.error = "--code wants eight characters such as K7QM-2XZD, not '" + v + "'";
            }
        } else if (a == "--no-port-mapping") {
            o.portMapping = false;
        } else {
            p.error = "unknown option '" + a + "'";
        }
    }
    // Help and version are complete requests by themselves, so they need no mode of play.
    if (!p.error.empty() || o.help || o.version) return p;
    // Adds the three conditions as 0 or 1 and asks for exactly one. No mode gives 0 and --serve
    // with --connect gives 2, and both are refused. Descriptor 0 counts as given.
    if (o.serve + connect + (o.socketFd >= 0) != 1) {
        p.error = "say either --serve or --connect HOST (or --socket-fd N)";
    } else if (connect && o.port == 0) {
        p.error = "--connect needs the server's port, not 0";
    }
    return p;
}

// The option names, level names and defaults here are written by hand, whereas LevelChoices builds
// its list from kLevels. A new level or a changed default must therefore be entered here too. The
// raw string ends at the first closing parenthesis followed directly by a double quote, so the
// text must not contain that pair.
std::string Usage() {
    return R"(parlino-bot: a computer opponent for Parlino, playing over the network like a second window.

  parlino-bot --serve [options]         listen and deal, as "Be The Server" does
  parlino-bot --connect HOST [options]  connect to a server, as "Connect to a server" does
  parlino-bot --socket-fd N [options]   play as the client over an inherited, already
                                        connected socket (how the window starts it)

Options:
  --port N       the game port (default 8895); with --serve, 0 picks a free port
  --bind ADDR    the address --serve listens on (default: every interface)
  --games N      stop after N complete games (default: play until the opponent leaves)
  --think-ms MS  wait this long before each move, so a person can follow (default 800);
                 the strong level searches for that long
  --seed S       make the server's shuffles and the bot's choices reproducible (the strong
                 level's too with --samples, or with --think-ms 0)
  --level L      'default': plans each turn; 'random': any legal move, chosen at random;
                 'strong': tries each move against many deals of the cards it cannot see
  --samples N    strong level: exactly N deals per move, however long that takes
                 (default: as many as the think time allows; 32 with --think-ms 0)
  --threads N    strong level: search on N threads (default: 2)
  --trace FILE   write one line per message: its number, who sent it, the message and a
                 digest of the table as both sides must see it ('-' where the table is
                 between messages of one move)
  --code CODE    with --serve, the invitation code a player from outside this machine's
                 networks must show (default: a fresh one, printed as "invitation code
                 XXXX-XXXX"); with --connect, the code the host gave
  --no-port-mapping  with --serve, do not ask the router (UPnP or NAT-PMP) to forward the
                 port from the internet to this machine (never asked with --bind 127.0.0.1)
  --help         this text
  --version      print the program's name and version

It prints "listening on port N" once it listens, then whether the router forwards the port
("Reachable from the internet at A.B.C.D:N", or why not), and one line per round and per
game on standard output; errors and the end of the connection go to standard error. The
forwarding is removed again when the bot ends, also on SIGINT and SIGTERM.

Exit status: 0 after a clean end (the games played, or the opponent left when no number of
games was asked for); 1 when a run-time error was reported or a move was refused; 2 when the
connection failed or the opponent left before the games were played; 64 for a bad command line;
128 plus the signal's number after SIGINT or SIGTERM.
)";
}

}  // namespace parlino::bot
