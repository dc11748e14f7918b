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
#include "text/ini.h"
#include "text/password.h"

namespace {

int Usage() {
  using vellory::AsRoutines;
  std::cerr << "usage: vellory-report (--slot N | --dsn NAME --user NAME) --dump-folder DIR\n"
               "                     [--staff-url URL] [--public-url URL] [--setting NAME=VALUE]...\n"
               "                     [--timeout SECONDS]\n"
               "                     ROUTINE [PARAMETER...]\n"
               "routines:\n";
  for (const auto& r : AsRoutines())
    if (!r.Command.empty()) std::cerr << "  " << r.Command << (r.Usage.empty() ? "" : " ") << r.Usage << "\n";
  std::cerr << "  Special KEYWORD [PARAMETER...] [--flag] [--answers YN...]\n"
               "  Sql COLUMNS FILE-ROOT [numbered]   (statement on standard input)\n"
               "keywords of Special:\n";
  for (const auto& r : AsRoutines())
    if (!r.Keyword.empty()) std::cerr << "  " << r.Keyword << (r.Usage.empty() ? "" : " ") << r.Usage << "\n";
  std::cerr << "The password is read from VELLORY_REPORT_PASSWORD or asked for; it is never an argument.\n";
  return 2;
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

}  // namespace

int main(int argc, char** argv) {
  using namespace vellory;
  std::string slot, dsn, user, dumpFolder, staffUrl, publicUrl, answers, timeout;
  std::vector<std::string> rest;
  std::vector<std::pair<std::string, std::string>> settings;
  bool flag = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--slot") {
      if (!value(slot)) return Usage();
    } else if (a == "--dsn") {
      if (!value(dsn)) return Usage();
    } else if (a == "--user") {
      if (!value(user)) return Usage();
    } else if (a == "--dump-folder") {
      if (!value(dumpFolder)) return Usage();
    } else if (a == "--staff-url") {
      if (!value(staffUrl)) return Usage();
    } else if (a == "--public-url") {
      if (!value(publicUrl)) return Usage();
    } else if (a == "--setting") {
      std::string setting;
      if (!value(setting) || setting.find('=') == std::string::npos) return Usage();
      settings.emplace_back(setting.substr(0, setting.find('=')), setting.substr(setting.find('=') + 1));
    } else if (a == "--flag") {
      flag = true;
    } else if (a == "--answers") {
      if (!value(answers)) return Usage();
    } else if (a == "--timeout") {
      if (!value(timeout) || timeout.empty() || timeout.size() > 6 ||
          timeout.find_first_not_of("0123456789") != std::string::npos)
        return Usage();
    } else if (a == "--password" || a.rfind("--password=", 0) == 0) {
      std::cerr << "vellory-report: a password is never taken from the command line; "
                   "set VELLORY_REPORT_PASSWORD or type it when asked\n";
      return 2;
    } else if (a.rfind("--", 0) == 0) {
      return Usage();
    } else {
      rest.push_back(a);
    }
  }
  if (rest.empty() || dumpFolder.empty()) return Usage();

  std::string password;
  if (!slot.empty()) {
    if (slot != "1" && slot != "2" && slot != "3") return Usage();
    dsn = ReadIniStringOrEmpty("Vellory.INI", "ODBC", slot + "ConnectionName", 100);
    user = ReadIniStringOrEmpty("Vellory.INI", "ODBC", slot + "Signon", 100);
    password = UnscramblePassword(ReadIniStringOrEmpty("Vellory.INI", "ODBC", slot + "Password", 4096));
    if (dsn.empty()) {
      std::cerr << "vellory-report: connection slot " << slot << " is empty in the settings\n";
      return 1;
    }
  }
  if (dsn.empty() || user.empty()) return Usage();
  if (password.empty()) {
    const char* env = std::getenv("VELLORY_REPORT_PASSWORD");
    password = env != nullptr ? env : AskPassword();
  }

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
        std::cerr << "vellory-report: no routine named " << routine << "\n";
        return Usage();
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
