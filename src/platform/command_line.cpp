/*
 * Wraps CLI11's help text to the terminal width and turns the outcome of a parse into an exit
 * status or a go-ahead. SetUpCommandLine prepares the app or mode first, giving it a formatter of
 * its own. ParseCommandLine then answers help and version on one stream and passes refusals to
 * CommandLineRefused, which finds its usage line by the label set during setup. No state is kept
 * here between calls; the settings live in the CLI::App.
 */
#include "platform/command_line.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

namespace vellory {

namespace {

constexpr size_t kHelpWidth = 80;
constexpr size_t kOptionColumn = 26;

// The text broken at blanks into lines of at most `width` characters (a
// word longer than that stands alone). Its own lines are kept; a line that
// begins with blanks keeps them, and its continuations are indented two
// more.
std::string Wrapped(std::string_view text, size_t width) {
  std::string out;
  while (true) {
    // Without a newline left, lineEnd is text.size(), which ends the loop below; a trailing
    // newline leaves one empty last line, so it is kept.
    const size_t lineEnd = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, lineEnd);
    const size_t indent = std::min(line.find_first_not_of(' '), line.size());
    out.append(indent, ' ');
    size_t column = indent;
    line.remove_prefix(indent);
    bool first = true;
    while (!line.empty()) {
      const size_t end = std::min(line.find(' '), line.size());
      const std::string_view word = line.substr(0, end);
      // The 1 is the blank before the word: at width 54 and column 50 a word of 3 still fits (54),
      // one of 4 starts a new line.
      if (!first && column + 1 + word.size() > width) {
        out.append("\n").append(indent + (indent > 0 ? 2 : 0), ' ');
        column = indent + (indent > 0 ? 2 : 0);
      } else if (!first) {
        out.push_back(' ');
        ++column;
      }
      out.append(word);
      column += word.size();
      first = false;
      line.remove_prefix(end);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    }
    if (lineEnd == text.size()) return out;
    out.push_back('\n');
    text.remove_prefix(lineEnd + 1);
  }
}

// CLI11's layout with the descriptions broken into lines that fit 80
// columns.
class WrappingFormatter : public CLI::Formatter {
 public:
  std::string make_option_desc(const CLI::Option* opt) const override {
    // 80 - 26 leaves 54 characters beside the option names.
    return Wrapped(opt->get_description(), kHelpWidth - kOptionColumn);
  }
  std::string make_subcommand(const CLI::App* sub) const override {
    std::stringstream out;
    CLI::detail::format_help(out, sub->get_display_name(true),
                             Wrapped(sub->get_description(), kHelpWidth - kOptionColumn), get_column_width());
    return out.str();
  }
  std::string make_description(const CLI::App* app) const override {
    const std::string text = app->get_description();
    return text.empty() ? std::string() : Wrapped(text, kHelpWidth) + "\n\n";
  }
  std::string make_footer(const CLI::App* app) const override {
    const std::string text = app->get_footer();
    return text.empty() ? std::string() : Wrapped(text, kHelpWidth) + "\n";
  }
};

}  // namespace

std::string_view ProgramVersion() { return VELLORY_VERSION; }

void SetUpCommandLine(CLI::App& app, std::string_view program) {
  app.set_help_flag("-h,--help", "show this help and end");
  if (app.get_parent() == nullptr)
    app.set_version_flag("--version", std::string(program) + " " + std::string(ProgramVersion()),
                         "show the program's version and end");
  // CLI11 copies these defaults into an option when it is added, so this must run before the
  // program adds its options.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.formatter(std::make_shared<WrappingFormatter>());
  // The labels belong to the formatter installed just above, so they are set after it.
  // CommandLineRefused searches for this lower-case "usage".
  app.get_formatter()->label("Usage", "usage");
  app.get_formatter()->label("OPTIONS", "options");
  app.get_formatter()->label("SUBCOMMAND", "MODE");
  app.get_formatter()->label("SUBCOMMANDS", "MODES");
  app.get_formatter()->label("Positionals", "Arguments");
  app.get_formatter()->label("REQUIRED", "");
  app.get_formatter()->column_width(kOptionColumn);
  if (app.get_parent() != nullptr) app.group("Modes");
}

int CommandLineRefused(const CLI::App& app, std::string_view what, std::FILE* err) {
  const CLI::App* top = &app;
  while (top->get_parent() != nullptr) top = top->get_parent();
  // The help's second paragraph is its usage line.
  const std::string help = app.get_parent() == nullptr ? app.help() : app.help(top->get_name());
  const size_t at = help.find("usage: ");
  // If no newline follows, npos - at still exceeds what is left, and substr cuts it to the end of
  // the help.
  std::string usage = at == std::string::npos ? std::string() : help.substr(at, help.find('\n', at) - at);
  std::fprintf(err, "%s: %.*s\n%s\n(%s --help lists the options)\n", top->get_name().c_str(),
               static_cast<int>(what.size()), what.data(), usage.c_str(),
               (app.get_parent() == nullptr ? top->get_name() : top->get_name() + " " + app.get_name()).c_str());
  return 2;
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, std::FILE* out, std::FILE* err) {
  try {
    // The help and version exceptions derive from CLI::ParseError, so their handlers must stand
    // before its own, or they would be reported as refusals.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // The help of the mode named, when one was; the program's help shows
    // every mode's options too.
    const std::vector<CLI::App*> modes = app.get_subcommands();
    const std::string text =
        modes.empty() ? app.help("", CLI::AppFormatMode::All) : modes.front()->help(app.get_name());
    std::fwrite(text.data(), 1, text.size(), out);
    return std::fflush(out) == 0 ? 0 : 2;
  } catch (const CLI::CallForVersion& e) {
    const std::string text = std::string(e.what()) + "\n";
    std::fwrite(text.data(), 1, text.size(), out);
    return std::fflush(out) == 0 ? 0 : 2;
  } catch (const CLI::ParseError& e) {
    const CLI::App* refusing = &app;
    // Ends on the last mode parsed, so the usage shown is that mode's; with none it stays the
    // program's.
    for (const CLI::App* sub : app.get_subcommands()) refusing = sub;
    return CommandLineRefused(*refusing, e.what(), err);
  }
  return std::nullopt;
}

bool ParseWholeNumber(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Empty text and numbers beyond int64_t set ec; "12x" stops at the x, short of the end. Both
  // bounds are allowed values, and `value` is left as it was on refusal.
  if (ec != std::errc() || end != text.data() + text.size() || n < low || n > high) return false;
  value = n;
  return true;
}

}  // namespace vellory
