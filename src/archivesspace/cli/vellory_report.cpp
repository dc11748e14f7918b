// vellory-report: runs a report of the ArchivesSpace access class from the
// command line, with its progress on the terminal.
//
//   vellory-report [connection] [options] ROUTINE [PARAMETER...]
//
// Connection: --slot N (1 to 3, a connection stored in the settings' master
// INI) or --dsn NAME --user NAME. The password comes from the stored slot,
// the environment variable VELLORY_REPORT_PASSWORD, or a prompt on the
// terminal; never from the command line.
// Options: --dump-folder DIR (where the files go; required),
//          --staff-url URL, --public-url URL (record addresses),
//          --setting NAME=VALUE (a setting of the special routines, repeatable).
//          --answers YN... (the answers to a special routine's Yes/No
//          questions, in order; a question past them is answered No).
//          --timeout SECONDS (how long each statement may wait for the
//          server, 60 unless given; 0: no limit).
// Routines: the commands of the routine table (as_routine_table.cpp), which
// the usage text lists, and
//           Special KEYWORD [PARAMETER...] [--flag] (a keyword of the table)
//           Sql COLUMNS FILE-ROOT [numbered] (the statement read from standard input)
// Ctrl-C asks the running routine to stop; a stopped routine exits 1 with
// a message, like a failed one.
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "archivesspace/as_assistant.h"
#include "archivesspace/special_routines.h"
#include "archivesspace/special_routines_host.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/command_line.h"
#include "text/ini.h"
#include "text/password.h"

namespace {

// The options of a run, as the command line gives them.
struct ReportOptions {
  std::string Slot, Dsn, User, DumpFolder, StaffUrl, PublicUrl, Answers, Timeout;
  std::vector<std::string> Rest;
  std::vector<std::pair<std::string, std::string>> Settings;
  bool Flag = false;
  // Given at all: refused, a password is never an argument.
  std::string Password;
};

// The routines and keywords, for the help.
std::string RoutineList() {
  using vellory::AsRoutines;
  std::string text = "Routines:";
  for (const auto& r : AsRoutines())
    if (!r.Command.empty()) text.append("\n  ").append(r.Command).append(r.Usage.empty() ? "" : " ").append(r.Usage);
  text.append("\n  Special KEYWORD [PARAMETER...] [--flag] [--answers YN...]");
  text.append("\n  Sql COLUMNS FILE-ROOT [numbered]   (the statement on standard input)");
  text.append("\nKeywords of Special:");
  for (const auto& r : AsRoutines())
    if (!r.Keyword.empty()) text.append("\n  ").append(r.Keyword).append(r.Usage.empty() ? "" : " ").append(r.Usage);
  text.append(
      "\nThe password is read from VELLORY_REPORT_PASSWORD or asked for on the terminal; it is never an "
      "argument.\nExit status: 0 the report was made, 1 it failed or was stopped, 2 the command line was refused.");
  return text;
}

void AddReportOptions(CLI::App& app, ReportOptions& o) {
  app.add_option("ROUTINE", o.Rest, "the routine and its parameters (listed below)")->type_name("");
  app.add_option("--slot", o.Slot, "the connection stored in the settings' slot N (1 to 3)")->type_name("N");
  app.add_option("--dsn", o.Dsn, "the ODBC data source of the connection")->type_name("NAME");
  app.add_option("--user", o.User, "the user the connection signs on as")->type_name("NAME");
  app.add_option("--dump-folder", o.DumpFolder, "the folder the report's files go to (required)")->type_name("DIR");
  app.add_option("--staff-url", o.StaffUrl, "the staff interface's address, for record addresses")->type_name("URL");
  app.add_option("--public-url", o.PublicUrl, "the public interface's address, for record addresses")->type_name("URL");
  app.add_option_function<std::string>(
         "--setting",
         [&o](const std::string& setting) {
           const size_t equals = setting.find('=');
           if (equals == std::string::npos) throw CLI::ValidationError("--setting needs NAME=VALUE, not " + setting);
           o.Settings.emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
         },
         "a setting of the special routines (repeatable)")
      ->type_name("NAME=VALUE")
      ->trigger_on_parse()
      ->allow_extra_args(false);
  app.add_flag("--flag", o.Flag, "the routine's flag (a special routine's switch)");
  app.add_option("--answers", o.Answers,
                 "the answers to a special routine's Yes/No questions, in order; a question past them is answered No")
      ->type_name("YN...");
  app.add_option_function<std::string>(
         "--timeout",
         [&o](const std::string& seconds) {
           if (seconds.empty() || seconds.size() > 6 || seconds.find_first_not_of("0123456789") != std::string::npos)
             throw CLI::ValidationError("--timeout takes a number of seconds (0: no limit), not " + seconds);
           o.Timeout = seconds;
         },
         "how long each statement may wait for the server, 60 unless given (0: no limit)")
      ->type_name("SECONDS");
  // Hidden: a password given on the command line is refused with a message.
  app.add_option("--password", o.Password)->expected(0, 1)->group("");
  app.footer(RoutineList());
}

// Ctrl-C: the first asks the routine to stop, the next ends the program.
volatile std::sig_atomic_t gInterrupted = 0;
vellory::AsAssistant* gInterruptible = nullptr;

extern "C" void OnInterrupt(int) {
  gInterrupted = 1;
  if (gInterruptible != nullptr) gInterruptible->CANCEL();
  std::signal(SIGINT, SIG_DFL);
}

// A caption that writes every text it is given as a line.
class PrintedCaption : public vellory::CaptionLabel {
 public:
  void Caption(std::string_view text) override {
    text_ = text;
    std::cerr << text_ << "\n";
  }
  std::string Caption() const override { return text_; }

 private:
  std::string text_;
};

// The password typed on the terminal, without echo.
std::string AskPassword() {
  FILE* tty = std::fopen("/dev/tty", "r+");
  if (tty == nullptr) return "";
  std::fputs("Password: ", tty);
  std::fflush(tty);
  termios old{};
  const bool hide = tcgetattr(fileno(tty), &old) == 0;
  if (hide) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(fileno(tty), TCSAFLUSH, &quiet);
  }
  std::string password;
  for (int c; (c = std::fgetc(tty)) != EOF && c != '\n';) password.push_back(static_cast<char>(c));
  if (hide) tcsetattr(fileno(tty), TCSAFLUSH, &old);
  std::fputs("\n", tty);
  std::fclose(tty);
  return password;
}

// The connection's data source, user and password from the options, a
// stored slot or the environment; false with a message (`status`: the
// exit status).
bool Connection(const CLI::App& app, ReportOptions& o, std::string& password, int& status) {
  using namespace vellory;
  status = 2;
  if (!o.Slot.empty()) {
    if (o.Slot != "1" && o.Slot != "2" && o.Slot != "3")
      return CommandLineRefused(app, "--slot takes 1, 2 or 3, not " + o.Slot, stderr), false;
    o.Dsn = ReadIniStringOrEmpty("Vellory.INI", "ODBC", o.Slot + "ConnectionName", 100);
    o.User = ReadIniStringOrEmpty("Vellory.INI", "ODBC", o.Slot + "Signon", 100);
    password = UnscramblePassword(ReadIniStringOrEmpty("Vellory.INI", "ODBC", o.Slot + "Password", 4096));
    if (o.Dsn.empty()) {
      std::cerr << "vellory-report: connection slot " << o.Slot << " is empty in the settings\n";
      status = 1;
      return false;
    }
  }
  if (o.Dsn.empty() || o.User.empty())
    return CommandLineRefused(app, "a connection needs --slot N, or --dsn NAME and --user NAME", stderr), false;
  if (password.empty()) {
    const char* env = std::getenv("VELLORY_REPORT_PASSWORD");
    password = env != nullptr ? env : AskPassword();
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vellory;
  CLI::App app(
      "Runs a report of the ArchivesSpace access class from the command line, with its progress on the "
      "terminal. Ctrl-C asks the running routine to stop.",
      "vellory-report");
  SetUpCommandLine(app, "vellory-report");
  ReportOptions o;
  AddReportOptions(app, o);
  if (const std::optional<int> status = ParseCommandLine(app, argc, argv, stdout, stderr)) return *status;
  if (app.count("--password") > 0) {
    std::cerr << "vellory-report: a password is never taken from the command line; "
                 "set VELLORY_REPORT_PASSWORD or type it when asked\n";
    return 2;
  }
  if (o.Rest.empty()) return CommandLineRefused(app, "no ROUTINE given", stderr);
  if (o.DumpFolder.empty()) return CommandLineRefused(app, "--dump-folder is required", stderr);
  std::string password;
  if (int status = 0; !Connection(app, o, password, status)) return status;
  const std::string &dsn = o.Dsn, &user = o.User, &dumpFolder = o.DumpFolder, &staffUrl = o.StaffUrl,
                    &publicUrl = o.PublicUrl, &timeout = o.Timeout, &answers = o.Answers;
  const std::vector<std::string>& rest = o.Rest;
  const bool flag = o.Flag;
  const auto& settings = o.Settings;
  auto Usage = [&app] { return CommandLineRefused(app, "the routine needs more parameters", stderr); };

  gDumpFolder = dumpFolder;
  AsAssistant as;
  as.OdbcDsn(dsn);
  as.OdbcUserID(user);
  as.OdbcUserPassword(password);
  const int64_t queryTimeout = timeout.empty() ? as.QueryTimeout() : std::stoll(timeout);
  as.QueryTimeout(queryTimeout);
  if (!staffUrl.empty()) as.StaffInterfaceBaseUrl(staffUrl);
  if (!publicUrl.empty()) as.PublicInterfaceBaseUrl(publicUrl);

  gInterruptible = &as;
  std::signal(SIGINT, OnInterrupt);

  auto progress = [](const std::string& text) { std::cerr << text << "\n"; };
  std::string error;
  bool ok = false;
  try {
    const std::string& routine = rest[0];
    if (routine == "Special" || routine == "Sql") {
      SpecialRoutineRequest request;
      request.Dsn = dsn;
      request.User = user;
      request.Password = password;
      request.DumpFolder = dumpFolder;
      request.StaffUrl = staffUrl;
      request.PublicUrl = publicUrl;
      request.Flag = flag;
      request.Settings = settings;
      request.Answers = answers;
      request.CancelRequested = [] { return gInterrupted != 0; };
      request.QueryTimeout = queryTimeout;
      if (routine == "Sql") {
        if (rest.size() < 3) return Usage();
        request.Keyword = "Sql";
        request.Columns = std::atoi(rest[1].c_str());
        request.Parameters = {rest[2]};
        request.Flag = rest.size() > 3 && rest[3] == "numbered";
        request.Sql.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
      } else {
        if (rest.size() < 2) return Usage();
        request.Keyword = rest[1];
        request.Parameters.assign(rest.begin() + 2, rest.end());
      }
      ok = RunSpecialRoutine(request, as, progress, error);
    } else {
      const AsRoutine* command = FindAsRoutineByCommand(routine);
      if (command == nullptr) {
        return CommandLineRefused(app, "no routine named " + routine, stderr);
      }
      if (rest.size() - 1 < command->MinParameters) return Usage();
      PrintedCaption step, percent;
      AsRoutineCall call;
      call.Access = &as;
      call.Step = &step;
      call.Percent = &percent;
      for (size_t i = 1; i < rest.size() && i <= call.Parameters.size(); ++i) call.Parameters[i - 1] = rest[i];
      call.Flag = flag;
      call.Print = [](const std::string& text) { std::cout << text << "\n"; };
      ok = command->Run(call, error);
    }
  } catch (const VgerReadError& e) {
    error = "The database gave an error: " + e.Description();
    ok = false;
  } catch (const std::exception& e) {
    error = e.what();
    ok = false;
  }
  if (!ok) {
    std::cerr << "vellory-report: " << (error.empty() ? "the report failed" : error) << "\n";
    return 1;
  }
  std::cerr << "Done: the files are in " << dumpFolder << "\n";
  return 0;
}
